/*
 * Fixes the row numbers that identify report lines, in two independent sequences: 0 to 15 for the
 * profile and 0 to 38 for a meter. A number has meaning only together with the table it indexes.
 */
#pragma once

#include <cstdint>

namespace zeq {

// Row indexes of the report tables: first the profile's rows (new-style order), then, numbered
// again from 0, a meter's rows.
enum class enuReportList : int32_t {
    repList_FO1 = 0,
    repList_fo2 = 1,
    repList_AO1 = 2,
    repList_AO2 = 3,
    repList_AO3 = 4,
    repList_AO4 = 5,
    repList_PCBTemp = 6,
    repList_ClockFreq = 7,
    repList_AnalogIn1 = 8,
    repList_AnalogIn2 = 9,
    repList_AnalogIn3 = 10,
    repList_ProgramChecksum = 11,
    repList_TableChecksum = 12,
    repList_UUTOutput = 13,
    repList_UUTAFreq = 14,
    repList_UUTBFreq = 15,

    // This equals repList_FO1, and the overlap runs up to repList_UUTBFreq and repList_DA + 2,
    // both 15. Comparing values therefore cannot tell the two tables apart, and a switch naming
    // two equal enumerators does not compile.
    repList_Temperature = 0,
    repList_FI1 = 1,
    repList_FI2 = 2,
    repList_SumF1F2 = 3,
    repList_StA = 4,
    repList_RoA = 5,
    repList_StB = 6,
    repList_RoB = 7,
    repList_KV = 8,
    repList_SG = 9,
    repList_FV = 10,
    repList_FM = 11,
    repList_KF = 12,
    repList_DA = 13,
    repList_FA = 14,
    repList_DB = 15,
    repList_FB = 16,
    repList_DQ = 17,
    repList_FQ = 18,
    repList_RoSumAct = 19,
    repList_RoSumRef = 20,
    repList_StSumRef = 21,
    repList_StSumAct = 22,
    repList_FVDiff = 23,
    repList_FD = 24,
    repList_CFactor = 25,
    repList_Press = 26,
    repList_PressDiff = 27,
    repList_ACFM = 28,
    repList_SCFM = 29,
    repList_Diag1 = 30,
    repList_Diag2 = 31,
    repList_Diag3 = 32,
    repList_Diag4 = 33,
    repList_Meter_Accumulation = 34,
    repList_RotorRatio = 35,
    repList_FreqVerification = 36,
    repList_Meter_Accumulation_Reverse = 37,
    repList_Pressure_Correction_Factor = 38,
};

}  // namespace zeq
