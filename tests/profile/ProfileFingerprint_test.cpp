/*
 * Checks a profile in memory, without a database: which channel objects it hands out and accepts,
 * which values enter the text of toString() and so the checksum, and what isSameAs() compares. The
 * fingerprint is narrower than the comparison: the technician, the board oscillation and the
 * second meter's fluid leave the checksum alone but make two profiles differ. The table-driven
 * tests apply a named change to a newly made profile, so cases cannot influence one another, and a
 * failure prints the name of its case.
 */
#include <gtest/gtest.h>

#include <functional>

#include "common/Notifier.h"
#include "common/VbError.h"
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

using namespace zeq;

namespace {

// A new profile already has its channel objects, numbered and set to defaults. Dirty() is read
// last to show that fetching them does not count as a change.
TEST(ProfileChannels, NewProfileChannelsAndBoardTables) {
    Profile p;
    EXPECT_EQ(p.FrequencyOutputs(2)->Channel(), 2);
    EXPECT_EQ(p.FrequencyOutputs(2)->EngineeringUnit(), Output_EU::output_Fahrenheit);
    EXPECT_EQ(p.AnalogOutputs(4)->Signal(), Signal_Type::VDC_0to10);
    EXPECT_EQ(p.AnalogInputs(3)->Signal(), Signal_Type::VDC_0to10);
    EXPECT_EQ(p.AnalogInputs(3)->Channel(), 3);
    EXPECT_EQ(p.PCBOscillation()->XMLBaseName(), "PCBOscillation");
    EXPECT_EQ(p.PCBOscillation()->DatabaseTableName(), "PCBOscillation");
    EXPECT_NE(p.PCBTemperatureInput(), nullptr);
    EXPECT_FALSE(p.Dirty());
}

TEST(ProfileChannels, NumbersOutsideTheRangeGiveNothing) {
    Profile p;
    // 0 and 5 lie just outside the analog outputs 1 to 4. A number out of range gives null, not an
    // exception, so a caller has to check before using the result.
    EXPECT_EQ(p.AnalogOutputs(0), nullptr);
    EXPECT_EQ(p.AnalogOutputs(5), nullptr);
    EXPECT_EQ(p.FrequencyOutputs(3), nullptr);
    EXPECT_EQ(p.AnalogInputs(4), nullptr);
}

TEST(ProfileChannels, SetStoresOnlyUnderTheObjectsOwnNumber) {
    Profile p;
    auto three = std::make_shared<AnalogOutputs>();
    three->setChannel(3);
    // The object says it is channel 3, so storing it under 2 is refused silently, and the refusal
    // must not mark the profile as dirty.
    p.setAnalogOutputs(2, three);
    EXPECT_NE(p.AnalogOutputs(2), three);
    EXPECT_FALSE(p.Dirty());
    auto two = std::make_shared<AnalogOutputs>();
    two->setChannel(2);
    p.setAnalogOutputs(2, two);
    EXPECT_EQ(p.AnalogOutputs(2), two);
    EXPECT_TRUE(p.Dirty());
    p.setFrequencyOutputs(3, std::make_shared<FrequencyOutputs>());  // out of range: ignored
    // Null is treated as a caller's error and throws, while a wrong number is passed over without
    // a sign.
    EXPECT_THROW(p.setAnalogInputs(1, nullptr), VbError);
}

TEST(ProfileChannels, MissingBoardOscillationIsCreatedUnnamed) {
    Profile p;
    // With the table taken away, the getter supplies an empty one on the next read. That one lacks
    // the base name "PCBOscillation" which the table of a new profile has.
    p.setPCBOscillation(nullptr);
    EXPECT_EQ(p.PCBOscillation()->XMLBaseName(), "");
    EXPECT_EQ(p.PCBOscillation()->Count(), 0);
}

// Adds a meter with default values. On a new profile the first call makes the meter that find(1)
// returns, the second the one for find(2).
std::shared_ptr<MeterInfo> addMeter(Profile& p) {
    auto m = std::make_shared<MeterInfo>();
    p.Meters()->AddMeter(m);
    return m;
}

TEST(ProfileFingerprint, ValuesInTheirTextForms) {
    Profile p;
    p.setGUID("G");
    p.setZEQModelNumber("M");
    p.setOutputAverage(0.00001);
    p.setInputAverage(12);
    p.KestrixDisplay_Set("abcde");
    const QString text = p.toString();
    // The values stand side by side without separators: "G", "M", 0.00001 as "1E-05" and 12 as
    // "12".
    EXPECT_TRUE(text.startsWith("GM1E-0512")) << text.toStdString();
    // The five letters are filled with 75 blanks to a width of 80.
    EXPECT_TRUE(text.endsWith("1abcde" + QString(75, u' ') + "0")) << text.toStdString();
}

TEST(ProfileFingerprint, WhatChangesTheChecksum) {
    using Change = std::function<void(Profile&)>;
    // Values that the fingerprint leaves out. The last case needs the second meter, since the
    // fluid of the first one does count.
    const std::vector<std::pair<const char*, Change>> unchanged = {
        {"revision", [](Profile& p) { p.setRevision("2"); }},
        {"technician", [](Profile& p) { p.setTechName("T"); }},
        {"report value", [](Profile& p) { p.ReportItemSetValue(0, "5"); }},
        {"board oscillation", [](Profile& p) { p.PCBOscillation()->Add(1, "2"); }},
        {"stored checksum", [](Profile& p) { p.setCheckSumOfAllValues("AB"); }},
        {"fluid of meter 02", [](Profile& p) { p.Meters()->find(2)->Fluid()->setName("x"); }},
    };
    const std::vector<std::pair<const char*, Change>> changed = {
        {"channel point", [](Profile& p) { p.AnalogOutputs(1)->Add(1, 2); }},
        {"board temperature", [](Profile& p) { p.PCBTemperatureInput()->Add(1, 2); }},
        {"Kestrix row", [](Profile& p) { p.KestrixReport_Set("r"); }},
        {"bus id", [](Profile& p) { p.setBusID("12"); }},
        {"report row enabled", [](Profile& p) { p.ReportItemSetEnabledOnly(1, true); }},
        {"fluid of meter 01", [](Profile& p) { p.Meters()->find(1)->Fluid()->setName("x"); }},
    };
    // Two meters, so that the cases reaching for find(2) have one to change.
    const auto base = [] {
        auto p = std::make_unique<Profile>();
        addMeter(*p);
        addMeter(*p);
        return p;
    };
    for (const auto& [name, change] : unchanged) {
        auto p = base();
        const QString before = p->ChecksumActual();
        change(*p);
        EXPECT_EQ(p->ChecksumActual(), before) << name;
    }
    for (const auto& [name, change] : changed) {
        auto p = base();
        // Compares the texts and not the checksums: two different texts may share a checksum,
        // which would fail a case although its value is included.
        const QString before = p->toString();
        change(*p);
        EXPECT_NE(p->toString(), before) << name;
    }
}

TEST(ProfileFingerprint, ReadingAShortBusIdPadsItForGood) {
    Profile p;
    p.setParameterID(ProfileParameterID::pid_Bus_ID, "01", "5");
    const QString before = p.toString();
    // Called for its side effect: the getter pads the stored "5", so the text made afterwards is a
    // different one.
    p.BusID();
    EXPECT_NE(p.toString(), before);
}

TEST(ProfileFingerprint, ProfileWithoutMetersHasAFingerprint) {
    RecordingNotifier notes;
    Profile p;
    const QString empty = p.toString();
    EXPECT_EQ(p.ChecksumActual(), Profile::CheckSum_4Digit(empty));
    addMeter(p);
    EXPECT_NE(p.toString(), empty);
    EXPECT_TRUE(notes.messages().isEmpty());
    // No collection at all is an error, whereas an empty collection, as above, gives a fingerprint
    // without any message.
    p.setmvarMeters(nullptr);
    EXPECT_THROW(p.toString(), VbError);
}

TEST(ProfileSameAs, SeesEveryStoredChange) {
    using Change = std::function<void(Profile&)>;
    const std::vector<std::pair<const char*, Change>> changes = {
        {"technician", [](Profile& p) { p.setTechName("other"); }},
        {"company", [](Profile& p) { p.setCompanyName("other"); }},
        {"table point", [](Profile& p) { p.FrequencyOutputs(1)->Add(1, 2); }},
        {"fluid of meter 02", [](Profile& p) { p.Meters()->find(2)->Fluid()->setName("x"); }},
        {"generic table",
         [](Profile& p) { p.Meters()->find(1)->Linearization()->GenericGrid()->Add(1, "2"); }},
        {"board oscillation", [](Profile& p) { p.PCBOscillation()->Add(1, "2"); }},
    };
    const auto make = [] {
        auto p = std::make_unique<Profile>();
        addMeter(*p);
        addMeter(*p);
        return p;
    };
    auto reference = make();
    EXPECT_TRUE(reference->isSameAs(reference.get()));
    // The second profile is a temporary that lives until the end of the statement, so the bare
    // pointer stays valid during the comparison.
    EXPECT_TRUE(reference->isSameAs(make().get()));
    EXPECT_FALSE(reference->isSameAs(nullptr));
    for (const auto& [name, change] : changes) {
        auto other = make();
        change(*other);
        EXPECT_FALSE(reference->isSameAs(other.get())) << name;
    }
}

}  // namespace
