/*
 * Keeps one device's configuration in memory and derives its report table, masks, fingerprint and
 * parameter texts. The constructor builds the parts and a six-row report table; later changes of
 * style convert that table and are passed on to the meters. The checksum and the comparison with
 * another profile both start from toString, so the order in which it appends values is part of
 * their result. Parameter access goes through ProfileCodec and WriteOrder inside trapErrors, which
 * turns a raised error into a result the caller can test. Many setters also mark the profile
 * dirty.
 */
#include "profile/Profile.h"

#include "common/Cp1252.h"
#include "common/Notifier.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "common/modGUID.h"
#include "profile/AnalogOutputs.h"
#include "profile/ErrorTrap.h"
#include "profile/FrequencyOutputs.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/PCB_TemperatureInput.h"
#include "profile/ProfileCodec.h"
#include "profile/WriteOrder.h"
#include "profile/cls_AnalogInputs.h"
#include "profile/cls_Fluid.h"
#include "profile/cls_Grid.h"
#include "profile/cls_Linearization.h"
#include "profile/enuReportMask.h"

namespace zeq {

namespace {

using P = ProfileParameterID;
using M = enuReportMask;

// The bounds are last row indexes, not counts: 5 means six rows and 15 means sixteen.
constexpr int16_t kOldUpperBound = 5;
constexpr int16_t kNewUpperBound = 15;
// Must stay one less than the size of m_calData, because the range checks below rely on it before
// indexing.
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
    // Rows 4, 5 and 8 to 15 have no parameter of their own, so they carry -1 and have their bit in
    // the second mask; the other six rows have a parameter and a bit in the first.
    constexpr P none = P{-1};
    constexpr M zero = M::repMask_All;
    switch (index) {
        case 0:
            return definedRow("Frequency Out 1", P::pid_Report_Frequency_1_out, M::repMask_FO1,
                              zero, "FO1");
        case 1:
            return definedRow("Frequency Out 2", P::pid_Report_Frequency_2_out, M::repMask_FO2,
                              zero, "FO2");
        case 2:
            return definedRow("Analog Out 1", P::pid_Report_Analog_1_out, M::repMask_AO1, zero,
                              "AO1");
        case 3:
            return definedRow("Analog Out 2", P::pid_Report_Analog_2_out, M::repMask_AO2, zero,
                              "AO2");
        case 4:
            return definedRow("Analog Out 3", none, zero, M::repMask_AO3, "AO3");
        case 5:
            return definedRow("Analog Out 4", none, zero, M::repMask_AO4, "AO4");
        case 6:
            return definedRow("PCB Temperature", P::pid_Report_PCB_Temperature, M::repMask_PCBTemp,
                              zero, "PCBTemperature");
        case 7:
            return definedRow("Clock Frequency", P::pid_Report_Clock_Frequency,
                              M::repMask_ClockFreq, zero, "ClockFreq");
        case 8:
            return definedRow("Analog In 1", none, zero, M::repMask_AnalogIn1, "AnalogIn1");
        case 9:
            return definedRow("Analog In 2", none, zero, M::repMask_AnalogIn2, "AnalogIn2");
        case 10:
            return definedRow("Analog In 3", none, zero, M::repMask_AnalogIn3, "AnalogIn3");
        case 11:
            return definedRow("Program Checksum", none, zero, M::repMask_Program_Checksum,
                              "ProgramChecksum");
        case 12:
            return definedRow("Table Checksum", none, zero, M::repMask_Table_Checksum,
                              "TableChecksum");
        case 13:
            return definedRow("UUT Output", none, zero, M::repMask_UUTOutput, "UUTOutput");
        case 14:
            return definedRow("UUT Rotor A Frequency", none, zero, M::repMask_UUTAFreq, "UUTAFreq");
        default:
            return definedRow("UUT Rotor B Frequency", none, zero, M::repMask_UUTBFreq, "UUTBFreq");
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

// Starts from a full set of defined rows and overwrites six of them whole, so settings made in the
// old style survive. Old row 4, the board temperature, lands in row 6; rows 4, 5 and 8 to 15 keep
// their defined defaults.
QList<udtReportItem> grownTable(const QList<udtReportItem>& old) {
    QList<udtReportItem> rows = definedTable(false);
    for (int16_t i = 0; i <= kOldUpperBound; ++i) rows[kOldToNew[i]] = old[i];
    return rows;
}

// Rows 4, 5 and 8 to 15 are dropped with their settings, so shrinking and growing again brings
// them back as defaults. `current` must reach at least index 7, the highest one read.
QList<udtReportItem> shrunkTable(const QList<udtReportItem>& current) {
    QList<udtReportItem> rows;
    for (int16_t n : kOldToNew) rows.append(current[n]);
    return rows;
}

// A character without a code-page byte counts as '?', 63. The unsigned sum may wrap at 2^32
// without harm, since that is a multiple of 65536 and the remainder stays the same.
int32_t ansiSum(const QString& text) {
    uint32_t sum = 0;
    for (const QChar c : text) {
        const int byte = Cp1252::byteOf(c.unicode());
        sum += uint32_t(byte < 0 ? '?' : byte);
    }
    return int32_t(sum % 65536);
}

// Channel numbers start at 1 and array slots at 0. A slot found empty is filled on the spot and
// kept, so later calls return the same object. Such a replacement gets its number but not the unit
// and signal that newChannel sets.
template <typename T, size_t N>
std::shared_ptr<T> channelAt(std::array<std::shared_ptr<T>, N>& channels, int16_t index) {
    if (index < 1 || size_t(index) > N) return nullptr;
    std::shared_ptr<T>& slot = channels[size_t(index - 1)];
    if (!slot) {
        slot = std::make_shared<T>();
        slot->setChannel(index);
    }
    return slot;
}

// Stores `object` under `index` when that is its own channel number; reports whether it did.
template <typename T, size_t N>
bool storeChannel(std::array<std::shared_ptr<T>, N>& channels, int16_t index,
                  const std::shared_ptr<T>& object) {
    // The null test comes before the range test, so a null object raises even with an index
    // outside the range, and object->Channel() can be called below.
    if (!object) throw VbError::objectNotSet();
    if (index < 1 || size_t(index) > N || object->Channel() != index) return false;
    channels[size_t(index - 1)] = object;
    return true;
}

// A new channel of the profile: its number, the unit 11 and, for analog channels, signal 3.
template <typename T>
std::shared_ptr<T> newChannel(int16_t index) {
    auto channel = std::make_shared<T>();
    channel->setChannel(index);
    channel->setEngineeringUnit(Output_EU::output_Fahrenheit);
    // Decided at compile time, so setSignal is not instantiated for frequency outputs, while
    // analog outputs and analog inputs both get the signal.
    if constexpr (!std::is_same_v<T, zeq::FrequencyOutputs>)
        channel->setSignal(Signal_Type::VDC_0to10);
    return channel;
}

template <typename T, size_t N>
void createChannels(std::array<std::shared_ptr<T>, N>& channels) {
    for (size_t i = 0; i < N; ++i) channels[i] = newChannel<T>(int16_t(i + 1));
}

}  // namespace

Profile::Profile()
    : ReportRows(ReportTable::MaskOverflow::Raise, QStringLiteral("profile")),
      m_meters(std::make_shared<zeq::Meters>()),
      m_pcbTemperature(std::make_shared<PCB_TemperatureInput>()),
      m_pcbOscillation(std::make_shared<cls_Grid>(QStringLiteral("PCBOscillation"),
                                                  QStringLiteral("PCBOscillation"))) {
    createChannels(m_frequencyOutputs);
    createChannels(m_analogOutputs);
    createChannels(m_analogInputs);
    // Day zero of the saved date's day count, held until a reader sets a real date.
    m_savedDate = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    // m_oldReportStyle starts as false, so this call gets past the equality test in
    // setOldReportStyle and builds the six rows. If the member started as true, the call would
    // return at once and leave the table empty.
    setOldReportStyle(true);
    // Comes last, so a new profile starts as unchanged whatever the steps above did.
    m_dirty = false;
}

Profile::~Profile() = default;

// Like the setters below, this marks the profile dirty without comparing values, so assigning the
// value already held counts as a change too.
void Profile::setZEQModelNumber(const QString& value) {
    m_zeqModelNumber = value;
    touch();
}
void Profile::setZEQSerialNumber(const QString& value) {
    m_zeqSerialNumber = value;
    touch();
}
void Profile::setOutputAverage(double value) {
    m_outputAverage = value;
    touch();
}
void Profile::setInputAverage(double value) {
    m_inputAverage = value;
    touch();
}
void Profile::setRTC(const QString& value) {
    m_rtc = value;
    touch();
}
void Profile::setTechName(const QString& value) {
    m_techName = value;
    touch();
}
void Profile::setCompanyName(const QString& value) {
    m_companyName = value;
    touch();
}
void Profile::setCheckSumOfAllValues(const QString& value) {
    m_checkSumOfAllValues = value;
    touch();
}
void Profile::setCarrierFrequency(int32_t value) {
    m_carrierFrequency = value;
    touch();
}
void Profile::setClockFrequency(int32_t value) {
    m_clockFrequency = value;
    touch();
}
void Profile::setLowFlowCutOff(double value) {
    m_lowFlowCutOff = value;
    touch();
}
void Profile::setPersistanceLow(int32_t value) {
    m_persistanceLow = value;
    touch();
}
void Profile::setPersistanceHi(int32_t value) {
    m_persistanceHi = value;
    touch();
}
void Profile::setInactivityTimeout(int32_t value) {
    m_inactivityTimeout = value;
    touch();
}

QString Profile::BusID() {
    // PadID works on the member itself, which is why this getter is not const. The stored text can
    // change here without the profile becoming dirty.
    return modGUID::PadID(m_busID);
}

void Profile::setBusID(const QString& value) {
    touch();
    m_busID = value;
    modGUID::PadID(m_busID);
}

void Profile::setGUID(const QString& value) {
    touch();
    // Only the upper limit is tested: a shorter or empty text is stored as it is.
    if (value.size() > 32) {
        Notifier::show(QStringLiteral("GUID must be 32 characters in length."));
        return;
    }
    m_guid = value;
}

std::shared_ptr<Meters> Profile::Meters() {
    // Callers going through here get a collection even after it was set to null. toString and
    // ReportMasks read m_meters directly instead: the first raises on null, the second leaves the
    // meter's bits out.
    if (!m_meters) m_meters = std::make_shared<zeq::Meters>();
    return m_meters;
}

std::shared_ptr<FrequencyOutputs> Profile::FrequencyOutputs(int16_t Index) {
    return channelAt(m_frequencyOutputs, Index);
}

void Profile::setFrequencyOutputs(int16_t Index,
                                  const std::shared_ptr<zeq::FrequencyOutputs>& object) {
    if (storeChannel(m_frequencyOutputs, Index, object)) touch();
}

std::shared_ptr<AnalogOutputs> Profile::AnalogOutputs(int16_t Index) {
    return channelAt(m_analogOutputs, Index);
}

void Profile::setAnalogOutputs(int16_t Index, const std::shared_ptr<zeq::AnalogOutputs>& object) {
    if (storeChannel(m_analogOutputs, Index, object)) touch();
}

std::shared_ptr<cls_AnalogInputs> Profile::AnalogInputs(int16_t Index) {
    return channelAt(m_analogInputs, Index);
}

void Profile::setAnalogInputs(int16_t Index, const std::shared_ptr<cls_AnalogInputs>& object) {
    if (storeChannel(m_analogInputs, Index, object)) touch();
}

std::shared_ptr<cls_Grid> Profile::PCBOscillation() {
    if (!m_pcbOscillation) m_pcbOscillation = std::make_shared<cls_Grid>();
    return m_pcbOscillation;
}

// The new profile starts in the old style with defined rows, so the style call either returns at
// once or grows the table to sixteen rows. Only the style is carried over: the ticks and masks of
// `current` are not copied, as the load has to supply them.
std::shared_ptr<Profile> Profile::LoadTargetFor(const Profile& current) {
    auto target = std::make_shared<Profile>();
    target->m_firmwareProgramChecksum = current.m_firmwareProgramChecksum;
    target->m_firmwareTableChecksum = current.m_firmwareTableChecksum;
    target->m_checkSumOfAllValues = current.m_checkSumOfAllValues;
    target->m_savedDate = current.m_savedDate;
    target->m_calData = current.m_calData;
    target->setOldReportStyle(current.m_oldReportStyle);
    return target;
}

// An unchanged style returns early, which keeps the rows and their settings. Otherwise the table's
// size, not `value`, decides between growing and shrinking, so the flag and the table must agree
// before the call. A table of one to five rows is left alone.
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
    // Reaches the meters held at this moment; one added later does not get the style from here.
    for (const std::shared_ptr<MeterInfo>& meter : *Meters()) meter->setOldReportStyle(value);
}

// The two sources are joined bit by bit: a profile mask of 1 and a meter mask of 4 give 5. Neither
// stored mask is changed.
QString Profile::ReportMasks(int16_t idxMeter) const {
    int32_t mask1 = ReportTable::bits(ReportMask1());
    int32_t mask2 = ReportTable::bits(ReportMask2());
    if (const std::shared_ptr<MeterInfo> meter = m_meters ? m_meters->find(idxMeter) : nullptr) {
        mask1 |= ReportTable::bits(meter->ReportMask1());
        mask2 |= ReportTable::bits(meter->ReportMask2());
    }
    return ReportTable::maskText(mask1, mask2);
}

void Profile::setReportMasksWithoutMeterBits(const QString& text) {
    // Takes in both masks whole, and the next two lines then remove the meter bits. With a mask of
    // 7 and meter row bits of 6, the profile keeps 1. Left in, those bits would show up in
    // ReportMasks for the other meters as well.
    setReportMasks(text);
    setReportMask1(ReportTable::bits(ReportMask1()) & ~MeterInfo::RowBits1());
    setReportMask2(ReportTable::bits(ReportMask2()) & ~MeterInfo::RowBits2());
}

void Profile::shareDeviceReportItems() {
    const int32_t mask1 = ReportTable::bits(ReportMask1());
    const int32_t mask2 = ReportTable::bits(ReportMask2());
    for (const std::shared_ptr<MeterInfo>& meter : *Meters()) {
        // Clears the meter's old device-level bits before adding the profile's. With row bits 6, a
        // meter mask of 7 and a profile mask of 8 give (7 & 6) | 8 = 14, so the old bit 1 is gone.
        meter->setReportMask1((ReportTable::bits(meter->ReportMask1()) & MeterInfo::RowBits1()) |
                              mask1);
        meter->setReportMask2((ReportTable::bits(meter->ReportMask2()) & MeterInfo::RowBits2()) |
                              mask2);
    }
}

udtCalData Profile::CalData(int16_t index) const {
    if (index < 0 || index > kLastCalData) return {};
    // Returns a copy, so a changed record has to go back through CalDataSet.
    return m_calData[size_t(index)];
}

// Does not mark the profile dirty.
void Profile::CalDataSet(int32_t index, const udtCalData& uData) {
    if (index < 0 || index > kLastCalData) return;
    m_calData[size_t(index)] = uData;
}

QString Profile::CalDataReport(int16_t index) const {
    const auto report = [](const udtCalData& r) {
        return r.FieldTags.Report + r.DataPoints.Report;
    };
    if (index >= 0 && index <= kLastCalData) return report(m_calData[size_t(index)]);
    QString all;
    for (const udtCalData& r : m_calData) all += report(r) + QStringLiteral("\r\n");
    return all;
}

QString Profile::CheckSum_4Digit(const QString& sString) {
    // "AAAA" sums to 4 * 65 = 260, hexadecimal 104, which is padded to "0104".
    return modGUID::HexEvenDigits(ansiSum(sString));
}

QString Profile::CheckSum_2Digit(const QString& sString) {
    // The same "AAAA" leaves 260 % 256 = 4 here, giving "04".
    return modGUID::HexEvenDigits(ansiSum(sString) % 256);
}

QString Profile::HexPadded_0(int32_t iNumber) {
    return modGUID::HexEvenDigits(iNumber);
}

QString Profile::toString() {
    // Checked before anything is appended, because both are dereferenced below. The channels need
    // no such check: their accessors create a missing one.
    if (!m_meters || !m_pcbTemperature) throw VbError::objectNotSet();
    const auto number = [](double v) { return ValueText::fromDouble(v); };
    const auto decimal = [](qint64 v) { return ValueText::fromInt(v); };
    // The builder is a member reused by each call, so text from the previous fingerprint must go
    // first.
    m_builder.Clear();
    // The values follow one another without separators, and the order is fixed: moving, adding or
    // dropping one changes the checksum of an otherwise unchanged profile.
    m_builder.Append(m_guid + m_zeqModelNumber + m_zeqSerialNumber + m_rtc);
    m_builder.Append(number(m_outputAverage) + number(m_inputAverage) + m_busID);
    m_builder.Append(decimal(int32_t(m_powerUpMode)) + decimal(m_carrierFrequency) +
                     decimal(m_clockFrequency));
    // One digit per row, so the old style adds six digits and the new style sixteen; a change of
    // style alone therefore changes the fingerprint.
    for (const udtReportItem& row : m_report.rows()) {
        m_builder.Append(row.Enabled ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // Takes in the masks of the first meter only, joined with the profile's.
    m_builder.Append(ReportMasks(1));
    m_builder.Append(number(m_standardTemperature) + number(m_standardPressure) +
                     number(m_lowFlowCutOff));
    m_builder.Append(decimal(m_persistanceLow) + decimal(m_persistanceHi) +
                     decimal(m_inactivityTimeout));
    for (int16_t i = 1; i <= 4; ++i) m_builder.Append(AnalogOutputs(i)->toString());
    for (int16_t i = 1; i <= 2; ++i) m_builder.Append(FrequencyOutputs(i)->toString());
    for (int16_t i = 1; i <= 3; ++i) m_builder.Append(AnalogInputs(i)->toString());
    m_builder.Append(m_pcbTemperature->toStringDelimited(QStringLiteral(":"), QString()));
    for (const std::shared_ptr<MeterInfo>& meter : *m_meters) m_builder.Append(meter->toString());
    for (const KestrixRows* rows : {&m_kestrixDisplay, &m_kestrixReport}) {
        // Each row count precedes its rows, so moving a row from the display list to the report
        // list changes the text even though the rows read the same in sequence.
        m_builder.Append(decimal(rows->Count()));
        for (int16_t i = 0; i < rows->Count(); ++i) m_builder.Append(rows->Get(i));
    }
    return m_builder.Value();
}

QString Profile::comparisonText() {
    // Must run first: it raises when there is no meter collection, which the loop below
    // dereferences without a check.
    QString text = toString();
    for (const std::shared_ptr<MeterInfo>& meter : *m_meters) {
        const cls_Linearization& lin = *meter->Linearization();
        text += meter->Fluid()->toString() + lin.GenericGrid()->toString() +
                ValueText::fromInt(lin.CFactor()->Count());
    }
    return text + PCBOscillation()->toString();
}

bool Profile::isSameAs(Profile* objProfile) {
    if (!objProfile) return false;
    // The serial number is compared on its own although the fingerprint holds it, because joined
    // fields can hide a difference: model "A" with serial "12" and model "A1" with serial "2" both
    // give "A12". The costly texts are built only when the three short fields match.
    return CompanyName() == objProfile->CompanyName() && TechName() == objProfile->TechName() &&
           ZEQSerialNumber() == objProfile->ZEQSerialNumber() &&
           comparisonText() == objProfile->comparisonText();
}

std::optional<QString> Profile::renderParameter(ProfileParameterID iPID,
                                                const QString& sMeterIDinZEQ) {
    QString text;
    if (!trapErrors(QStringLiteral("Profile:get ParameterID"),
                    [&] { text = ProfileCodec::get(*this, iPID, sMeterIDinZEQ); })) {
        // No value means the rendering failed, which keeps it apart from a parameter whose text is
        // really empty.
        return std::nullopt;
    }
    return text;
}

QString Profile::ParameterID(ProfileParameterID iPID, const QString& sMeterIDinZEQ) {
    // Here a failure and an empty value look the same to the caller; ParameterIDNext uses
    // renderParameter directly to tell them apart.
    return renderParameter(iPID, sMeterIDinZEQ).value_or(QString());
}

bool Profile::setParameterID(ProfileParameterID iPID, const QString& sMeterIDinZEQ,
                             const QString& value) {
    return trapErrors(QStringLiteral("Profile:let ParameterID"),
                      [&] { ProfileCodec::let(*this, iPID, sMeterIDinZEQ, value); });
}

std::optional<QString> Profile::ParameterIDNext(ProfileParameterID& iPID,
                                                const QString& sMeterIDinZEQ) {
    int32_t next = 0;
    if (!trapErrors(QStringLiteral("Profile:get ParameterIDNext"),
                    [&] { next = WriteOrder::next(*this, int32_t(iPID), sMeterIDinZEQ); })) {
        return std::nullopt;
    }
    // With `next` at 0 or -1 this still holds a value, an empty text, so the end of the order is
    // not mistaken for a failure.
    std::optional<QString> text =
        next > 0 ? renderParameter(ProfileParameterID(next), sMeterIDinZEQ) : QString();
    // Moves on only after the text was obtained, so a failed step leaves the caller at the id it
    // last wrote. After the last meter's 254 the id becomes 255 with the checksum text; the call
    // after that sets -1 with an empty text.
    if (text) iPID = ProfileParameterID(next);
    return text;
}

}  // namespace zeq
