#include "app/services/QtDialogService.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <exception>

#include "app/services/MessageStyle.h"
#include "app/services/frmMessage.h"
#include "app/services/frmPswd.h"

namespace zeq {

namespace {

QString titleOrProgramName(const QString& title) {
    return title.isEmpty() ? QApplication::applicationName() : title;
}

QMessageBox::StandardButton standardButton(int32_t answer) {
    switch (answer) {
        case MessageStyle::vbCancel:
            return QMessageBox::Cancel;
        case MessageStyle::vbAbort:
            return QMessageBox::Abort;
        case MessageStyle::vbRetry:
            return QMessageBox::Retry;
        case MessageStyle::vbIgnore:
            return QMessageBox::Ignore;
        case MessageStyle::vbYes:
            return QMessageBox::Yes;
        case MessageStyle::vbNo:
            return QMessageBox::No;
        default:
            return QMessageBox::Ok;
    }
}

QMessageBox::Icon icon(int32_t style) {
    switch (MessageStyle::Icon(style)) {
        case MessageStyle::vbCritical:
            return QMessageBox::Critical;
        case MessageStyle::vbQuestion:
            return QMessageBox::Question;
        case MessageStyle::vbExclamation:
            return QMessageBox::Warning;
        case MessageStyle::vbInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

}  // namespace

int32_t QtDialogService::MsgBox(const QString& prompt, int32_t style, const QString& title) {
    QList<int32_t> answers = MessageStyle::Buttons(MessageStyle::ButtonSet(style));
    if (answers.isEmpty()) answers = {MessageStyle::vbOK};

    QMessageBox box(icon(style), titleOrProgramName(title), prompt, QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    for (int32_t answer : answers) box.addButton(standardButton(answer));
    box.setDefaultButton(standardButton(MessageStyle::DefaultAnswer(style)));
    box.exec();

    // Closed without a button (Esc on a box that has no escape button): the cancelling answer.
    QAbstractButton* clicked = box.clickedButton();
    for (int32_t answer : answers)
        if (clicked != nullptr && clicked == box.button(standardButton(answer))) return answer;
    return answers.contains(MessageStyle::vbCancel) ? MessageStyle::vbCancel : answers.last();
}

int32_t QtDialogService::ShowMessage(const QString& prompt, int32_t style, const QString& caption) {
    try {
        frmMessage box(QApplication::activeWindow());
        box.SetupForm(prompt, caption, style);
        box.exec();
        return box.Response();
    } catch (const std::exception&) {
        return MsgBox(prompt, style, QString());
    }
}

std::optional<QString> QtDialogService::InputBox(const QString& prompt, const QString& title,
                                                 const QString& defaultText) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), titleOrProgramName(title), prompt,
                              QLineEdit::Normal, defaultText, &ok);
    if (!ok) return std::nullopt;
    return text;
}

QString QtDialogService::ConfirmPassword() {
    frmPswd box(QApplication::activeWindow());
    box.exec();
    return box.Password();
}

}  // namespace zeq
