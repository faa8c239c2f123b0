#pragma once

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class frmPswd;
}

namespace zeq {

// "Confirm Password": the new operator types the password a second time. Shown modally (the
// dialog service's ConfirmPassword); the caller then reads Password.
class frmPswd : public QDialog {
    Q_OBJECT
public:
    explicit frmPswd(QWidget* parent = nullptr);
    ~frmPswd() override;

    // The text typed, stored by OK; empty when the box was closed without OK.
    QString Password() const { return m_password; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::frmPswd> ui;
    QString m_password;
};

}  // namespace zeq
