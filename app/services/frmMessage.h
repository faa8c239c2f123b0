#pragma once

#include <QDialog>
#include <QList>
#include <cstdint>
#include <memory>

class QPushButton;

namespace Ui {
class frmMessage;
}

namespace zeq {

// The program's own modal message box (modTVIcommon::ShowMessage shows it through the dialog
// service). It takes the standard box's style numbers, ignoring icons and default-button flags,
// and answers with the standard answer numbers.
class frmMessage : public QDialog {
    Q_OBJECT
public:
    explicit frmMessage(QWidget* parent = nullptr);
    ~frmMessage() override;

    // Caption (a non-empty one replaces the executable's name), text and buttons of the box.
    void SetupForm(const QString& Message, const QString& Caption, int32_t ButtonStyle);

    // The answer: the number of the button clicked, 2 (Cancel) until one is.
    int32_t Response() const { return m_response; }

private:
    void answer(int32_t response);
    void placeButtons(const QList<int32_t>& answers);
    void fitMessage();

    std::unique_ptr<Ui::frmMessage> ui;
    QList<QPushButton*> m_buttons;  // by answer: [0] OK (1) ... [6] No (7)
    int m_designHeight;
    int m_designLabelHeight;
    int m_designButtonTop;
    int32_t m_response;
};

}  // namespace zeq
