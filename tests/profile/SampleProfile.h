/*
 * Fills a Profile with predictable values, the caller choosing the number of meters and the size
 * of the tables. fillProfile does the device's channels through fillChannels, then the profile's
 * own settings, then builds every meter with fillMeter and adds it. The tables get their points
 * from the fill template. Several texts hold quotes, ampersands and angle brackets, which a
 * document has to escape.
 */
#pragma once

#include <QString>
#include <type_traits>

#include "common/ValueText.h"
#include "profile/AnalogOutputs.h"
#include "profile/FrequencyOutputs.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/PCB_TemperatureInput.h"
#include "profile/Profile.h"
#include "profile/cls_AnalogInputs.h"
#include "profile/cls_Fluid.h"
#include "profile/cls_Grid.h"
#include "profile/cls_Linearization.h"
#include "profile/cls_Pressure.h"
#include "profile/cls_PressureDiff.h"
#include "profile/cls_TemperatureInput.h"
#include "profile/FreqRatio.h"
#include "profile/RotorA.h"
#include "profile/RotorB.h"

// A profile with a value in every part the document holds: the document tests read it back,
// the benchmark writes and reads a large one.
namespace zeq::sample {

// Point i gets x = i * scale and y a seventh of that: at scale 3.5 the first two points are (3.5,
// 0.5) and (7, 1). With `points` at 0 the table stays as it was.
template <typename Table>
void fill(Table& table, int points, double scale) {
    for (int i = 1; i <= points; ++i) {
        if constexpr (std::is_same_v<Table, cls_Grid>) {
            // A cls_Grid is given its y as text, so the number is rendered first. The type is
            // tested at compile time, and the branch not taken is dropped for that table.
            table.Add(i * scale, ValueText::fromDouble(i * scale / 7.0));
        } else {
            table.Add(i * scale, i * scale / 7.0);
        }
    }
}

inline void fillMeter(MeterInfo& m, int n, int points) {
    m.setModelNumber(QStringLiteral("TV-%1").arg(n));
    m.setSerialNumber(QStringLiteral("S<%1>&").arg(n));
    // Keeps the type within 0 to 4: meter 4 gets 4, meter 5 gets 0 and meter 6 gets 1.
    m.setMeterType(int16_t(n % 5));
    m.setComment_All(QStringLiteral("comment of meter %1, with 'quotes' & <marks>").arg(n));
    m.ReportItemSetEnabled(2, true);
    m.ReportItemSetValue(3, QStringLiteral("3.25"));
    cls_Linearization& lin = *m.Linearization();
    lin.setDualRotor(true);
    lin.setMethod(Linearization_Method(3));
    lin.setAlpha(1.5E-05);
    lin.RotorA()->setMinHz(1.5);
    lin.RotorB()->setMaxHz(2000);
    lin.FreqRatio()->setErrorRange(0.5);
    fill(*lin.FreqRatio(), points, 0.25);
    fill(*lin.RotorSum(), points, 1.5);
    fill(*lin.CFactor(), points, 2.5);
    fill(*lin.GenericGrid(), points, 3.5);
    fill(*lin.Pressure(), points, 4.5);
    fill(*lin.PressureDiff(), points, 5.5);
    cls_Fluid& fluid = *m.Fluid();
    fluid.setName(QStringLiteral("Oil 'A' & <B>"));
    fluid.setThroatDiameter(0.75);
    // The braced list compiles only while all eight accessors return the same type.
    for (const auto& grid : {fluid.Viscosity(), fluid.SpecificGravity(), fluid.ViscosityCoEfficient(),
                             fluid.CompressabilityConstantA(), fluid.CompressabilityConstantB(),
                             fluid.CompressabilityConstantC(), fluid.CompressabilityConstantD(),
                             fluid.PressureCorrectionCoefficient()}) {
        fill(*grid, points, 0.125);
    }
    m.TemperatureInput()->setEngineeringUnit(Temperature_EU(2));
    fill(*m.TemperatureInput(), points, 10);
}

// `points` sizes the two PCB tables, `channelPoints` those of the outputs and inputs.
inline void fillChannels(Profile& p, int points, int channelPoints) {
    p.PCBTemperatureInput()->setEngineeringUnit(Temperature_EU(1));
    fill(*p.PCBTemperatureInput(), points, 0.5);
    fill(*p.PCBOscillation(), points, 1E-09);
    for (int16_t c = 1; c <= 2; ++c) {
        p.FrequencyOutputs(c)->setSetAccumulation(c == 2);
        // The channel number goes into the scale, so channels differ: x starts at 10 on output 1
        // and at 20 on output 2.
        fill(*p.FrequencyOutputs(c), channelPoints, c * 10.0);
    }
    for (int16_t c = 1; c <= 4; ++c) {
        AnalogOutputs& out = *p.AnalogOutputs(c);
        out.setSignal(Signal_Type(2));
        // On for channels 1 and 3, off for 2 and 4, so both states occur.
        out.setSetAccumulation(c % 2 == 1);
        fill(out, channelPoints, c * 4.0);
        for (int i = 1; i <= channelPoints; ++i) out.Add_Cal(i, i * 1000.0);
    }
    for (int16_t c = 1; c <= 3; ++c) {
        cls_AnalogInputs& in = *p.AnalogInputs(c);
        in.setEngineeringUnit(Output_EU(13));
        fill(in, channelPoints, c * 2.0);
        // The pairs run the other way round from the analog outputs: (100, 1) here, (1, 1000)
        // there.
        for (int i = 1; i <= channelPoints; ++i) in.Add_Cal(i * 100.0, i);
    }
}

// `points` also sizes the tables of every meter. Left at its default, `channelPoints` gives the
// channels no points, while their units, signals and accumulation flags are still set.
inline void fillProfile(Profile& p, int meters, int points, int channelPoints = 0) {
    fillChannels(p, points, channelPoints);
    p.setTechName(QStringLiteral("Jo & <Sam>"));
    // A caller that needs another bus id has to set it after this call.
    p.setBusID(QStringLiteral("12"));
    p.setOldReportStyle(false);
    p.ReportItemSetEnabled(4, true);
    p.ReportItemSetValue(4, QStringLiteral("1.25"));
    for (int i = 0; i < 6; ++i) {
        p.KestrixDisplay_Set(QStringLiteral("  display row %1 & <x>").arg(i));
        p.KestrixReport_Set(QStringLiteral("report row %1").arg(i));
    }
    for (int n = 1; n <= meters; ++n) {
        auto meter = std::make_shared<MeterInfo>();
        meter->setOldReportStyle(false);
        fillMeter(*meter, n, points);
        p.Meters()->AddMeter(meter);
    }
}

}  // namespace zeq::sample
