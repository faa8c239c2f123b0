/*
 * Checks how a collection of shared meters hands out keys, keeps its order and answers lookups. A
 * number addresses a one-based position and a text addresses a key, and both reach the same stored
 * object. Item reports a miss through the notifier and returns null, find returns null in silence,
 * and Remove throws, so the tests that count messages install a RecordingNotifier first.
 */
#include "profile/Meters.h"

#include <gtest/gtest.h>

#include "common/Notifier.h"
#include "common/VbError.h"
#include "profile/MeterInfo.h"

using namespace zeq;

namespace {

std::shared_ptr<MeterInfo> meter(const QString& id, const QString& model = {}) {
    auto m = std::make_shared<MeterInfo>();
    m->setIDinZEQ(id);
    m->setModelNumber(model);
    return m;
}

QStringList keys(const Meters& meters) {
    QStringList out;
    for (const auto& m : meters) out << m->IDinZEQ();
    return out;
}

TEST(Meters, MetersWithoutIdsGetHexadecimalNumbers) {
    Meters meters;
    // A meter without an id is keyed by Count + 1 as two hexadecimal digits, so the tenth one gets
    // "0A", not "10".
    for (int i = 0; i < 11; ++i) meters.AddMeter(meter({}));
    EXPECT_EQ(keys(meters),
              QStringList({"01", "02", "03", "04", "05", "06", "07", "08", "09", "0A", "0B"}));
    EXPECT_EQ(meters.find(10)->IDinZEQ(), "0A");
}

TEST(Meters, AddingAnExistingKeyReplacesInPlace) {
    Meters meters;
    for (const char* id : {"01", "02", "03"}) meters.AddMeter(meter(id, "old"));
    // Taken before the replacement, so that the old meter has to outlive its place in the
    // collection.
    const std::shared_ptr<MeterInfo> replaced = meters.find(2);
    meters.AddMeter(meter("02", "new"));
    EXPECT_EQ(meters.Count(), 3);
    EXPECT_EQ(keys(meters), QStringList({"01", "02", "03"}));
    EXPECT_EQ(meters.Item(2)->ModelNumber(), "new");
    EXPECT_EQ(meters.Item("02")->ModelNumber(), "new");
    EXPECT_EQ(replaced->ModelNumber(), "old");  // a caller's reference keeps working
}

TEST(Meters, MadeUpKeyCanReplaceAHeldMeter) {
    Meters meters;
    meters.AddMeter(meter("01"));
    meters.AddMeter(meter("03", "three"));
    meters.AddMeter(meter({}, "new"));  // Count + 1 = 3
    EXPECT_EQ(meters.Count(), 2);
    EXPECT_EQ(meters.Item("03")->ModelNumber(), "new");
}

TEST(Meters, KeysArePaddedByTheMeterAndComparedWithoutCase) {
    Meters meters;
    // The meter pads the id "2" to "02", which is why the lookup below asks for "02".
    meters.AddMeter(meter("2"));
    meters.AddMeter(meter("0a"));
    EXPECT_NE(meters.find("02"), nullptr);
    EXPECT_EQ(meters.Item("0A"), meters.find(2));
    meters.AddMeter(meter("0A", "upper"));
    EXPECT_EQ(meters.Count(), 2);
    EXPECT_EQ(meters.find("0a")->ModelNumber(), "upper");
}

TEST(Meters, MissingMembersShowTheLookupError) {
    RecordingNotifier notes;
    Meters meters;
    EXPECT_EQ(meters.Item(1), nullptr);
    meters.AddMeter(meter("01"));
    EXPECT_EQ(meters.Item("99"), nullptr);
    EXPECT_EQ(meters.Item(0), nullptr);
    ASSERT_EQ(notes.messages().size(), 3);
    for (const QString& m : notes.messages())
        EXPECT_TRUE(m.startsWith("Error in Meters : get Item\r\n")) << m.toStdString();
    EXPECT_EQ(meters.find("99"), nullptr);
    EXPECT_EQ(notes.messages().size(), 3);  // find stays silent
}

TEST(Meters, RemoveShiftsPositionsAndRaisesForMissingMembers) {
    RecordingNotifier notes;
    Meters meters;
    for (const char* id : {"01", "02", "03"}) meters.AddMeter(meter(id));
    meters.Remove("01");
    EXPECT_EQ(meters.Item(1)->IDinZEQ(), "02");
    // With "01" gone, "02" stands at position 1 and "03" at position 2, so this number removes
    // "03".
    meters.Remove(2);
    EXPECT_EQ(keys(meters), QStringList({"02"}));
    EXPECT_THROW(meters.Remove("01"), VbError);
    EXPECT_THROW(meters.Remove(5), VbError);
    // setItem throws even though "02" is held at this point.
    EXPECT_THROW(meters.setItem("02", meter("02")), VbError);
    EXPECT_EQ(meters.Count(), 1);
    EXPECT_TRUE(notes.messages().isEmpty());
}

TEST(Meters, NullMeterIsIgnored) {
    Meters meters;
    meters.AddMeter(nullptr);
    EXPECT_EQ(meters.Count(), 0);
}

}  // namespace
