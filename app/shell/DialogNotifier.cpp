/*
 * Routes library messages into the dialog service and puts the previous notifier back at the end,
 * so nested instances must end in reverse order.
 */
#include "app/shell/DialogNotifier.h"

#include "app/services/DialogService.h"
#include "app/services/MessageStyle.h"

namespace zeq {

DialogNotifier::DialogNotifier(DialogService& dialogs)
    : m_dialogs(dialogs), m_previous(Notifier::install(this)) {}

DialogNotifier::~DialogNotifier() { Notifier::install(m_previous); }

void DialogNotifier::showMessage(const QString& text) {
    m_dialogs.MsgBox(text, MessageStyle::vbOKOnly, QString());
}

}  // namespace zeq
