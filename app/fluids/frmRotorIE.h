#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QComboBox;

namespace Ui {
class frmRotorIE;
}

namespace zeq {

class RawData;
class SettingsStore;
struct Services;

// "Rotor Import/Export": picks, from the calibration database, a meter serial number, one of its
// calibrations and the series whose fitted curves fill the editor's rotor and frequency-ratio
// tables. It only picks: the caller reads the public values after the dialog closed and loads
// the curves itself. The database location is remembered as "caldbDir" under the settings
// root's "options" key, written back however the dialog closes.
class frmRotorIE : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        Services& services;
        SettingsStore& settings;
        QString sRegBase;
    };

    // Reads the remembered location and fills the lists.
    frmRotorIE(Setup setup, QWidget* parent = nullptr);
    ~frmRotorIE() override;

    // The remembered location when none is stored: database/tvCalibration.db in the writable
    // base folder.
    static QString defaultLocation();

    // Set by OK from the boxes: txtMeterSN, txtSeries1 to 3 and txtReCalID.
    bool Accepted = false;
    QString MeterSN;
    QString RotorA;
    QString RotorB;
    QString FreqRatio;
    QString CalHistoryID;
    // The location box's full path, on every change.
    QString dbPath;

    // Writes the location back, then closes.
    void done(int result) override;

private:
    void txtDatabaseLocation_Change();
    void txtAdjSN_Click();
    void txtReCalID_Click();
    void showCalibration(const QComboBox& chosen, QComboBox& other);
    void cmdLogBrowse_Click();
    void cmdOK_Click();

    void FillMeterList();
    void FillCalibrationLists();
    void FillSeriesLists();
    void clearSeries();

    std::unique_ptr<Ui::frmRotorIE> ui;
    Setup m_setup;
    std::unique_ptr<RawData> m_raw;
    QString m_location;
};

}  // namespace zeq
