#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "tests/profile/SampleProfile.h"

// Profiles that a device gives back other than as they were written, every one of which reads
// back without a warning: the shipped default, one in the old report style, analog inputs with
// calibration points (which no frame carries), values in exponent form, values outside the
// range the device holds them to, and several meters.
namespace zeq::sample {

struct ReadBackCase {
    QString name;
    std::shared_ptr<Profile> profile;
};

// The cases at bus id `bus`, built on the shipped profile at `defaultTvp`; empty when that file
// cannot be loaded.
inline QList<ReadBackCase> readBackCases(const QString& defaultTvp, const QString& bus) {
    bool loaded = true;
    const auto shipped = [&] {
        auto profile = std::make_shared<Profile>();
        loaded = profile->LoadProfileFromXMLFile(defaultTvp) && loaded;
        profile->setBusID(bus);
        return profile;
    };
    QList<ReadBackCase> cases;
    cases.append({QStringLiteral("the shipped default"), shipped()});

    auto old = shipped();
    old->setOldReportStyle(true);
    old->ReportItemSetEnabled(4, true);  // the row of id 33, which moves between the styles
    old->Meters()->Item(1)->ReportItemSetEnabled(2, true);
    cases.append({QStringLiteral("the old report style"), old});

    auto calibrated = shipped();
    for (int16_t c = 1; c <= 3; ++c) {
        cls_AnalogInputs& input = *calibrated->AnalogInputs(c);
        for (int i = 1; i <= 3; ++i) {
            input.Add(i * 4.0, i * 25.0);
            input.Add_Cal(i * 100.0 + c, i);
        }
    }
    cases.append({QStringLiteral("analog inputs with calibration points"), calibrated});

    auto exponents = shipped();
    exponents->setLowFlowCutOff(1.5E-05);
    exponents->setStandardPressure(2.5E+15);
    const auto first = exponents->Meters()->Item(1);
    first->Linearization()->setAlpha(-3E-07);
    // Points as a device sends them: their texts are kept as they stand.
    for (const char* point : {"0:1E-05:2.5E+15", "1:3e-7:1.25e3"})
        exponents->setParameterID(ProfileParameterID(62), first->IDinZEQ(),
                                  QString::fromLatin1(point));
    cases.append({QStringLiteral("values in exponent form"), exponents});

    auto outside = shipped();
    outside->setPowerUpMode(PowerUpMode_Type(7));
    outside->FrequencyOutputs(1)->setEngineeringUnit(Output_EU(0));
    outside->AnalogOutputs(2)->setSignal(Signal_Type(0));
    outside->AnalogInputs(3)->setEngineeringUnit(Output_EU(0));
    outside->PCBTemperatureInput()->setEngineeringUnit(Temperature_EU(0));
    const auto meter = outside->Meters()->Item(1);
    meter->Linearization()->setMethod(Linearization_Method(0));
    meter->TemperatureInput()->setInputType(Temperature_Type(0));
    cases.append({QStringLiteral("values outside their range"), outside});

    auto several = std::make_shared<Profile>();
    fillProfile(*several, 3, 3, 2);
    several->setBusID(bus);
    cases.append({QStringLiteral("three meters"), several});
    return loaded ? cases : QList<ReadBackCase>();
}

}  // namespace zeq::sample
