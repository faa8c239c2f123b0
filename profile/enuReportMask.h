#pragma once

#include <cstdint>

namespace zeq {

// The bits of the two 32-bit report masks as the device defines them. For each power of two the
// mask-1 bit comes first, then the mask-2 bit of the same value; the sets at the end combine bits.
enum class enuReportMask : int32_t {
    repMask_TempIn = 0x1,
    repMask_AO3 = 0x1,
    repMask_FI1 = 0x2,
    repMask_AO4 = 0x2,
    repMask_FI2 = 0x4,
    repMask_Press = 0x4,
    repMask_SumFAFB = 0x8,
    repMask_PressDiff = 0x8,
    repMask_StA = 0x10,
    repMask_ACFM = 0x10,
    repMask_RoA = 0x20,
    repMask_SCFM = 0x20,
    repMask_StB = 0x40,
    repMask_Diag1 = 0x40,
    repMask_RoB = 0x80,
    repMask_Diag2 = 0x80,
    repMask_FO1 = 0x100,
    repMask_Diag3 = 0x100,
    repMask_FO2 = 0x200,
    repMask_Diag4 = 0x200,
    repMask_AO1 = 0x400,
    repMask_Meter_Accumulation = 0x400,
    repMask_AO2 = 0x800,
    repMask_AnalogIn1 = 0x800,
    repMask_KV = 0x1000,
    repMask_AnalogIn2 = 0x1000,
    repMask_SG = 0x2000,
    repMask_RotorRatio = 0x2000,
    repMask_FlowMass = 0x4000,
    repMask_FreqVerification = 0x4000,
    repMask_FlowVol = 0x8000,
    repMask_Program_Checksum = 0x8000,
    repMask_Kfactor = 0x10000,
    repMask_Table_Checksum = 0x10000,
    repMask_PCBTemp = 0x20000,
    repMask_AnalogIn3 = 0x20000,
    repMask_DetA = 0x40000,
    repMask_UUTOutput = 0x40000,
    repMask_FiltA = 0x80000,
    repMask_UUTAFreq = 0x80000,
    repMask_DetB = 0x100000,
    repMask_UUTBFreq = 0x100000,
    repMask_FiltB = 0x200000,
    repMask_MeterAccumulation_Reverse = 0x200000,
    repMask_DetQ = 0x400000,
    repMask_PressureCorrectionFactor = 0x400000,
    repMask_FiltQ = 0x800000,
    repMask_RoSumAct = 0x1000000,
    repMask_RoSumRef = 0x2000000,
    repMask_StSumRef = 0x4000000,
    repMask_StSumAct = 0x8000000,
    repMask_FlowVolDiff = 0x10000000,
    repMask_FlowDir = 0x20000000,
    repMask_ClockFreq = 0x40000000,
    repMask_CFactor = -2147483647 - 1,  // 0x80000000

    repMask_All = 0,
    repMask_ZEQMask1 = 0x40020F00,  // mask-1 bits of the profile rows
    repMask_ZEQMask2 = 0x1803,      // mask-2 bits AO3, AO4, analog in 1 and 2
    repMask_SetRaw = 0xF,
    repMask_SetOutput = 0xF00,
    repMask_SetLiqResult = -4095,        // 0xFFFFF001
    repMask_SetGasResult = -2147430399,  // 0x8000D001
    repMask_SetOverview = 0x181FF,
};

}  // namespace zeq
