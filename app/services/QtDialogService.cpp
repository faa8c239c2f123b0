#include "app/services/QtDialogService.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>
#include <QStyle>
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

// The box sizes itself to its text, and the title bar then cuts a longer title: the box is
// made as wide as the title in the bar's bold face with the room of the bar's icon and buttons
// on either side, the title being centred.
void keepTitleWhole(QMessageBox& box, const QString& title) {
    constexpr int kDecorationsASide = 4;  // the icon, or minimise, maximise and close
    QFont face = box.font();
    face.setBold(true);
    const int bar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    const int width = QFontMetrics(face).horizontalAdvance(title) + 2 * kDecorationsASide * bar;
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// While a box stands over a dialog, the dialog's own controls take no press: modality keeps
// the mouse and keys away, but a screen reader presses a button behind the box all the same, and
// a button that ended the dialog would free it under the handler that asked the box.
class DialogHeld {
public:
    DialogHeld() {
        QWidget* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isWindow() || child->testAttribute(Qt::WA_ForceDisabled)) continue;
            child->setEnabled(false);
            m_held.append(child);
        }
    }
    ~DialogHeld() {
        for (const QPointer<QWidget>& child : m_held)
            if (child) child->setEnabled(true);
    }
    DialogHeld(const DialogHeld&) = delete;
    DialogHeld& operator=(const DialogHeld&) = delete;

private:
    QList<QPointer<QWidget>> m_held;
};

}  // namespace

int32_t QtDialogService::MsgBox(const QString& prompt, int32_t style, const QString& title) {
    QList<int32_t> answers = MessageStyle::Buttons(MessageStyle::ButtonSet(style));
    if (answers.isEmpty()) answers = {MessageStyle::vbOK};
    const DialogHeld held;

    QMessageBox box(icon(style), titleOrProgramName(title), prompt, QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    keepTitleWhole(box, box.windowTitle());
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
        const DialogHeld held;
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
    const DialogHeld held;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), titleOrProgramName(title), prompt,
                              QLineEdit::Normal, defaultText, &ok);
    if (!ok) return std::nullopt;
    return text;
}

QString QtDialogService::ConfirmPassword() {
    const DialogHeld held;
    frmPswd box(QApplication::activeWindow());
    box.exec();
    return box.Password();
}

}  // namespace zeq
