#pragma once

#include <QString>
#include <cstdint>

#include "app/services/DialogService.h"
#include "app/services/FileDialogService.h"

// The program's file pickers, all on the main window's one file dialog, so each opens with the
// name last chosen through any of them (only GetPdfFileName sets a name of its own). A title
// that begins with "Save" (case included) gives a save dialog. Each returns the chosen path, or
// an empty text when the user cancels.
namespace zeq::modCommonRoutines {

// Profile files (.tvp, .xml, .fld, .txt). A failure of the dialog returns an empty text.
QString GetProfileFileName(FileDialogService& dialog, const QString& title);

// The history database: an open dialog for SQLite "*.db" files that opens on `current`, the
// database set now, in its folder. A failure of the dialog goes to the caller.
QString GetDatabaseFileName(FileDialogService& dialog, const QString& title,
                            const QString& current);

// A PDF report: a save dialog that opens with `defaultName`. A failure returns an empty text.
QString GetPdfFileName(FileDialogService& dialog, const QString& title, const QString& defaultName);

}  // namespace zeq::modCommonRoutines

namespace zeq::modTVIcommon {

// The general picker: every setting from the caller (`Filter` in the "A|*.a|B|*.b" form,
// `FilterIndex` 1-based). A failure of the dialog is shown through ShowMessage as "Error in
// modCommonRoutines:findFile" + CR LF + its description, and an empty text returned.
QString findFile(FileDialogService& dialog, DialogService& dialogs, const QString& DialogTitle,
                 const QString& Filter, int16_t FilterIndex, const QString& DefaultExt,
                 const QString& InitDir);

}  // namespace zeq::modTVIcommon
