/*
 * Runs a fixed-size password box: OK copies the typed text into m_password and then accepts;
 * closing it otherwise leaves m_password unchanged.
 */
#include "app/services/frmPswd.h"

#include "ui_frmPswd.h"

namespace zeq {

frmPswd::frmPswd(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmPswd>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());
    connect(ui->OKButton, &QPushButton::clicked, this, [this] {
        m_password = ui->txtPassword->text();
        accept();
    });
}

// Defined here, where Ui::frmPswd is complete, as unique_ptr needs to delete it.
frmPswd::~frmPswd() = default;

void frmPswd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui->txtPassword->setFocus();
}

}  // namespace zeq
