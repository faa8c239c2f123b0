#pragma once

#include "app/services/FileDialogService.h"

namespace zeq {

// Qt's own (non-native) file dialog, modal over the window active at the call. A save dialog
// asks before it replaces an existing file. Neither kind insists that the file exists: callers
// pick new log and database files through open dialogs too.
class QtFileDialogService : public FileDialogService {
protected:
    std::optional<QString> choose(const Request& request) override;
};

}  // namespace zeq
