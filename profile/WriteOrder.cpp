/*
 * Works out which parameter id goes to the device after the one just written. The sources are the
 * meter's comment lines, a map of tables whose row id repeats while rows remain, and a list of
 * fixed steps; next() asks them in that order for a single meter. step() covers the whole profile:
 * it takes the following id and value from Profile, moves on to the next meter at the end of one,
 * and swaps two ids for later meters. No progress is kept here. It lives in the caller's position
 * and in the table and comment cursors, so each item must be rendered before the next step is
 * asked for.
 */
#include "profile/WriteOrder.h"

#include <map>

#include "common/VbError.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "profile/ProfileCodec.h"

namespace zeq {

namespace {

using P = ProfileParameterID;

// Count id of each table -> the id after the table; nothing for the meter's temperature table,
// which ends in the meter test.
const std::map<P, std::optional<P>>& tables() {
    // One map built on the first call and handed out by reference. tableStep compares an iterator
    // from one call with end() from another, which holds only because both calls reach the same
    // container.
    static const std::map<P, std::optional<P>> after = {
        {P::pid_Lin_Sum_Points, P::pid_Lin_FreqRatio_Points},
        {P::pid_Lin_FreqRatio_Points, P::pid_Lin_FreqRatio_ErrRange},
        {P::pid_Lin_CFactor_Points, P::pid_Lin_Pressure_EU},
        {P::pid_Lin_Pressure_Points, P::pid_Lin_Pressure_Diff_EU},
        {P::pid_Lin_Pressure_Diff_Points, P::pid_Lin_GenGrid_Points},
        {P::pid_Lin_GenGrid_Points, P::pid_Lin_ErrorTimer},
        {P::pid_Fluid_Viscosity_Points, P::pid_Fluid_SG_Points},
        {P::pid_Fluid_SG_Points, P::pid_Fluid_Visc_CoEff_Points},
        {P::pid_Fluid_Visc_CoEff_Points, P::pid_Fluid_Univ_Gas_Const},
        {P::pid_Fluid_Comp_Const_A_Points, P::pid_Fluid_Comp_Const_B_Points},
        {P::pid_Fluid_Comp_Const_B_Points, P::pid_Fluid_Comp_Const_C_Points},
        {P::pid_Fluid_Comp_Const_C_Points, P::pid_Fluid_Comp_Const_D_Points},
        {P::pid_Fluid_Comp_Const_D_Points, P::pid_Dia_Throat},
        {P::pid_PressureCorrectionCoefficient_Points, P::pid_PCB_Temperature_EU},
        {P::pid_PCB_Temperature_Points, P::pid_PCB_Oscillation_Points},
        {P::pid_PCB_Oscillation_Points, P::pid_Temperature_Type},
        {P::pid_Temperature_Points, std::nullopt},
        {P::pid_Analog_Out1_Points, P::pid_Analog_Out1_Cal_Points},
        {P::pid_Analog_Out1_Cal_Points, P::pid_Analog_Out1_SetAccumulation},
        {P::pid_Analog_Out2_Points, P::pid_Analog_Out2_Cal_Points},
        {P::pid_Analog_Out2_Cal_Points, P::pid_Analog_Out2_SetAccumulation},
        {P::pid_Analog_Out3_Points, P::pid_Analog_Out3_Cal_Points},
        {P::pid_Analog_Out3_Cal_Points, P::pid_Analog_Out3_SetAccumulation},
        {P::pid_Analog_Out4_Points, P::pid_Analog_Out4_Cal_Points},
        {P::pid_Analog_Out4_Cal_Points, P::pid_Analog_Out4_SetAccumulation},
        {P::pid_Frequency_Out1_Points, P::pid_Frequency_Out1_SetAccumulation},
        {P::pid_Frequency_Out2_Points, P::pid_Frequency_Out2_SetAccumulation},
        {P::pid_Analog_IN1_Points, P::pid_Analog_IN2_Signal_Type},
        {P::pid_Analog_IN2_Points, P::pid_Analog_IN3_Signal_Type},
        {P::pid_Analog_IN3_Points, P::pid_KestrixDisplay_Points},
        {P::pid_KestrixDisplay_Points, P::pid_Standard_Temp},
        {P::pid_KestrixReport_Points, P::pid_Persistance_Low},
    };
    return after;
}

// Fixed steps: id -> next id. Runs of "id + 1" are listed by their first and last id.
int32_t fixedStep(int32_t id) {
    // Both ends belong to the run, so the last id also steps to its own value plus one, the first
    // id beyond the run.
    struct Run {
        P first;
        P last;
    };
    static constexpr Run runs[] = {
        {P::pid_guid, P::pid_Carrier_Frequency},
        {P::pid_Meter_Model_Number, P::pid_MeterID},
        {P::pid_Report_Temperature_in, P::pid_Report_Clock_Frequency},
        {P::pid_Lin_Dual_Rotor, P::pid_Lin_Alpha},
        {P::pid_Dia_Throat, P::pid_ReferencePressure},
        {P::pid_Temperature_Type, P::pid_Temperature_Type_EU},
        {P::pid_Analog_Out1_Signal_Type, P::pid_Analog_Out1_EU},
        {P::pid_Analog_Out2_Signal_Type, P::pid_Analog_Out2_EU},
        {P::pid_Analog_Out3_Signal_Type, P::pid_Analog_Out3_EU},
        {P::pid_Analog_Out4_Signal_Type, P::pid_Analog_Out4_EU},
        {P::pid_Analog_IN1_Signal_Type, P::pid_Analog_IN1_EU},
        {P::pid_Analog_IN2_Signal_Type, P::pid_Analog_IN2_EU},
        {P::pid_Analog_IN3_Signal_Type, P::pid_Analog_IN3_EU},
        {P::pid_Standard_Temp, P::pid_RTC},
        {P::pid_Persistance_Low, P::pid_Persistance_Hi},
    };
    for (const Run& run : runs) {
        if (id >= int32_t(run.first) && id <= int32_t(run.last)) return id + 1;
    }
    // Steps that are not simply the next number, or that stand alone. Table count and row ids are
    // left out because tableStep answers for them first; a table's successor belongs in tables().
    static const std::map<P, P> steps = {
        {P::pid_Erase_All, P::pid_guid},
        {P::pid_Clock_Frequency, P::pid_Meter_Model_Number},
        {P::pid_Meter_Type, P::pid_Report_Temperature_in},
        {P::pid_Report_Mask, P::pid_Lin_Dual_Rotor},
        {P::pid_Lin_Alpha_EU, P::pid_Lin_Rotor_A_Min},
        {P::pid_Lin_Rotor_A_Min, P::pid_Lin_Rotor_A_Max},
        {P::pid_Lin_Rotor_A_Max, P::pid_Lin_Rotor_B_Min},
        {P::pid_Lin_Rotor_B_Min, P::pid_Lin_Rotor_B_Max},
        {P::pid_Lin_Rotor_B_Max, P::pid_Lin_Sum_Points},
        {P::pid_Lin_FreqRatio_ErrRange, P::pid_Lin_Ref_Temperature},
        {P::pid_Lin_Ref_Temperature, P::pid_Lin_CFactor_Points},
        {P::pid_Lin_Pressure_EU, P::pid_Lin_Pressure_Points},
        {P::pid_Lin_Pressure_Diff_EU, P::pid_Lin_Pressure_Diff_Points},
        {P::pid_Lin_ErrorTimer, P::pid_Lin_ErrorOutputFreq},
        {P::pid_Lin_ErrorOutputFreq, P::pid_Lin_ErrorDisplayPercent},
        {P::pid_Lin_ErrorDisplayPercent, P::pid_Fluid_Name},
        {P::pid_Fluid_Name, P::pid_Fluid_Viscosity_Points},
        {P::pid_Fluid_Univ_Gas_Const, P::pid_Fluid_Comp_Const_A_Points},
        {P::pid_PCB_Temperature_EU, P::pid_PCB_Temperature_Points},
        {P::pid_Analog_Out1_SetAccumulation, P::pid_Analog_Out2_Signal_Type},
        {P::pid_Analog_Out2_SetAccumulation, P::pid_Analog_Out3_Signal_Type},
        {P::pid_Analog_Out3_SetAccumulation, P::pid_Analog_Out4_Signal_Type},
        {P::pid_Analog_Out4_SetAccumulation, P::pid_Frequency_Out1_EU},
        {P::pid_Frequency_Out1_EU, P::pid_Frequency_Out1_Points},
        {P::pid_Frequency_Out1_SetAccumulation, P::pid_Frequency_Out2_EU},
        {P::pid_Frequency_Out2_EU, P::pid_Frequency_Out2_Points},
        {P::pid_Frequency_Out2_SetAccumulation, P::pid_Analog_IN1_Signal_Type},
        {P::pid_LowFlowCutOff, P::pid_KestrixReport_Points},
        {P::pid_Inactivity_Timeout, P::pid_End_of_meter},
        {P::pid_End_of_meter, P::pid_Checksum},
        {P::pid_Checksum, P(-1)},  // the walk is over
    };
    // An id found nowhere gives 0. That is the number of the Erase All, which no step leads to, so
    // it cannot be mistaken for a real successor. The checksum gives -1 instead, which tells a
    // finished walk from an unknown id.
    const auto found = steps.find(P(id));
    return found == steps.end() ? 0 : int32_t(found->second);
}

// What a meter after the first writes where the walk gives `id`. The board tables (112 to 116)
// go with the first meter only, so a later meter goes on at its temperature table. The meter
// test at the end of the temperature table goes by the meter's id, so a later meter whose id
// it takes for the first meter's ("00", or the first meter's id given to it by a read-all)
// walks on into the device's channel section: it ends at the frequency outputs, having written
// the analog outputs.
std::optional<P> laterMeterWrites(P id) {
    if (id == P::pid_PCB_Temperature_EU) return P::pid_Temperature_Type;
    if (id == P::pid_Frequency_Out1_EU) return P::pid_End_of_meter;
    return std::nullopt;
}

}  // namespace

// The id parameter is a local copy that moves on during the step, while position is the caller's
// own variable and changes only when the walk passes to another meter.
std::optional<WriteOrder::Item> WriteOrder::step(Profile& p, int16_t& position,
                                                 ProfileParameterID id) {
    const auto meters = p.Meters();
    const std::shared_ptr<MeterInfo> meter = meters->find(int32_t(position));
    if (!meter) return std::nullopt;
    // With two meters and position 1, the end of the meter finds 2 > 1, so position becomes 2 and
    // the second meter starts at its model number. At position 2 the test fails and the ordinary
    // step below leads to the checksum.
    if (id == P::pid_End_of_meter && meters->Count() > position) {
        const QString nextId = meters->find(int32_t(++position))->IDinZEQ();
        return Item{P::pid_Meter_Model_Number, nextId,
                    p.ParameterID(P::pid_Meter_Model_Number, nextId)};
    }
    const QString meterId = meter->IDinZEQ();
    // Moves id on to the following parameter and renders its value in one call, so from here id
    // names the item to send, not the one just written.
    std::optional<QString> value = p.ParameterIDNext(id, meterId);
    if (!value) return std::nullopt;
    // The swap needs a second rendering, because the value in hand belongs to the id being
    // replaced. The caller continues from the new id, so the skipped section is never entered: a
    // second meter due at pid_PCB_Temperature_EU sends pid_Temperature_Type and goes on from
    // there.
    if (position > 1) {
        if (const std::optional<P> instead = laterMeterWrites(id)) {
            id = *instead;
            value = p.ParameterID(id, meterId);
        }
    }
    return Item{id, meterId, *value};
}

// Chooses where a meter's temperature table leads: the first meter goes on to the analog outputs,
// another meter to its end. The id "00" counts as the first meter even when there is no meter
// list; other ids are compared with the first meter's without regard to case.
int32_t WriteOrder::afterMeter(const Profile& p, const QString& meterId) {
    const std::shared_ptr<MeterInfo> first = p.mvarMeters() ? p.mvarMeters()->find(1) : nullptr;
    const bool firstMeter = meterId == QStringLiteral("00") ||
                            (first && first->IDinZEQ().compare(meterId, Qt::CaseInsensitive) == 0);
    return int32_t(firstMeter ? P::pid_Analog_Out1_Signal_Type : P::pid_End_of_meter);
}

// Accepts either id of a table. A count id is used as it stands, and any other id is tried as a
// row id, whose count id is one lower. While the table's cursor has a row left the answer is the
// row id, so a row id can follow itself; a table with no rows goes from its count straight to the
// id after the table.
std::optional<int32_t> WriteOrder::tableStep(Profile& p, int32_t id, const QString& meterId) {
    const int32_t countId = tables().count(P(id)) != 0 ? id : id - 1;
    const auto entry = tables().find(P(countId));
    if (entry == tables().end()) return std::nullopt;
    // Only meter tables need the meter looked up; a device table is found with a null meter.
    const std::shared_ptr<MeterInfo> meter =
        ProfileCodec::isMeterTable(countId) ? ProfileCodec::selectMeter(p, meterId) : nullptr;
    if (ProfileCodec::tableFor(p, countId, meter)->hasNext()) return countId + 1;
    // An entry without a successor is the meter's temperature table, where the way on depends on
    // which meter is being walked.
    return entry->second ? int32_t(*entry->second) : afterMeter(p, meterId);
}

// Relies on the numbering rule that a table's row id is its count id plus one, the same rule
// tableStep uses. A new table must keep to it.
bool WriteOrder::isRowId(int32_t id) {
    return tables().count(P(id - 1)) != 0;
}

// The row test looks one id lower, so asking it about id + 1 looks up id itself among the count
// ids.
bool WriteOrder::isCountId(int32_t id) {
    return isRowId(id + 1);
}

int32_t WriteOrder::next(Profile& p, int32_t id, const QString& meterId) {
    if (id == int32_t(P::pid_Comment)) {
        const std::shared_ptr<MeterInfo> meter = ProfileCodec::selectMeter(p, meterId);
        if (!meter) throw VbError::objectNotSet();
        // The comment is sent line by line under one id. An index of 1, 2 or 3 means a line is
        // still to be sent and the id repeats; 0 or 4 moves on to the meter type.
        const int16_t line = meter->Comment_Index();
        return line >= 1 && line <= 3 ? id : int32_t(P::pid_Meter_Type);
    }
    // A table's answer takes precedence over a fixed step. fixedStep runs in either case, which is
    // harmless because it only looks up constants.
    return tableStep(p, id, meterId).value_or(fixedStep(id));
}

}  // namespace zeq
