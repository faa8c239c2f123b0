#include "profile/Profile.h"

#include "common/Cp1252.h"
#include "common/Notifier.h"
#include "common/modGUID.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/enuReportMask.h"

namespace zeq {

namespace {

using P = ProfileParameterID;
using M = enuReportMask;

constexpr int16_t kOldUpperBound = 5;
constexpr int16_t kNewUpperBound = 15;
constexpr int16_t kLastCalData = 50;

udtReportItem definedRow(const char* name, P pid, M bitMask1, M bitMask2, const char* base) {
    udtReportItem row;
    row.Name = QString::fromUtf8(name);
    row.PID = pid;
    row.BitMask1 = double(int32_t(bitMask1));
    row.BitMask2 = double(int32_t(bitMask2));
    row.XMLBaseName = QString::fromUtf8(base);
    return row;
}

// The rows of the new-style table, by enuReportList.
udtReportItem newStyleRow(int16_t index) {
    constexpr P none = P{-1};
    constexpr M zero = M::repMask_All;
    switch (index) {
    case 0: return definedRow("Frequency Out 1", P::pid_Report_Frequency_1_out, M::repMask_FO1, zero, "FO1");
    case 1: return definedRow("Frequency Out 2", P::pid_Report_Frequency_2_out, M::repMask_FO2, zero, "FO2");
    case 2: return definedRow("Analog Out 1", P::pid_Report_Analog_1_out, M::repMask_AO1, zero, "AO1");
    case 3: return definedRow("Analog Out 2", P::pid_Report_Analog_2_out, M::repMask_AO2, zero, "AO2");
    case 4: return definedRow("Analog Out 3", none, zero, M::repMask_AO3, "AO3");
    case 5: return definedRow("Analog Out 4", none, zero, M::repMask_AO4, "AO4");
    case 6: return definedRow("PCB Temperature", P::pid_Report_PCB_Temperature, M::repMask_PCBTemp, zero, "PCBTemperature");
    case 7: return definedRow("Clock Frequency", P::pid_Report_Clock_Frequency, M::repMask_ClockFreq, zero, "ClockFreq");
    case 8: return definedRow("Analog In 1", none, zero, M::repMask_AnalogIn1, "AnalogIn1");
    case 9: return definedRow("Analog In 2", none, zero, M::repMask_AnalogIn2, "AnalogIn2");
    case 10: return definedRow("Analog In 3", none, zero, M::repMask_AnalogIn3, "AnalogIn3");
    case 11: return definedRow("Program Checksum", none, zero, M::repMask_Program_Checksum, "ProgramChecksum");
    case 12: return definedRow("Table Checksum", none, zero, M::repMask_Table_Checksum, "TableChecksum");
    case 13: return definedRow("UUT Output", none, zero, M::repMask_UUTOutput, "UUTOutput");
    case 14: return definedRow("UUT Rotor A Frequency", none, zero, M::repMask_UUTAFreq, "UUTAFreq");
    default: return definedRow("UUT Rotor B Frequency", none, zero, M::repMask_UUTBFreq, "UUTBFreq");
    }
}

// Old-style row i is new-style row i, except that the board temperature and the clock
// frequency follow the two frequency and two analog outputs directly.
constexpr int16_t kOldToNew[] = {0, 1, 2, 3, 6, 7};

QList<udtReportItem> definedTable(bool oldStyle) {
    QList<udtReportItem> rows;
    if (oldStyle) {
        for (int16_t n : kOldToNew) rows.append(newStyleRow(n));
    } else {
        for (int16_t i = 0; i <= kNewUpperBound; ++i) rows.append(newStyleRow(i));
    }
    return rows;
}

QList<udtReportItem> grownTable(const QList<udtReportItem>& old) {
    QList<udtReportItem> rows = definedTable(false);
    for (int16_t i = 0; i <= kOldUpperBound; ++i) rows[kOldToNew[i]] = old[i];
    return rows;
}

QList<udtReportItem> shrunkTable(const QList<udtReportItem>& current) {
    QList<udtReportItem> rows;
    for (int16_t n : kOldToNew) rows.append(current[n]);
    return rows;
}

int32_t ansiSum(const QString& text) {
    uint32_t sum = 0;
    for (const QChar c : text) {
        const int byte = Cp1252::byteOf(c.unicode());
        sum += uint32_t(byte < 0 ? '?' : byte);
    }
    return int32_t(sum % 65536);
}

}  // namespace

Profile::Profile() : m_meters(std::make_shared<zeq::Meters>()) {
    m_savedDate = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    setOldReportStyle(true);
    m_dirty = false;
}

Profile::~Profile() = default;

void Profile::setZEQModelNumber(const QString& value) { m_zeqModelNumber = value; touch(); }
void Profile::setZEQSerialNumber(const QString& value) { m_zeqSerialNumber = value; touch(); }
void Profile::setOutputAverage(double value) { m_outputAverage = value; touch(); }
void Profile::setInputAverage(double value) { m_inputAverage = value; touch(); }
void Profile::setRTC(const QString& value) { m_rtc = value; touch(); }
void Profile::setTechName(const QString& value) { m_techName = value; touch(); }
void Profile::setCompanyName(const QString& value) { m_companyName = value; touch(); }
void Profile::setCheckSumOfAllValues(const QString& value) { m_checkSumOfAllValues = value; touch(); }
void Profile::setCarrierFrequency(int32_t value) { m_carrierFrequency = value; touch(); }
void Profile::setClockFrequency(int32_t value) { m_clockFrequency = value; touch(); }
void Profile::setLowFlowCutOff(double value) { m_lowFlowCutOff = value; touch(); }
void Profile::setPersistanceLow(int32_t value) { m_persistanceLow = value; touch(); }
void Profile::setPersistanceHi(int32_t value) { m_persistanceHi = value; touch(); }
void Profile::setInactivityTimeout(int32_t value) { m_inactivityTimeout = value; touch(); }

QString Profile::BusID() { return modGUID::PadID(m_busID); }

void Profile::setBusID(const QString& value) {
    touch();
    m_busID = value;
    modGUID::PadID(m_busID);
}

void Profile::setGUID(const QString& value) {
    touch();
    if (value.size() > 32) {
        Notifier::show(QStringLiteral("GUID must be 32 characters in length."));
        return;
    }
    m_guid = value;
}

std::shared_ptr<Meters> Profile::Meters() {
    if (!m_meters) m_meters = std::make_shared<zeq::Meters>();
    return m_meters;
}

void Profile::setOldReportStyle(bool value) {
    if (value == m_oldReportStyle) return;
    const QList<udtReportItem>& rows = m_report.rows();
    const int16_t upper = m_report.upperBound();
    if (rows.isEmpty()) {
        m_report.setRows(definedTable(value));
    } else if (upper == kOldUpperBound) {
        m_report.setRows(grownTable(rows));
    } else if (upper > kOldUpperBound) {
        m_report.setRows(shrunkTable(rows));
    }
    m_oldReportStyle = value;
    for (const std::shared_ptr<MeterInfo>& meter : *Meters()) meter->setOldReportStyle(value);
}

QString Profile::ReportMasks(int16_t idxMeter) const {
    int32_t mask1 = ReportTable::bits(ReportMask1());
    int32_t mask2 = ReportTable::bits(ReportMask2());
    if (const std::shared_ptr<MeterInfo> meter = m_meters ? m_meters->find(idxMeter) : nullptr) {
        mask1 |= ReportTable::bits(meter->ReportMask1());
        mask2 |= ReportTable::bits(meter->ReportMask2());
    }
    return ReportTable::maskText(mask1, mask2);
}

udtCalData Profile::CalData(int16_t index) const {
    if (index < 0 || index > kLastCalData) return {};
    return m_calData[size_t(index)];
}

void Profile::CalDataSet(int32_t index, const udtCalData& uData) {
    if (index < 0 || index > kLastCalData) return;
    m_calData[size_t(index)] = uData;
}

QString Profile::CalDataReport(int16_t index) const {
    const auto report = [](const udtCalData& r) { return r.FieldTags.Report + r.DataPoints.Report; };
    if (index >= 0 && index <= kLastCalData) return report(m_calData[size_t(index)]);
    QString all;
    for (const udtCalData& r : m_calData) all += report(r) + QStringLiteral("\r\n");
    return all;
}

QString Profile::CheckSum_4Digit(const QString& sString) {
    return modGUID::HexEvenDigits(ansiSum(sString));
}

QString Profile::CheckSum_2Digit(const QString& sString) {
    return modGUID::HexEvenDigits(ansiSum(sString) % 256);
}

QString Profile::HexPadded_0(int32_t iNumber) { return modGUID::HexEvenDigits(iNumber); }

}  // namespace zeq
