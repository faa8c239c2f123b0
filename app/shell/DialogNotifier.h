#pragma once

#include "common/Notifier.h"

namespace zeq {

class DialogService;

// The libraries' message boxes as the program shows them: a plain-text box with an OK button,
// through the dialog service. Installs itself for its lifetime.
class DialogNotifier : public Notifier {
public:
    explicit DialogNotifier(DialogService& dialogs);
    ~DialogNotifier() override;
    DialogNotifier(const DialogNotifier&) = delete;
    DialogNotifier& operator=(const DialogNotifier&) = delete;

    void showMessage(const QString& text) override;

private:
    DialogService& m_dialogs;
    Notifier* m_previous;
};

}  // namespace zeq
