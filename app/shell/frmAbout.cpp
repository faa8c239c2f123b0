/*
 * Fills a fixed-size dialog with the program version, release notes, disclaimer and the firmware
 * details of the profile it is given. The constructor does all of this once through Form_Load and
 * keeps no pointer to the profile, so the texts show it as it stood when the dialog was built. The
 * system-information button is the one later action that reports anything, and it goes through the
 * error sink.
 */
#include "app/shell/frmAbout.h"

#include <QStyle>

#include "app/shell/ProgramVersion.h"
#include "profile/Profile.h"
#include "ui_frmAbout.h"

namespace zeq {

namespace {

const char* const kReleaseNotes =
    "==============================\n"
    "Version Update 1.0.0 (2026-12-15)\n"
    "- Profiles read from and written to ZEQ15 and ZEQ16 devices over RS-485 or TCP.\n"
    "- Profile files (.tvp) opened, edited and saved; profile history database.\n"
    "- Live status, status log, traffic log and device scan.\n";

const char* const kDisclaimer =
    "Warning: this program changes the configuration of flow computers. A wrong profile written "
    "to a device gives wrong flow values; check every profile before writing it and keep the "
    "backup the program stores.";

}  // namespace

frmAbout::frmAbout(QWidget* owner, const Profile* profile, ErrorSink logError)
    : QDialog(owner), ui(std::make_unique<Ui::frmAbout>()), m_logError(std::move(logError)) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Freezes the size setupUi has just given the form, so it has to come after that call.
    setFixedSize(size());
    connect(ui->cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
    Form_Load(profile);
}

// Defined here because the unique_ptr needs the complete Ui::frmAbout to delete it, and the header
// only forward-declares that type.
frmAbout::~frmAbout() = default;

void frmAbout::Form_Load(const Profile* profile) {
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    const QIcon icon = windowIcon().isNull()
                           ? style()->standardIcon(QStyle::SP_ComputerIcon, nullptr, this)
                           : windowIcon();
    ui->picIcon->setPixmap(icon.pixmap(iconSize, iconSize));
    ui->lblTitle->setText(QStringLiteral("ZEQ"));
    ui->lblVersion->setText(QStringLiteral("Version ") + ProgramVersion::text());
    // Without a profile the revision is blank, while the two checksum lines below keep their
    // captions with nothing after the colon.
    ui->lblFirmwareVersion->setText(profile ? profile->Revision() : QString());
    ui->lblProgramChecksum->setText(QStringLiteral("Program Checksum: ") +
                                    (profile ? profile->FirmwareProgramChecksum() : QString()));
    ui->lblTableChecksum->setText(QStringLiteral("Table Checksum: ") +
                                  (profile ? profile->FirmwareTableChecksum() : QString()));
    ui->txtUpdates->setPlainText(QString::fromUtf8(kReleaseNotes));
    ui->lblDisclaimer->setText(QString::fromUtf8(kDisclaimer));
}

// With an empty sink the press does nothing.
void frmAbout::cmdSysInfo_Click() {
    // No system-information tool exists here, and no settings-supplied command is ever run.
    if (m_logError) m_logError(QStringLiteral("System Information Is Unavailable At This Time"));
}

}  // namespace zeq
