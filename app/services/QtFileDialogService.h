#pragma once

#include "app/services/FileDialogService.h"

namespace zeq {

// Qt's own (non-native) file dialog, modal over the window active at the call. As the original's,
// a save dialog does not ask about replacing a file (the callers that must, ask themselves, e.g.
// Save Profile As), and an open dialog takes a name that does not exist yet: callers pick new
// log and database files through open dialogs too.
class QtFileDialogService : public FileDialogService {
protected:
    std::optional<QString> choose(const Request& request) override;
};

}  // namespace zeq
