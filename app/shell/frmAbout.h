#pragma once

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class frmAbout;
}

namespace zeq {

class Profile;

// The About box: the program's version and what the edited profile knows of the device's
// firmware (revision and checksums, empty until a device has sent them).
class frmAbout : public QDialog {
    Q_OBJECT
public:
    using ErrorSink = std::function<void(const QString&)>;

    // `profile` may be null (no editor); `logError` receives the System Info failure.
    frmAbout(QWidget* owner, const Profile* profile, ErrorSink logError);
    ~frmAbout() override;

    void cmdSysInfo_Click();

private:
    void Form_Load(const Profile* profile);

    std::unique_ptr<Ui::frmAbout> ui;
    ErrorSink m_logError;
};

}  // namespace zeq
