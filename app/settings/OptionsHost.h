#pragma once

#include "app/editor/EditorHost.h"

namespace zeq {

class frmSimpleView;

// What the options dialog takes from the main window: what the editor takes, and the editor
// itself, whose settings labels and profile the dialog reads and fills.
class OptionsHost : public EditorHost {
public:
    // The editor, null while none is open.
    virtual frmSimpleView* frmS() const = 0;
    // Before the editor's profile is replaced: with unsaved edits, "Save changes to <name>?"
    // Yes saves (true once saved), No drops them (true), Cancel keeps all (false).
    virtual bool confirmReplaceProfile() = 0;

protected:
    ~OptionsHost() = default;
};

}  // namespace zeq
