#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "common/cStringHandler.h"
#include "profile/KestrixRows.h"
#include "profile/PowerUpMode_Type.h"
#include "profile/ProfileParameterID.h"
#include "profile/ReportRows.h"
#include "profile/udtCalData.h"
#include "profile/udtReportItem.h"

namespace zeq {

class AnalogOutputs;
class cls_AnalogInputs;
class cls_Grid;
class FrequencyOutputs;
class HistoryRow;
class Meters;
class MeterInfo;
class PCB_TemperatureInput;

// The whole configuration of one device: header settings, meters, channel tables, Kestrix
// display and report rows, the profile report table with its two masks, and 51 calibration
// records.
//
// Ownership: the profile creates and holds its parts (meters, channel objects, board tables)
// through shared pointers; a part handed out stays valid after the profile is gone, and a set
// accessor makes the profile hold the caller's object in place of its own.
//
// Moving: a Profile is movable, not copyable. Move-assignment replaces everything the target
// held (every value and part, the calibration records included) by the source's contents; a
// loader fills a fresh Profile and moves it into the target, carrying over what the load must
// keep (the calibration records: CalData/CalDataSet).
class Profile : public ReportRows {
public:
    Profile();
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;
    Profile(Profile&&) = default;
    Profile& operator=(Profile&&) = default;
    ~Profile();

    // An empty profile that a load fills as it would fill `current` in place: it holds what of
    // `current` no document or history row stores (the device's checksums, the checksum text,
    // the saved date, the report style, the calibration records). `current` itself stays as it
    // is, whether the load succeeds or not.
    static std::shared_ptr<Profile> LoadTargetFor(const Profile& current);

    // Plain values. Every let but Revision's sets Dirty.
    const QString& FirmwareProgramChecksum() const { return m_firmwareProgramChecksum; }
    void setFirmwareProgramChecksum(const QString& value) { m_firmwareProgramChecksum = value; }
    const QString& FirmwareTableChecksum() const { return m_firmwareTableChecksum; }
    void setFirmwareTableChecksum(const QString& value) { m_firmwareTableChecksum = value; }
    PowerUpMode_Type PowerUpMode() const { return m_powerUpMode; }  // 0 when none was given
    void setPowerUpMode(PowerUpMode_Type value) { m_powerUpMode = value; }
    bool Dirty() const { return m_dirty; }
    void setDirty(bool value) { m_dirty = value; }

    const QString& ZEQModelNumber() const { return m_zeqModelNumber; }
    void setZEQModelNumber(const QString& value);
    const QString& ZEQSerialNumber() const { return m_zeqSerialNumber; }
    void setZEQSerialNumber(const QString& value);
    double OutputAverage() const { return m_outputAverage; }
    void setOutputAverage(double value);
    double InputAverage() const { return m_inputAverage; }
    void setInputAverage(double value);
    // A one-character bus id is padded to two ("5" -> "05"), by the let and by the get, which
    // keeps the padded text stored.
    QString BusID();
    void setBusID(const QString& value);
    const QString& RTC() const { return m_rtc; }
    void setRTC(const QString& value);
    const QString& TechName() const { return m_techName; }
    void setTechName(const QString& value);
    const QString& CompanyName() const { return m_companyName; }
    void setCompanyName(const QString& value);
    // When the profile was stored (days since 30 December 1899 as zero); set by the readers.
    const QDateTime& SavedDate() const { return m_savedDate; }
    void setSavedDate(const QDateTime& value) { m_savedDate = value; }
    // At most 32 characters: a longer value shows "GUID must be 32 characters in length." and
    // keeps the previous one (Dirty is set all the same).
    const QString& GUID() const { return m_guid; }
    void setGUID(const QString& value);
    // The checksum text the device keeps (parameter 255); set to ChecksumActual before a write.
    const QString& CheckSumOfAllValues() const { return m_checkSumOfAllValues; }
    void setCheckSumOfAllValues(const QString& value);
    int32_t CarrierFrequency() const { return m_carrierFrequency; }
    void setCarrierFrequency(int32_t value);
    int32_t ClockFrequency() const { return m_clockFrequency; }
    void setClockFrequency(int32_t value);
    const QString& Revision() const { return m_revision; }
    void setRevision(const QString& value) { m_revision = value; }
    double LowFlowCutOff() const { return m_lowFlowCutOff; }
    void setLowFlowCutOff(double value);
    int32_t PersistanceLow() const { return m_persistanceLow; }
    void setPersistanceLow(int32_t value);
    int32_t PersistanceHi() const { return m_persistanceHi; }
    void setPersistanceHi(int32_t value);
    int32_t InactivityTimeout() const { return m_inactivityTimeout; }
    void setInactivityTimeout(int32_t value);
    double StandardTemperature() const { return m_standardTemperature; }
    void setStandardTemperature(double value) { m_standardTemperature = value; }
    double StandardPressure() const { return m_standardPressure; }
    void setStandardPressure(double value) { m_standardPressure = value; }

    // Meters. mvarMeters is the collection itself (null after a caller sets it so); Meters
    // creates an empty one first when there is none.
    const std::shared_ptr<zeq::Meters>& mvarMeters() const { return m_meters; }
    void setmvarMeters(std::shared_ptr<zeq::Meters> meters) { m_meters = std::move(meters); }
    std::shared_ptr<zeq::Meters> Meters();
    void setMeters(std::shared_ptr<zeq::Meters> meters) { m_meters = std::move(meters); }

    // Channels by number: frequency outputs 1 to 2, analog outputs 1 to 4, analog inputs 1 to 3.
    // Get: null outside the range; a channel not held is created with that number. Set: the
    // object is stored only under its own Channel number, which sets Dirty; anything else is
    // ignored; a null object raises.
    std::shared_ptr<zeq::FrequencyOutputs> FrequencyOutputs(int16_t Index);
    void setFrequencyOutputs(int16_t Index, const std::shared_ptr<zeq::FrequencyOutputs>& object);
    std::shared_ptr<zeq::AnalogOutputs> AnalogOutputs(int16_t Index);
    void setAnalogOutputs(int16_t Index, const std::shared_ptr<zeq::AnalogOutputs>& object);
    std::shared_ptr<cls_AnalogInputs> AnalogInputs(int16_t Index);
    void setAnalogInputs(int16_t Index, const std::shared_ptr<cls_AnalogInputs>& object);
    // The board tables. PCBOscillation creates an unnamed table when none is held.
    const std::shared_ptr<PCB_TemperatureInput>& PCBTemperatureInput() const {
        return m_pcbTemperature;
    }
    void setPCBTemperatureInput(std::shared_ptr<PCB_TemperatureInput> table) {
        m_pcbTemperature = std::move(table);
    }
    std::shared_ptr<cls_Grid> PCBOscillation();
    void setPCBOscillation(std::shared_ptr<cls_Grid> table) { m_pcbOscillation = std::move(table); }

    // The device parameters as value texts (ProfileParameterID; the meter by its id in the
    // device, "00" for the first meter when none is keyed so). Failures are reported in a message
    // box; the get then returns an empty text and the let stores nothing more (false).
    QString ParameterID(ProfileParameterID iPID, const QString& sMeterIDinZEQ);
    bool setParameterID(ProfileParameterID iPID, const QString& sMeterIDinZEQ,
                        const QString& value);
    // The values the let did not take, each reported as it came: a value holding a character
    // no document can hold (a control character but TAB, LF and CR). By id and the meter id it
    // came with, in the order they came.
    using ValueLeftOut = std::pair<ProfileParameterID, QString>;
    const QList<ValueLeftOut>& valuesLeftOut() const { return m_valuesLeftOut; }
    // One step of the write-all order: moves iPID from the id just written to the next and
    // returns that id's value text (an empty text when the next id is 0, an id outside the
    // order, or -1, the end after the checksum 255). A failing step, of the order or of the
    // rendering, is reported in a message box and returns nothing (std::nullopt) with iPID
    // unchanged: the writer must abort the write-all. The moves between meters, and what a
    // later meter writes in place of a step, are WriteOrder::step's; after the last meter's 254
    // the next step gives 255.
    std::optional<QString> ParameterIDNext(ProfileParameterID& iPID,
                                           const QString& sMeterIDinZEQ = QStringLiteral("01"));

    // Report table: 6 rows in the old report style, 16 in the new (rows as enuReportList).
    bool OldReportStyle() const { return m_oldReportStyle; }
    // Converts the table (6 <-> 16 rows, by its size) and passes the style on to every meter.
    void setOldReportStyle(bool value);
    // The mask text of the profile's masks OR those of the meter at that position (from 1); a
    // position without a meter adds nothing.
    QString ReportMasks(int16_t idxMeter) const;
    // The profile's masks from a mask text that holds a meter's bits too (ReportMasks(1) of a
    // document or a history row, a meter's masks as a device gives them): the bits the meter
    // rows stand for are left to the meters, which keep their own, so a write sends each meter
    // its own items and not the first meter's.
    void setReportMasksWithoutMeterBits(const QString& text);
    // Every meter's masks become its own rows' bits with the profile's masks beside them, the
    // masks a write sends it: the editor, the history and the device then hold the same masks,
    // and no meter keeps a device-level item the profile's rows no longer tick.
    void shareDeviceReportItems();

    // Kestrix display rows (80 characters) and report rows (82): Get counts from 0, Set and
    // Delete from 1; Set returns the row written (0 for an index past the last row).
    QString KestrixDisplay_Get(int16_t index = -1) const { return m_kestrixDisplay.Get(index); }
    int16_t KestrixDisplay_Set(const QString& text, int16_t index = -1) {
        return m_kestrixDisplay.Set(text, index);
    }
    void KestrixDisplay_Clear() { m_kestrixDisplay.Clear(); }
    void KestrixDisplay_Delete(int16_t index = -1) { m_kestrixDisplay.Delete(index); }
    int16_t KestrixDisplay_Count() const { return m_kestrixDisplay.Count(); }
    QString KestrixReport_Get(int16_t index = -1) const { return m_kestrixReport.Get(index); }
    int16_t KestrixReport_Set(const QString& text, int16_t index = -1) {
        return m_kestrixReport.Set(text, index);
    }
    void KestrixReport_Clear() { m_kestrixReport.Clear(); }
    void KestrixReport_Delete(int16_t index = -1) { m_kestrixReport.Delete(index); }
    int16_t KestrixReport_Count() const { return m_kestrixReport.Count(); }

    // Calibration records 0 to 50 (in memory only). Outside that range CalData gives an empty
    // record, CalDataSet does nothing and CalDataReport joins all 51 reports, each + CR LF.
    QString CalDataReport(int16_t index) const;
    udtCalData CalData(int16_t index) const;
    void CalDataSet(int32_t index, const udtCalData& uData);

    // Checksums: the code-page-1252 byte values of the text summed, modulo 65536 (two or four
    // hexadecimal digits) or 256 (two digits).
    static QString CheckSum_2Digit(const QString& sString);
    static QString CheckSum_4Digit(const QString& sString);
    static QString HexPadded_0(int32_t iNumber);
    // The fingerprint: every value that makes up the device's configuration, in a fixed order
    // (not Revision, the operator names, dates, stored checksums, report values, the board
    // oscillation table, calibration records). Raises when a part it reads is missing.
    QString toString();
    // CheckSum_4Digit of the fingerprint: what the device keeps as parameter 255.
    QString ChecksumActual() { return CheckSum_4Digit(toString()); }
    // Whether the history holds this profile already: same company, technician, serial number
    // and fingerprint, and also the same parts the fingerprint leaves out (every meter's fluid,
    // generic table and C-factor count, the board oscillation table). False for null.
    bool isSameAs(Profile* objProfile);

    // The profile XML document, the .tvp file (ProfileDocument). Merge is accepted and has no
    // effect: every load replaces the contents, and a failed load leaves them unchanged.
    bool LoadProfileFromXMLFile(const QString& sFileName, bool Merge = false);
    bool LoadProfileFromXML(const QString& sXML, bool Merge = false);
    // A file that cannot be written is reported, naming it and why; or, with `why`, its reason
    // (FileFault's words) is handed back there instead.
    bool SaveProfileToXMLfile(const QString& sFileName, QString* why = nullptr);
    QString ProfileToXml();
    // The document dated `date` (the save time the document carries).
    QString ProfileToXml(const QDateTime& date);

    // The history database (ProfileHistory). Each call opens and closes its own connection,
    // making the database where no file is there yet (HistorySchema::open); a save is one
    // transaction; a load fills a fresh profile and replaces this one only when it succeeds.
    bool SaveProfileToDb(const QString& DatabaseLocation);
    bool LoadProfileFromDb_GUID(const QString& DatabaseLocation, const QString& GUID);
    bool LoadProfileFromDb_ID(const QString& DatabaseLocation, qint64 ProfileID);
    QString LoadProfilesFromDb_ZEQ15SN(const QString& DatabaseLocation, const QString& SerialNumber);
    // `Rs` is a stored profile row, `conn` its open connection.
    bool LoadRecordset(const HistoryRow& Rs, QSqlDatabase& conn);
    bool FindTechandCompany(const QString& DatabaseLocation);

private:
    friend class ProfileCodec;
    friend class ProfileDocument;
    friend class ProfileHistory;

    void touch() { m_dirty = true; }
    // The fingerprint with the parts it leaves out, for isSameAs.
    QString comparisonText();
    // ParameterID's get with its failure told apart.
    std::optional<QString> renderParameter(ProfileParameterID iPID, const QString& sMeterIDinZEQ);

    QString m_firmwareProgramChecksum;
    QString m_firmwareTableChecksum;
    std::shared_ptr<zeq::Meters> m_meters;
    std::shared_ptr<PCB_TemperatureInput> m_pcbTemperature;
    std::shared_ptr<cls_Grid> m_pcbOscillation;
    std::array<std::shared_ptr<zeq::FrequencyOutputs>, 2> m_frequencyOutputs;
    std::array<std::shared_ptr<zeq::AnalogOutputs>, 4> m_analogOutputs;
    std::array<std::shared_ptr<cls_AnalogInputs>, 3> m_analogInputs;
    PowerUpMode_Type m_powerUpMode = PowerUpMode_Type{0};
    bool m_dirty = false;
    QString m_zeqModelNumber;
    QString m_zeqSerialNumber;
    double m_outputAverage = 0;
    double m_inputAverage = 0;
    QString m_busID;
    QString m_rtc;
    QString m_techName;
    QString m_companyName;
    QDateTime m_savedDate;
    QString m_guid;
    QString m_checkSumOfAllValues;
    int32_t m_carrierFrequency = 0;
    int32_t m_clockFrequency = 0;
    QString m_revision;
    KestrixRows m_kestrixDisplay{80};
    KestrixRows m_kestrixReport{82};
    double m_standardTemperature = 0;
    double m_standardPressure = 0;
    bool m_oldReportStyle = false;
    double m_lowFlowCutOff = 0;
    int32_t m_persistanceLow = 0;
    int32_t m_persistanceHi = 0;
    int32_t m_inactivityTimeout = 0;
    std::array<udtCalData, 51> m_calData;
    cStringHandler m_builder;
    // The size of the document last read or written, reserved at once for the next one.
    qsizetype m_documentSize = 0;
    QList<ValueLeftOut> m_valuesLeftOut;
};

}  // namespace zeq
