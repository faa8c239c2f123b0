#pragma once

#include <QComboBox>

#include "app/editor/frmSimpleView.h"
#include "tests/app/shell/MainWindowFixture.h"
#include "widgets/FlexGrid.h"

namespace zeq::test {

// The program started with its editor; its controls found by name.
struct EditorWindow : MainWindowFixture {
    EditorWindow() : main(start()), editor(main->frmS()) {}

    template <typename T = QWidget>
    T& get(const char* name) {
        return editor->control<T>(name);
    }
    FlexGrid& grid(const char* name) { return get<FlexGrid>(name); }
    QComboBox& fluid() { return get<QComboBox>("cmbFluid"); }

    std::unique_ptr<frmMain> main;
    frmSimpleView* editor;
};

}  // namespace zeq::test
