#include "app/services/frmMessage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>

#include "app/services/MessageStyle.h"
#include "ui_frmMessage.h"

namespace zeq {

namespace {

// The style without the system-modal, default-button and icon flags, removed largest first
// as the original did: what is left is the button set.
int32_t withoutFlags(int32_t style) {
    for (int32_t flag : {4096, 768, 512, 256, 64, 48, 32, 16})
        if (style >= flag) style -= flag;
    return style;
}

}  // namespace

frmMessage::frmMessage(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmMessage>()), m_response(MessageStyle::vbCancel) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    m_designHeight = height();
    m_designLabelHeight = ui->lblMessage->height();
    m_designButtonTop = ui->OKButton->y();
    setFixedSize(size());

    m_buttons = {ui->OKButton,     ui->CancelButton, ui->AbortButton, ui->RetryButton,
                 ui->IgnoreButton, ui->YesButton,    ui->NoButton};
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->hide();
        const auto response = static_cast<int32_t>(i + 1);
        connect(m_buttons[i], &QPushButton::clicked, this, [this, response] { answer(response); });
    }
}

frmMessage::~frmMessage() = default;

void frmMessage::SetupForm(const QString& Message, const QString& Caption, int32_t ButtonStyle) {
    if (!Caption.isEmpty()) setWindowTitle(Caption);
    QString text = Message;
    ui->lblMessage->setText(text.replace(QLatin1Char('\t'), QStringLiteral("     ")));
    fitMessage();
    placeButtons(MessageStyle::Buttons(withoutFlags(ButtonStyle)));
}

void frmMessage::answer(int32_t response) {
    m_response = response;
    accept();
}

// N buttons centred at 1/(N+1) ... N/(N+1) of the width, left to right in the tab order.
void frmMessage::placeButtons(const QList<int32_t>& answers) {
    for (QPushButton* button : m_buttons) button->hide();
    QWidget* previous = nullptr;
    for (qsizetype k = 0; k < answers.size(); ++k) {
        QPushButton* button = m_buttons[answers[k] - 1];
        const int centre = static_cast<int>(width() * (k + 1) / (answers.size() + 1));
        button->move(centre - button->width() / 2, button->y());
        button->show();
        if (previous != nullptr) setTabOrder(previous, button);
        previous = button;
    }
    if (!answers.isEmpty()) m_buttons[answers.first() - 1]->setFocus();
}

// A message longer than the label's design height makes the box taller, so none is cut off.
void frmMessage::fitMessage() {
    QLabel* label = ui->lblMessage;
    const int extra = std::max(0, label->heightForWidth(label->width()) - m_designLabelHeight);
    label->resize(label->width(), m_designLabelHeight + extra);
    for (QPushButton* button : m_buttons) button->move(button->x(), m_designButtonTop + extra);
    setFixedSize(width(), m_designHeight + extra);
}

}  // namespace zeq
