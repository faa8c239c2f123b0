/*
 * Runs the same checks on RotorA and RotorB through their shared RotorLimits interface, driven by
 * one table that holds a factory, the two column names and the name expected in error messages.
 * The first test stays in memory and pins which calls leave the limits as they are. The second
 * sends the limits through a history database row, then loads a row with a NULL column and a row
 * of another table.
 */
#include "profile/RotorLimits.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "common/Notifier.h"
#include "profile/RotorA.h"
#include "profile/RotorB.h"
#include "tests/profile/HistoryDbFixture.h"

using namespace zeq;

namespace {

struct Rotor {
    // A factory, so that a test can hold a saved rotor and a separate, still unset one to load
    // into.
    std::function<std::unique_ptr<RotorLimits>()> make;
    QString minColumn;
    QString maxColumn;
    QString name;
};

const Rotor kRotors[] = {
    {[] { return std::make_unique<RotorA>(); }, "LinRotorAMin", "LinRotorAMax", "RotorA"},
    {[] { return std::make_unique<RotorB>(); }, "LinRotorBMin", "LinRotorBMax", "RotorB"},
};

}  // namespace

TEST(RotorLimits, StubsLeaveTheLimitsAlone) {
    for (const Rotor& r : kRotors) {
        auto rotor = r.make();
        EXPECT_EQ(rotor->MinHz(), 0);
        EXPECT_EQ(rotor->MaxHz(), 0);
        rotor->setMinHz(12.5);
        rotor->setMaxHz(1500);
        rotor->Clear();
        // Text that is no point list is accepted with true, and the limits set above stand.
        EXPECT_TRUE(rotor->LoadRS485Points("anything"));
        EXPECT_EQ(rotor->MinHz(), 12.5);
        EXPECT_EQ(rotor->MaxHz(), 1500);
        EXPECT_EQ(rotor->xml(), "");
        EXPECT_EQ(rotor->toString(), "");
        EXPECT_EQ(rotor->toStringDelimited(":", ""), "");
        EXPECT_EQ(rotor->getRS485Points(false), "");
    }
}

using RotorLimitsDb = test::HistoryDbFixture;

TEST_F(RotorLimitsDb, ColumnsRoundTrip) {
    for (const Rotor& r : kRotors) {
        HistoryRow meter = newRow();
        auto rotor = r.make();
        rotor->setMinHz(12.5);
        // 1/3 has no finite decimal text, so the trip shows its rounding: what returns is fifteen
        // threes, a different double from 1.0 / 3.
        rotor->setMaxHz(1.0 / 3);
        EXPECT_TRUE(rotor->saveToDb(meter, db()));
        meter.update(db());
        auto back = r.make();
        back->LoadRecordset(*HistoryRow::load(db(), "meter", meter.id()), db());
        EXPECT_EQ(back->MinHz(), 12.5);
        EXPECT_EQ(back->MaxHz(), 0.333333333333333);  // stored through its value text

        HistoryRow half = newRow();
        half.setValue(r.maxColumn, 1500.0);
        back->LoadRecordset(half, db());  // NULL minimum: kept
        EXPECT_EQ(back->MinHz(), 12.5);
        EXPECT_EQ(back->MaxHz(), 1500);

        // Declared inside the loop, so the messages of each rotor are counted from none: first the
        // save, then the load.
        RecordingNotifier notes;
        HistoryRow profile = newRow("profile");
        EXPECT_FALSE(back->saveToDb(profile, db()));
        back->LoadRecordset(profile, db());
        ASSERT_EQ(notes.messages().size(), 2);
        EXPECT_TRUE(notes.messages()[0].startsWith("Error in " + r.name + ":saveToDb\r\n"));
        EXPECT_TRUE(notes.messages()[1].startsWith("Error in " + r.name + ":LoadRecordset\r\n"));
    }
}
