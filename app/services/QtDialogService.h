#pragma once

#include "app/services/DialogService.h"

namespace zeq {

// The real dialogs, each modal over the window active at the call.
class QtDialogService : public DialogService {
public:
    int32_t MsgBox(const QString& prompt, int32_t style, const QString& title) override;
    int32_t ShowMessage(const QString& prompt, int32_t style, const QString& caption) override;
    std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    QString ConfirmPassword() override;
};

}  // namespace zeq
