/*
 * Lets the user pick a calibration database, a meter, one of its calibrations and three data
 * series. The choices cascade: a new path fills the meters, a meter fills the two parallel
 * calibration lists, and a calibration fills the three series boxes, with each fill that finds
 * entries calling the next. Fills run under signal blockers, so that the boxes' own events do not
 * start the chain again halfway. OK copies the chosen texts into the dialog's result members, and
 * both OK and Cancel store the database path in the settings.
 */
#include "app/fluids/frmRotorIE.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>

#include "app/base/FilePickers.h"
#include "app/services/Services.h"
#include "calibration/CalibrationSchema.h"
#include "calibration/RawData.h"
#include "common/BaseFolder.h"
#include "common/SettingsStore.h"
#include "common/SqlConnection.h"
#include "common/modTVIcommon.h"
#include "ui_frmRotorIE.h"

namespace zeq {

namespace {

const QString kCaldbDir = QStringLiteral("caldbDir");

QString optionsKey(const QString& sRegBase) {
    return sRegBase + QStringLiteral("\\options");
}

void clearBox(QComboBox& box) {
    const QSignalBlocker quiet(box);
    box.clear();
}

}  // namespace

QString frmRotorIE::defaultLocation() {
    return QDir(BaseFolder::path()).filePath(QStringLiteral("database/tvCalibration.db"));
}

frmRotorIE::frmRotorIE(Setup setup, QWidget* parent)
    : QDialog(parent),
      ui(std::make_unique<Ui::frmRotorIE>()),
      m_setup(std::move(setup)),
      m_raw(std::make_unique<RawData>()) {
    ui->setupUi(this);
    connect(ui->txtDatabaseLocation, &QLineEdit::textChanged, this,
            &frmRotorIE::txtDatabaseLocation_Change);
    // Typing and choosing another entry both change the edit text; activated also covers choosing
    // the entry already shown, which fills the lists anew.
    connect(ui->txtMeterSN, &QComboBox::editTextChanged, this, &frmRotorIE::FillCalibrationLists);
    connect(ui->txtMeterSN, &QComboBox::activated, this, &frmRotorIE::FillCalibrationLists);
    connect(ui->txtAdjSN, &QComboBox::activated, this, &frmRotorIE::txtAdjSN_Click);
    connect(ui->txtReCalID, &QComboBox::activated, this, &frmRotorIE::txtReCalID_Click);
    connect(ui->cmdLogBrowse, &QPushButton::clicked, this, &frmRotorIE::cmdLogBrowse_Click);
    connect(ui->cmdOK, &QPushButton::clicked, this, &frmRotorIE::cmdOK_Click);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    const QString location =
        m_setup.settings.ReadString(SettingsStore::Hive::CurrentUser, optionsKey(m_setup.sRegBase),
                                    kCaldbDir, defaultLocation());
    // The first use makes the database where the setting points. A file that cannot be used is
    // left as it is: the library says what is wrong with it when the lists are filled.
    CalibrationSchema::open(location, SqlSchema::Missing::Make, nullptr);
    ui->txtDatabaseLocation->setText(location);                // fills them from a file there
    if (m_location != location) txtDatabaseLocation_Change();  // an unchanged text raises none
    if (QFileInfo(m_location).isFile()) return;
    // Asked even for a file that could not be made, so the library says so.
    m_raw->dbDirSetByString(m_location);
    FillMeterList();
}

frmRotorIE::~frmRotorIE() = default;

// QDialog sends accept() and reject() through done(), so the path is stored on Cancel as well as
// on OK.
void frmRotorIE::done(int result) {
    m_setup.settings.WriteString(SettingsStore::Hive::CurrentUser, optionsKey(m_setup.sRegBase),
                                 kCaldbDir, m_location);
    QDialog::done(result);
}

void frmRotorIE::txtDatabaseLocation_Change() {
    const DbPathRecord record = modTVIcommon::SplitPath(ui->txtDatabaseLocation->text());
    m_location = record.FullPath;
    ui->lblDir->setText(record.Dir);
    ui->lblName->setText(record.FileName);
    dbPath = record.FullPath;
    {
        // Emptying the box would otherwise run FillCalibrationLists while m_raw still stands at
        // the database used before.
        const QSignalBlocker quiet(ui->txtMeterSN);
        ui->txtMeterSN->clear();
        ui->txtMeterSN->setEditText(QString());
    }
    clearSeries();
    // A path still being typed names no file and stops here, before the library is pointed at it.
    if (!QFileInfo(m_location).isFile()) return;
    m_raw->dbDirSetByString(m_location);
    FillMeterList();
}

void frmRotorIE::FillMeterList() {
    bool empty = true;
    const QStringList meters = m_raw->Meters(empty);
    {
        // Adding entries can change the edit text and start FillCalibrationLists early; the call
        // at the end runs it once, with the first meter selected.
        const QSignalBlocker quiet(ui->txtMeterSN);
        ui->txtMeterSN->clear();
        if (empty) return;
        ui->txtMeterSN->addItems(meters);
        ui->txtMeterSN->setCurrentIndex(0);
    }
    FillCalibrationLists();
}

void frmRotorIE::clearSeries() {
    for (QComboBox* box : {ui->txtSeries1, ui->txtSeries2, ui->txtSeries3}) clearBox(*box);
}

void frmRotorIE::FillCalibrationLists() {
    const QString serial = ui->txtMeterSN->currentText();
    QStringList adjusted;
    std::vector<int16_t> reCalIDs;
    // Stays true for a blank serial, which is never queried: the lists are then cleared and left
    // empty.
    bool empty = true;
    if (!serial.isEmpty()) adjusted = m_raw->MetersAdjusted(serial, empty, reCalIDs);
    clearBox(*ui->txtAdjSN);
    clearBox(*ui->txtReCalID);
    clearSeries();
    if (empty) return;
    {
        const QSignalBlocker quietAdj(ui->txtAdjSN);
        const QSignalBlocker quietReCal(ui->txtReCalID);
        // adjusted and reCalIDs run in parallel, so row i of both boxes is the same calibration,
        // which showCalibration depends on.
        for (qsizetype i = 0; i < adjusted.size(); ++i) {
            ui->txtAdjSN->addItem(adjusted[i]);
            ui->txtReCalID->addItem(QString::number(reCalIDs[std::size_t(i)]));
        }
        // The calibration before the newest, when there is one.
        ui->txtAdjSN->setCurrentIndex(ui->txtAdjSN->count() > 1 ? 1 : 0);
    }
    // A selection made by code does not raise activated, so the handler is called here; it lines
    // up txtReCalID with the chosen row and fills the series.
    txtAdjSN_Click();
}

void frmRotorIE::txtAdjSN_Click() {
    showCalibration(*ui->txtAdjSN, *ui->txtReCalID);
}

void frmRotorIE::txtReCalID_Click() {
    showCalibration(*ui->txtReCalID, *ui->txtAdjSN);
}

// Both lists name the same calibrations row by row: the other list follows the chosen row
// without raising its own event.
void frmRotorIE::showCalibration(const QComboBox& chosen, QComboBox& other) {
    {
        const QSignalBlocker quiet(other);
        other.setCurrentIndex(chosen.currentIndex());
    }
    FillSeriesLists();
}

void frmRotorIE::FillSeriesLists() {
    const QString serial = ui->txtMeterSN->currentText();
    QStringList names;
    if (!serial.isEmpty()) {
        // The selected calibration's series (none selected: the newest).
        bool isNumber = false;
        const int reCalID = ui->txtReCalID->currentText().toInt(&isNumber);
        // Text that is no number, such as that of an empty box, is passed as -1. The names are
        // used only when the result holds exactly two lists, and come from the second.
        const std::vector<QStringList> series =
            m_raw->Series(serial, isNumber ? int16_t(reCalID) : int16_t(-1));
        if (series.size() == 2) names = series[1];
    }
    clearSeries();
    if (names.isEmpty()) return;
    // The sum box prefers the last series named a sum.
    int preferred = 0;
    // A later match overwrites an earlier one and case is ignored: for A, B, Sum the result is 2
    // and the three boxes show Sum, B and A. With no match it stays 0, so A, B gives A, B and A.
    for (int i = 0; i < names.size(); ++i)
        if (names[i].toLower().contains(QStringLiteral("sum"))) preferred = i;
    for (QComboBox* box : {ui->txtSeries1, ui->txtSeries2, ui->txtSeries3}) {
        const QSignalBlocker quiet(box);
        box->addItems(names);
        box->setCurrentIndex(0);
    }
    if (names.size() > 1) {
        ui->txtSeries1->setCurrentIndex(preferred);
        ui->txtSeries2->setCurrentIndex(1);
        ui->txtSeries3->setCurrentIndex(0);
    }
}

void frmRotorIE::cmdLogBrowse_Click() {
    const QString path = modTVIcommon::findFile(
        m_setup.services.fileDialog, m_setup.services.dialogs,
        QStringLiteral("Specify Access Database"),
        QStringLiteral("Calibration Database (*.db)|*.db|All Files (*.*)|*.*"), 1,
        QStringLiteral(".db"), ui->txtDatabaseLocation->text());
    if (!path.isEmpty()) ui->txtDatabaseLocation->setText(path);
}

void frmRotorIE::cmdOK_Click() {
    Accepted = true;
    MeterSN = ui->txtMeterSN->currentText();
    RotorA = ui->txtSeries1->currentText();
    RotorB = ui->txtSeries2->currentText();
    FreqRatio = ui->txtSeries3->currentText();
    CalHistoryID = ui->txtReCalID->currentText();
    // Comes last, so the members are filled by the time control returns to the caller.
    accept();
}

}  // namespace zeq
