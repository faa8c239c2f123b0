/*
 * Converts between the text exchanged under numeric parameter ids and the settings, report rows
 * and tables of a profile and its meters. Reading and writing go through the same routing helpers:
 * table counts, then table entries under the id one higher, then profile-wide settings, then the
 * chosen meter's fields. Reading looks the meter up first, while writing handles profile-wide ids
 * before it needs one. Tables keep a cursor between calls, so a count has to be read or written
 * before its entries. Ids that nothing claims read as empty text and are dropped when written.
 */
#include "profile/ProfileCodec.h"

#include "common/ValueText.h"
#include "common/VbError.h"
#include "common/XmlWriter.h"
#include "profile/AnalogOutputs.h"
#include "profile/FrequencyOutputs.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/PCB_TemperatureInput.h"
#include "profile/Profile.h"
#include "profile/cls_AnalogInputs.h"
#include "profile/cls_Fluid.h"
#include "profile/cls_Linearization.h"
#include "profile/cls_TemperatureInput.h"

namespace zeq {

namespace {

using P = ProfileParameterID;

// Turns a null pointer into the object-not-set error at the point of use. The returned reference
// does not keep the object alive, so it holds only while a shared_ptr elsewhere still owns it.
template <typename T>
T& need(const std::shared_ptr<T>& object) {
    if (!object) throw VbError::objectNotSet();
    return *object;
}

QString flagText(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
QString number(double value) {
    return ValueText::fromDouble(value);
}
// The cast to qint64 lets enumerations and integers of different widths share one conversion.
template <typename E>
QString decimal(E value) {
    return ValueText::fromInt(qint64(value));
}

// Unit, signal and type codes start at 1: a lower value is stored as 1.
int32_t atLeastOne(const QString& value) {
    // The test is made on the double, before any conversion to an integer, so 0.6 gives 1 because
    // it is below 1 and not because it was rounded.
    return ValueText::toDouble(value) < 1 ? 1 : ValueText::toInt32(value);
}
template <typename E>
E code(const QString& value) {
    // Bounds the lower end alone; a number above the last enumerator is cast as it comes.
    return E(atLeastOne(value));
}

// Row of a meter's report table switched by a report-flag id (16 to 45), or -1.
int16_t meterRowOfFlag(int32_t id) {
    // Ids 16 to 23 map straight to rows 0 to 7. The ids 24 to 27, 33 and 46 get -1 here because
    // they belong to the profile's own table, see profileRowOf.
    if (id >= 16 && id <= 23) return int16_t(id - 16);
    switch (id) {
        case 28:
            return 8;
        case 29:
            return 9;
        // The order is crossed here: 30 is row 11 and 31 is row 10, so these cases cannot be
        // folded into a subtraction.
        case 30:
            return 11;
        case 31:
            return 10;
        case 32:
            return 12;
        default:
            break;
    }
    // The last run is shifted by 21: id 34 is row 13 and id 45 is row 24.
    if (id >= 34 && id <= 45) return int16_t(id - 21);
    return -1;
}

// Row of a meter's report table of a status id, or -1.
int16_t meterRowOfStatus(int32_t id) {
    // These two also run against the id order and have no report flag of their own, so they are
    // settled before the general rule.
    if (id == 349) return 26;
    if (id == 350) return 25;
    // A status id is its flag id plus 300: 330 becomes 30, which is row 11. Statuses of profile
    // rows, such as 324 or 333, come out as -1 through the same mapping.
    return id >= 316 && id <= 345 ? meterRowOfFlag(id - 300) : -1;
}

// Row of the profile's report table of a report-flag id or status id, or -1.
int16_t profileRowOf(const Profile& p, int32_t id) {
    // Folds a status id onto its flag id, so 324 and 24 both lead to row 0. Callers look at the
    // original id to decide between the row's value and its tick.
    const int32_t flag = id > 300 ? id - 300 : id;
    if (flag >= 24 && flag <= 27) return int16_t(flag - 24);
    // The row depends on the report style in force at the time of the call. Writing id 47 switches
    // the style, so a row number must be worked out for each access and not kept.
    if (flag == 33) return p.OldReportStyle() ? 4 : 6;
    if (flag == 46) return p.OldReportStyle() ? 5 : 7;
    // Analog outputs 3 and 4 have rows only in the new style.
    if ((id == 347 || id == 348) && !p.OldReportStyle()) return int16_t(id - 343);
    return -1;
}

DeviceTable kestrixTable(KestrixRows& rows) {
    // The closures copy this pointer, not the rows, so the cursor and entries they change are
    // those of the caller's object. The returned table must not outlive it.
    KestrixRows* r = &rows;
    return {[r] { return int32_t(r->Count()); },
            [r] { return r->sendCursor(); },
            [r](int16_t i) { r->setSendCursor(i); },
            [r] { r->emptyForReceive(); },
            [r] { return r->nextMessage(QStringLiteral(":")); },
            [r](const QString& v) { return r->loadMessage(v); },
            {}};
}

// Maps a count id to its table in the meter. The id of the entries is one higher and gives nothing
// here, which is how callers know to try again with the id less one.
std::optional<DeviceTable> meterTableFor(MeterInfo& m, int32_t countId) {
    // Both parts are demanded before the switch, so a meter lacking either raises the error for
    // every id, even for 130, which uses neither.
    cls_Linearization& lin = need(m.Linearization());
    cls_Fluid& fluid = need(m.Fluid());
    switch (countId) {
        case 61:
            return DeviceTable::of(lin.RotorSum());
        case 63:
            return DeviceTable::of(lin.FreqRatio());
        case 67:
            return DeviceTable::of(lin.CFactor());
        case 70:
            return DeviceTable::of(lin.Pressure());
        case 73:
            return DeviceTable::of(lin.PressureDiff());
        case 75:
            return DeviceTable::of(lin.GenericGrid());
        case 81:
            return DeviceTable::of(fluid.Viscosity());
        case 83:
            return DeviceTable::of(fluid.SpecificGravity());
        case 85:
            return DeviceTable::of(fluid.ViscosityCoEfficient());
        case 88:
            return DeviceTable::of(fluid.CompressabilityConstantA());
        case 90:
            return DeviceTable::of(fluid.CompressabilityConstantB());
        case 92:
            return DeviceTable::of(fluid.CompressabilityConstantC());
        case 94:
            return DeviceTable::of(fluid.CompressabilityConstantD());
        case 100:
            return DeviceTable::of(fluid.PressureCorrectionCoefficient());
        case 130:
            return DeviceTable::of(m.TemperatureInput());
        default:
            return std::nullopt;
    }
}

// Raises the object-not-set error before a table is built around a missing object.
template <typename T>
std::optional<DeviceTable> checked(const std::shared_ptr<T>& table) {
    need(table);
    return DeviceTable::of(table);
}

std::optional<DeviceTable> deviceTableFor(Profile& p, int32_t countId) {
    // Analog outputs lie in blocks of eight ids from 160. For 180 the offset is 20 % 8 = 4 and the
    // output is 20 / 8 + 1 = 3, so it is the calibration table of output 3; 186 has offset 2 and
    // is the points table of output 4.
    if (countId >= 162 && countId <= 188) {
        const int32_t offset = (countId - 160) % 8;
        const auto output = p.AnalogOutputs(int16_t((countId - 160) / 8 + 1));
        if (offset == 2) return checked(output);
        // Offsets 3 and 5 are the entries of the two tables. They must give nothing here so that
        // the caller finds the table through the id before them.
        if (offset != 4) return std::nullopt;
        need(output);
        return DeviceTable::calibrationOf(output);
    }
    switch (countId) {
        case 113:
            return checked(p.PCBTemperatureInput());
        case 115:
            return DeviceTable::of(p.PCBOscillation());
        case 193:
            return checked(p.FrequencyOutputs(1));
        case 201:
            return checked(p.FrequencyOutputs(2));
        case 210:
            return checked(p.AnalogInputs(1));
        case 218:
            return checked(p.AnalogInputs(2));
        case 222:
            return checked(p.AnalogInputs(3));
        default:
            return std::nullopt;
    }
}

// Reading the count starts a new pass: the cursor goes to 1 and later reads of the entry id take
// one entry each. The wrapper is passed by value and built anew for each call, so the position has
// to live in the object behind it.
QString pointsText(DeviceTable table) {
    const QString text = decimal(table.count());
    table.setCursor(1);
    return text;
}

void loadPoints(DeviceTable table, const QString& value) {
    // The old entries go first and the cursor is set last, so that the announced number stands
    // whatever clearing does to the cursor.
    table.clear();
    table.setCursor(ValueText::toInt16(value));
}

// Used for the accumulation settings, whose text comes from ValueText, unlike the report flags,
// which are written as 1 and 0.
QString words(bool on) {
    return ValueText::fromBool(on);
}

// Analog output n's setting at `offset` of its block of ids (0 signal, 1 unit, 6 accumulation).
int16_t analogOutputOf(int32_t id) {
    // Id 174 is 14 past the start: 14 / 8 + 1 makes it output 2, and its block offset of 6 makes
    // it that output's accumulation.
    return int16_t((id - 160) / 8 + 1);
}
int32_t blockOffset(int32_t id) {
    return (id - 160) % 8;
}
bool isAnalogOutputSetting(int32_t id) {
    const int32_t offset = blockOffset(id);
    // The range test is needed because offsets repeat outside the blocks: 192 also has offset 0,
    // yet it is the unit of a frequency output.
    return id >= 160 && id <= 190 && (offset == 0 || offset == 1 || offset == 6);
}
int16_t frequencyOutputOf(int32_t id) {
    // Meant for ids already picked by a case label: 192 and 195 belong to output 1, 200 and 203 to
    // output 2.
    return id < 200 ? 1 : 2;
}
int16_t analogInputOf(int32_t id) {
    // The three inputs are not evenly spaced, starting at 208, 216 and 220, so the number is
    // chosen by thresholds and not by division.
    return id < 216 ? 1 : (id < 220 ? 2 : 3);
}

// The mask text of the profile's masks OR those of one meter.
QString maskTextWith(const Profile& p, const MeterInfo& m) {
    return ReportTable::maskText(
        ReportTable::bits(p.ReportMask1()) | ReportTable::bits(m.ReportMask1()),
        ReportTable::bits(p.ReportMask2()) | ReportTable::bits(m.ReportMask2()));
}

void loadComment(MeterInfo& m, const QString& value) {
    // Splits at the first colon, so the comment itself may contain more of them: "3:Inlet: north"
    // stores "Inlet: north" as comment 3. Text without a colon is ignored.
    const qsizetype colon = value.indexOf(u':');
    if (colon < 0) return;
    m.setComment(ValueText::toInt16(value.left(colon)), value.mid(colon + 1));
}

// Gives the text of one meter field, or nothing for an id it has no field for, which get turns
// into empty text.
std::optional<QString> meterText(MeterInfo& m, int32_t id) {
    if (const int16_t row = meterRowOfFlag(id); row >= 0)
        return flagText(m.ReportItem(row).Enabled);
    if (const int16_t row = meterRowOfStatus(id); row >= 0) return m.ReportItem(row).Value;
    // Demanded after the report rows are answered, so rows stay readable on a meter without these
    // parts, while even the model number below is not.
    cls_Linearization& lin = need(m.Linearization());
    cls_Fluid& fluid = need(m.Fluid());
    switch (id) {
        case 10:
            return m.ModelNumber();
        case 11:
            return m.SerialNumber();
        // Reading this id has a side effect: the meter's comment index goes back to 0. A caller in
        // the middle of reading comments under 13 disturbs its place by asking for 12.
        case 12: {
            const QString text = m.IDinZEQ();
            m.setComment_Index(0);
            return text;
        }
        case 13:
            return m.rs485Comment();
        case 14:
            return decimal(m.MeterType());
        case 48:
            return flagText(lin.DualRotor());
        case 49:
            return decimal(lin.Method());
        case 50:
            return decimal(lin.MethodEU());
        case 51:
            return number(lin.Alpha());
        case 52:
            return decimal(lin.AlphaEU());
        case 55:
            return number(need(lin.RotorA()).MinHz());
        case 56:
            return number(need(lin.RotorA()).MaxHz());
        case 59:
            return number(need(lin.RotorB()).MinHz());
        case 60:
            return number(need(lin.RotorB()).MaxHz());
        // The error settings 65 and 77 to 79 are kept on the same object as the table counted
        // under 63, not on the linearization itself.
        case 65:
            return number(need(lin.FreqRatio()).ErrorRange());
        case 66:
            return number(lin.ReferenceTemperature());
        case 69:
            return decimal(need(lin.Pressure()).EngineeringUnit());
        case 72:
            return decimal(need(lin.PressureDiff()).EngineeringUnit());
        case 77:
            return number(need(lin.FreqRatio()).ErrorTimer());
        case 78:
            return number(need(lin.FreqRatio()).ErrorOutputFreq());
        case 79:
            return number(need(lin.FreqRatio()).ErrorDisplayPercent());
        case 80:
            return fluid.Name();
        case 87:
            return number(fluid.UnivGasConstant());
        case 96:
            return number(fluid.ThroatDiameter());
        case 97:
            return number(fluid.UpStreamDiameter());
        case 98:
            return number(fluid.PressureCoefficient());
        case 99:
            return number(fluid.ReferencePressure());
        case 128:
            return decimal(need(m.TemperatureInput()).InputType());
        case 129:
            return decimal(need(m.TemperatureInput()).EngineeringUnit());
        default:
            return std::nullopt;
    }
}

// Ids whose let converts the value before the meter is looked up.
bool convertsFirst(int32_t id) {
    return id == 49 || id == 50 || id == 52 || id == 128 || id == 129;
}

// Whether the value of `id` is kept in the selected meter rather than in the profile: the
// meter's report rows and statuses, identity, report mask, linearization, fluid and temperature
// input. Not the rule of the meter id on a write-all's frames (WriteStream::carriesMeterId),
// which follows how the device addresses ids: it takes the meter's 96 to 101 under "00".
bool isStoredInMeter(int32_t id) {
    // A false answer ends the matter for both directions: get returns empty text and let drops the
    // value. The tests below compare ranges, so they rely on the numeric order of the enumerators.
    if (meterRowOfFlag(id) >= 0 || meterRowOfStatus(id) >= 0) return true;
    const P pid = P(id);
    if (pid >= P::pid_Meter_Model_Number && pid <= P::pid_Meter_Type) return true;
    if (pid >= P::pid_Report_Mask && pid <= P::pid_PressureCorrectionCoefficient_XY) {
        // The rotor tables are not kept.
        return pid != P::pid_Lin_Rotor_A_Points && pid != P::pid_Lin_Rotor_A_XY &&
               pid != P::pid_Lin_Rotor_B_Points && pid != P::pid_Lin_Rotor_B_XY;
    }
    return pid >= P::pid_Temperature_Type && pid <= P::pid_Temperature_XY;
}

// The argument bounded is filled for the ids named in convertsFirst and is 0 for the others. A new
// case that uses it must be added there too, or 0 is stored whatever the text says.
void setMeterValue(Profile& p, MeterInfo& m, int32_t id, const QString& value, int32_t bounded) {
    if (const int16_t row = meterRowOfFlag(id); row >= 0) {
        m.ReportItemSetEnabled(row, ValueText::toBool(value));
        return;
    }
    if (const int16_t row = meterRowOfStatus(id); row >= 0) {
        m.ReportItemSetValue(row, value);
        return;
    }
    cls_Linearization& lin = need(m.Linearization());
    cls_Fluid& fluid = need(m.Fluid());
    // A closure, so that the text is parsed only in the cases that want a number; names and serial
    // numbers never pass through the conversion.
    const auto real = [&value] { return ValueText::toDouble(value); };
    switch (id) {
        case 10:
            m.setModelNumber(value);
            break;
        case 11:
            m.setSerialNumber(value);
            break;
        case 12:
            // The value FF leaves the present id unchanged. The comparison is exact, so lower-case
            // ff would be stored.
            if (value != QStringLiteral("FF")) m.setIDinZEQ(value);
            break;
        case 13:
            loadComment(m, value);
            break;
        case 14:
            m.setMeterType(ValueText::toInt16(value));
            break;
        case 47: {
            // Writing a meter's masks changes the profile as well: both are put in the new style
            // before either receives its masks.
            p.setOldReportStyle(false);
            // A meter added after the switch (a later meter of a read-all) is switched with it.
            m.setOldReportStyle(false);
            QString masks = value;
            // One closing colon is removed, so "12:34:" is passed on as "12:34"; text without one
            // goes through unchanged.
            if (masks.endsWith(u':')) masks.chop(1);
            // Must come before the profile's masks are set, since those are taken from what the
            // meter reads back and not from the received text.
            m.setReportMasks(masks);
            // The profile takes every bit no meter row stands for, as the document and history
            // readers give it: the rows of checksums, analog in 3 and the UUT values (mask-2
            // bits 15 to 20) are the profile's too, and come back ticked.
            p.setReportMasksWithoutMeterBits(m.ReportMasks());
            break;
        }
        case 48:
            lin.setDualRotor(ValueText::toBool(value));
            break;
        case 49:
            lin.setMethod(Linearization_Method(bounded));
            break;
        case 50:
            lin.setMethodEU(Linearization_Method_EU(bounded));
            break;
        case 51:
            lin.setAlpha(real());
            break;
        case 52:
            lin.setAlphaEU(Temperature_EU(bounded));
            break;
        case 55:
            need(lin.RotorA()).setMinHz(real());
            break;
        case 56:
            need(lin.RotorA()).setMaxHz(real());
            break;
        case 59:
            need(lin.RotorB()).setMinHz(real());
            break;
        case 60:
            need(lin.RotorB()).setMaxHz(real());
            break;
        case 65:
            need(lin.FreqRatio()).setErrorRange(real());
            break;
        case 66:
            lin.setReferenceTemperature(real());
            break;
        case 69:
            need(lin.Pressure()).setEngineeringUnit(Temperature_EU(ValueText::toInt32(value)));
            break;
        case 72:
            need(lin.PressureDiff()).setEngineeringUnit(Temperature_EU(ValueText::toInt32(value)));
            break;
        case 77:
            need(lin.FreqRatio()).setErrorTimer(real());
            break;
        case 78:
            need(lin.FreqRatio()).setErrorOutputFreq(real());
            break;
        case 79:
            need(lin.FreqRatio()).setErrorDisplayPercent(real());
            break;
        case 80:
            fluid.setName(value);
            break;
        case 87:
            fluid.setUnivGasConstant(real());
            break;
        case 96:
            fluid.setThroatDiameter(real());
            break;
        case 97:
            fluid.setUpStreamDiameter(real());
            break;
        case 98:
            fluid.setPressureCoefficient(real());
            break;
        case 99:
            fluid.setReferencePressure(real());
            break;
        case 128:
            need(m.TemperatureInput()).setInputType(Temperature_Type(bounded));
            break;
        case 129:
            need(m.TemperatureInput()).setEngineeringUnit(Temperature_EU(bounded));
            break;
        // Ids counted as the meter's but without a case here are dropped without an error.
        default:
            break;
    }
}

}  // namespace

// Gives the text of a profile-wide setting. An empty result is not a failure: it tells get to go
// on to the masks and the meter.
std::optional<QString> ProfileCodec::deviceText(Profile& p, int32_t id) {
    if (const int16_t row = profileRowOf(p, id); row >= 0) {
        // Both kinds of id lead to the same row; those above 300 read its value, the others
        // whether it is ticked.
        return id > 300 ? p.ReportItem(row).Value : flagText(p.ReportItem(row).Enabled);
    }
    if (isAnalogOutputSetting(id)) {
        AnalogOutputs& out = need(p.AnalogOutputs(analogOutputOf(id)));
        const int32_t offset = blockOffset(id);
        if (offset == 0) return decimal(out.Signal());
        if (offset == 1) return decimal(out.EngineeringUnit());
        // Offset 6 is what remains, as isAnalogOutputSetting admits no offsets but 0, 1 and 6.
        return words(out.SetAccumulation());
    }
    switch (id) {
        case 1:
            return p.m_guid;
        case 2:
            return p.m_zeqModelNumber;
        case 3:
            return p.m_zeqSerialNumber;
        case 4:
            return number(p.m_outputAverage);
        case 5:
            return p.m_busID;
        case 6:
            return decimal(p.m_powerUpMode);
        case 7:
            return decimal(p.m_carrierFrequency);
        case 8:
            return decimal(p.m_clockFrequency);
        case 9:
            return p.m_revision;
        case 112:
            return decimal(need(p.PCBTemperatureInput()).EngineeringUnit());
        case 192:
        case 200:
            return decimal(need(p.FrequencyOutputs(frequencyOutputOf(id))).EngineeringUnit());
        case 195:
        case 203:
            return words(need(p.FrequencyOutputs(frequencyOutputOf(id))).SetAccumulation());
        case 208:
        case 216:
        case 220:
            return decimal(need(p.AnalogInputs(analogInputOf(id))).Signal());
        case 209:
        case 217:
        case 221:
            return decimal(need(p.AnalogInputs(analogInputOf(id))).EngineeringUnit());
        case 226:
            return number(p.m_standardTemperature);
        case 227:
            return number(p.m_standardPressure);
        case 228:
            return number(p.m_inputAverage);
        case 229:
            return p.m_rtc;
        case 230:
            return number(p.m_lowFlowCutOff);
        case 233:
            return decimal(p.m_persistanceLow);
        case 234:
            return decimal(p.m_persistanceHi);
        case 235:
            return decimal(p.m_inactivityTimeout);
        case 255:
            return p.m_checkSumOfAllValues;
        default:
            return std::nullopt;
    }
}

// Stores a profile-wide setting and returns whether the id was one. On true, let stops without
// needing a meter; on false nothing has been changed and the id may still be a meter's.
bool ProfileCodec::setDeviceValue(Profile& p, int32_t id, const QString& meterId,
                                  const QString& value) {
    // The meter found is not used. What counts is that the lookup can fail, for instance when the
    // profile has no meter collection, and then the value is not stored.
    if (id == 333) ProfileCodec::selectMeter(p, meterId);  // asked for, and the let goes on
    if (const int16_t row = profileRowOf(p, id); row >= 0) {
        if (id > 300) {
            p.ReportItemSetValue(row, value);
        } else {
            p.ReportItemSetEnabledOnly(row, ValueText::toBool(value));
        }
        return true;
    }
    if (isAnalogOutputSetting(id)) {
        AnalogOutputs& out = need(p.AnalogOutputs(analogOutputOf(id)));
        const int32_t offset = blockOffset(id);
        // At most one of the three applies. Signal and unit codes below 1 are raised to 1 on the
        // way in.
        if (offset == 0) out.setSignal(code<Signal_Type>(value));
        if (offset == 1) out.setEngineeringUnit(code<Output_EU>(value));
        if (offset == 6) out.setSetAccumulation(ValueText::toBool(value));
        return true;
    }
    switch (id) {
        case 1:
            p.m_guid = value;
            break;
        case 2:
            p.m_zeqModelNumber = value;
            break;
        case 3:
            p.m_zeqSerialNumber = value;
            break;
        case 4:
            p.m_outputAverage = ValueText::toDouble(value);
            break;
        case 5:
            p.m_busID = value;
            break;
        case 6: {
            // The limits are tested before rounding: 1.6 becomes mode 2, but 2.4 is above 2 and
            // falls back to 1 although it would round to 2.
            const double mode = ValueText::toDouble(value);
            p.m_powerUpMode =
                PowerUpMode_Type(mode < 1 || mode > 2 ? 1 : ValueText::roundToInt32(mode));
            break;
        }
        case 7:
            p.m_carrierFrequency = ValueText::toInt32(value);
            break;
        case 8:
            p.m_clockFrequency = ValueText::toInt32(value);
            break;
        case 9:
            p.m_revision = value;
            break;
        case 112:
            need(p.PCBTemperatureInput()).setEngineeringUnit(code<Temperature_EU>(value));
            break;
        case 192:
        case 200:
            need(p.FrequencyOutputs(frequencyOutputOf(id)))
                .setEngineeringUnit(code<Output_EU>(value));
            break;
        case 195:
        case 203:
            need(p.FrequencyOutputs(frequencyOutputOf(id)))
                .setSetAccumulation(ValueText::toBool(value));
            break;
        case 208:
        case 216:
        case 220:
            need(p.AnalogInputs(analogInputOf(id))).setSignal(code<Signal_Type>(value));
            break;
        case 209:
        case 217:
        case 221:
            need(p.AnalogInputs(analogInputOf(id))).setEngineeringUnit(code<Output_EU>(value));
            break;
        case 226:
            p.m_standardTemperature = ValueText::toDouble(value);
            break;
        case 227:
            p.m_standardPressure = ValueText::toDouble(value);
            break;
        case 228:
            p.m_inputAverage = ValueText::toDouble(value);
            break;
        case 229:
            p.m_rtc = value;
            break;
        case 230:
            p.m_lowFlowCutOff = ValueText::toDouble(value);
            break;
        case 233:
            p.m_persistanceLow = ValueText::toInt32(value);
            break;
        case 234:
            p.m_persistanceHi = ValueText::toInt32(value);
            break;
        case 235:
            p.m_inactivityTimeout = ValueText::toInt32(value);
            break;
        case 255:
            p.m_checkSumOfAllValues = value;
            break;
        // Nothing was stored, so let goes on to ask whether the id belongs to a meter.
        default:
            return false;
    }
    return true;
}

bool ProfileCodec::isMeterTable(int32_t countId) {
    // A coarse range that also covers plain settings such as 65 or 80; meterTableFor sorts out
    // which ids really count a table. What matters here is that a meter is required before asking.
    return (countId >= 61 && countId <= 100) || countId == 130;
}

std::shared_ptr<MeterInfo> ProfileCodec::selectMeter(const Profile& p, const QString& meterId) {
    const Meters& meters = need(p.mvarMeters());
    // An exact key wins, so a meter really stored under 00 is found as itself. Without one, 00
    // stands for the first meter; other ids are passed to Item by key.
    if (std::shared_ptr<MeterInfo> keyed = meters.find(meterId)) return keyed;
    return meterId == QStringLiteral("00") ? meters.Item(1) : meters.Item(meterId);
}

// Routes a count id to its table. The meter may be null for profile-wide ids, but an id in the
// range of isMeterTable raises the object-not-set error without one.
std::optional<DeviceTable> ProfileCodec::tableFor(Profile& p, int32_t countId,
                                                  const std::shared_ptr<MeterInfo>& meter) {
    if (isMeterTable(countId)) return meterTableFor(need(meter), countId);
    // The two display and report row sets are members of the profile itself, so they are wrapped
    // by reference and have no null case.
    if (countId == 224) return kestrixTable(p.m_kestrixDisplay);
    if (countId == 231) return kestrixTable(p.m_kestrixReport);
    return deviceTableFor(p, countId);
}

QString ProfileCodec::get(Profile& p, ProfileParameterID pid, const QString& meterId) {
    // The meter is looked up whatever the id, so a failing lookup stops even the reading of a
    // profile-wide setting.
    const std::shared_ptr<MeterInfo> meter = selectMeter(p, meterId);
    const int32_t id = int32_t(pid);
    // Id 63 matches here and returns the count; id 64 finds no table of its own, matches 63 on the
    // next line and returns the next entry, moving on with each call.
    if (std::optional<DeviceTable> table = tableFor(p, id, meter)) return pointsText(*table);
    if (std::optional<DeviceTable> table = tableFor(p, id - 1, meter)) return table->next();
    if (std::optional<QString> text = deviceText(p, id)) return *text;
    // Handled apart from the meter's other fields because the answer joins the masks of profile
    // and meter.
    if (id == 47) return maskTextWith(p, need(meter));
    if (!isStoredInMeter(id)) return {};
    return meterText(need(meter), id).value_or(QString());
}

// Stores one received value. It may change tables, the profile or the chosen meter, and it raises
// an error for text that a document cannot hold.
void ProfileCodec::let(Profile& p, ProfileParameterID pid, const QString& meterId,
                       const QString& value) {
    const int32_t id = int32_t(pid);
    // Taken, such a value would make every document the profile is written to unreadable.
    if (const qsizetype at = XmlWriter::unwritable(value); at >= 0) {
        // Noted before the throw, so the profile keeps a record of which parameter of which meter
        // was left out even if the caller catches the error and carries on.
        p.m_valuesLeftOut.append({pid, meterId});
        throw VbError::service(
            QStringLiteral("Parameter %1 of meter %2 came with the control character 0x%3, which "
                           "no document can hold: the value was not taken.")
                .arg(id)
                .arg(meterId)
                .arg(uint(value[at].unicode()), 2, 16, QLatin1Char('0')));
    }
    // Both the id and the one before it are tested, since tableFor is about to be called for each
    // with a null meter. Ids 61 to 101, 130 and 131 therefore wait until the meter is known.
    if (!ProfileCodec::isMeterTable(id) && !ProfileCodec::isMeterTable(id - 1)) {
        if (std::optional<DeviceTable> table = tableFor(p, id, nullptr))
            return loadPoints(*table, value);
        if (std::optional<DeviceTable> table = tableFor(p, id - 1, nullptr)) {
            table->load(value);
            return;
        }
    }
    // Profile-wide settings are finished here without a meter lookup, and ids that belong to
    // neither side are dropped without an error.
    if (setDeviceValue(p, id, meterId, value) || !isStoredInMeter(id)) return;
    // Done before the lookup, so if both the conversion and the lookup would fail, the
    // conversion's error is the one raised. For other ids the 0 is a filler that setMeterValue
    // does not read.
    const int32_t bounded = convertsFirst(id) ? atLeastOne(value) : 0;
    // This pointer shares ownership for the rest of the call, which keeps the reference taken from
    // it valid while tables and fields are changed.
    const std::shared_ptr<MeterInfo> meter = selectMeter(p, meterId);
    MeterInfo& m = need(meter);
    // Writing the count empties the meter's table and sets its cursor; the entries then arrive one
    // per call under the next id, so sending the count again discards what was loaded.
    if (std::optional<DeviceTable> table = tableFor(p, id, meter)) return loadPoints(*table, value);
    if (std::optional<DeviceTable> table = tableFor(p, id - 1, meter)) {
        table->load(value);
        return;
    }
    setMeterValue(p, m, id, value, bounded);
}

}  // namespace zeq
