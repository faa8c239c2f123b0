#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>

#include "app/editor/frmSimpleView.h"
#include "tests/app/shell/MainWindowFixture.h"
#include "widgets/FlexGrid.h"
#include "widgets/Twips.h"

namespace zeq {
namespace {

// Narrow design sizes must not cut what the editor shows: every table header reads whole in its
// column (also after a signal choice renames one), and every list box shows its longest entry.
TEST(EditorFit, TableHeadersAndListEntriesReadWhole) {
    test::MainWindowFixture f;
    auto main = f.start();
    frmSimpleView& editor = *main->frmS();
    for (int output = 1; output <= 4; ++output)
        for (int k = 0; k < 3; ++k) editor.optAnalType_Click(output, k);
    for (const FlexGrid* grid : editor.findChildren<FlexGrid*>()) {
        if (grid->objectName() == QStringLiteral("grdVor") || grid->Rows() == 0) continue;
        const QFontMetrics metrics = grid->horizontalHeader()->fontMetrics();
        for (int32_t c = grid->FixedCols(); c < grid->Cols(); ++c) {
            const QString header = grid->TextMatrix(0, c);
            EXPECT_GE(Twips::toPixelsX(*grid, grid->ColWidth(c)), metrics.horizontalAdvance(header))
                << grid->objectName().toStdString() << " column " << c << " \""
                << header.toStdString() << "\"";
        }
    }
    for (const QComboBox* box : editor.findChildren<QComboBox*>())
        EXPECT_LE(box->sizeHint().width(), box->width()) << box->objectName().toStdString();
}

}  // namespace
}  // namespace zeq
