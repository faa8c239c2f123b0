#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace zeq {

// Every message box and input box of the program goes through this seam. The program uses
// QtDialogService; tests use ScriptedDialogService (tests/app/support), which answers from a
// script and records every question asked.
//
// Styles and answers are the standard message box's numbers (app/services/MessageStyle.h):
// style = button set + icon + default button; answers 1 OK, 2 Cancel, 3 Abort, 4 Retry,
// 5 Ignore, 6 Yes, 7 No.
class DialogService {
public:
    virtual ~DialogService() = default;

    // The standard message box: `prompt` as plain text, `title` as caption (empty: the program's
    // name). Returns the answer of the button chosen.
    virtual int32_t MsgBox(const QString& prompt, int32_t style, const QString& title) = 0;

    // The program's own message box (frmMessage): an empty `caption` leaves the program's
    // executable name. Returns the answer, 2 when the box is closed without a button.
    virtual int32_t ShowMessage(const QString& prompt, int32_t style, const QString& caption) = 0;

    // The input box: the text given with OK (possibly empty), nothing when cancelled.
    virtual std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText) = 0;

    // The "Confirm Password" box (frmPswd): the password typed a second time, empty when the
    // box is closed without OK.
    virtual QString ConfirmPassword() = 0;
};

}  // namespace zeq
