#pragma once

#include <QString>
#include <cstdint>

#include "app/services/DialogService.h"

namespace zeq::modTVIcommon {

// The program's own message box (frmMessage) through the dialog service: `prompt` with every
// TAB shown as five blanks, the buttons of `ButtonStyle` (the standard box's style numbers; icon
// and default-button flags ignored), `caption` or, when empty, the executable's name. Returns
// the answer 1 to 7; 2 when closed without a button. Never fails: should the box fail, the
// standard message box asks instead.
int32_t ShowMessage(DialogService& dialogs, const QString& prompt, int32_t ButtonStyle = 0,
                    const QString& caption = QString());

}  // namespace zeq::modTVIcommon
