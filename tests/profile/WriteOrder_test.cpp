/*
 * Checks the order in which a profile is written to a device and what the items carry. writeAll
 * drives WriteOrder::step from Erase All to the end marker, and the ids it collects are compared
 * with a sequence that Order builds from table sizes alone. Other tests take single steps through
 * Profile::ParameterIDNext, among them ids outside the walk, a meter that is not held and a later
 * meter sharing the first one's id. The last two feed a walk into an empty profile and compare the
 * results, and repeat the walk over profile files.
 */
#include "profile/WriteOrder.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/Notifier.h"
#include "profile/AnalogOutputs.h"
#include "profile/FreqRatio.h"
#include "profile/FrequencyOutputs.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/PCB_TemperatureInput.h"
#include "profile/Profile.h"
#include "profile/ProfileDocument.h"
#include "profile/RotorA.h"
#include "profile/RotorB.h"
#include "profile/cls_AnalogInputs.h"
#include "profile/cls_Fluid.h"
#include "profile/cls_Grid.h"
#include "profile/cls_Linearization.h"
#include "profile/cls_Pressure.h"
#include "profile/cls_PressureDiff.h"
#include "profile/cls_TemperatureInput.h"
#include "tests/support/TestPaths.h"

using namespace zeq;
using P = ProfileParameterID;

namespace {

using Item = WriteOrder::Item;

// Every item of a write-all of the profile, as the device link sends them after its Erase All.
std::vector<Item> writeAll(Profile& p) {
    std::vector<Item> items;
    // step takes this by reference and moves it on to the next meter itself; the loop never
    // changes it.
    int16_t position = 1;
    // The start id is not an item of the result: the list begins with what follows Erase All, id
    // 1.
    for (P id = P::pid_Erase_All;;) {
        const std::optional<Item> item = WriteOrder::step(p, position, id);
        // No value means failure, which is not the same as the end. The loop has to stop here, as
        // it has no new id to go on from.
        if (!item) {
            ADD_FAILURE() << "step failed after " << items.size() << " items";
            break;
        }
        // Id -1 marks the end and is not sent, so the checksum, 255, stays the last item of the
        // list.
        if (int(item->id) == -1) break;
        items.push_back(*item);
        id = item->id;
    }
    return items;
}

// Reduces a walk to its ids, so that it can be compared with Order::seq in one check.
std::vector<int> ids(const std::vector<Item>& items) {
    std::vector<int> out;
    for (const Item& i : items) out.push_back(int(i.id));
    return out;
}

// The expected order; `points` gives the points of a table by its count id.
struct Order {
    // Only tables with points need an entry: operator[] gives 0 for a missing key.
    std::map<int, int> points;
    std::vector<int> seq;

    void range(int first, int last) {
        for (int i = first; i <= last; ++i) seq.push_back(i);
    }
    void add(std::initializer_list<int> list) { seq.insert(seq.end(), list); }
    void table(int count) {
        // The count is written even for an empty table, followed by one row item per point:
        // table(130) with three points gives 130, 131, 131, 131.
        seq.push_back(count);
        for (int i = 0; i < points[count]; ++i) seq.push_back(count + 1);
    }
    // Builds the section of one meter, from its model number, 10, to its end item, 254. With
    // `first` set it also holds the board tables from 112 and the device section from 160 to 235,
    // which a profile writes once.
    void meter(bool first) {
        // The comment, 13, always takes four items, even for a meter without a comment.
        add({10, 11, 12, 13, 13, 13, 13, 14});
        range(16, 47);
        add({48, 49, 50, 51, 52, 55, 56, 59, 60});
        // The comma operator runs these calls from left to right, so the line lists the ids in the
        // order they are written.
        table(61), table(63), add({65, 66}), table(67), add({69}), table(70), add({72}), table(73);
        table(75), add({77, 78, 79, 80}), table(81), table(83), table(85), add({87});
        table(88), table(90), table(92), table(94), range(96, 99), table(100);
        if (first) add({112}), table(113), table(115);
        add({128, 129}), table(130);
        if (first) {
            // One block of eight ids for each of the four analog outputs, starting at 160, 168,
            // 176 and 184. Output 3 has b = 176, so its second table has its count at 180 and its
            // rows at 181.
            for (int b = 160; b <= 184; b += 8)
                add({b, b + 1}), table(b + 2), table(b + 4), add({b + 6});
            add({192}), table(193), add({195, 200}), table(201), add({203, 208, 209}), table(210);
            add({216, 217}), table(218), add({220, 221}), table(222), table(224);
            range(226, 230), table(231), range(233, 235);
        }
        add({254});
    }
};

// A meter with one point in three of its tables and three points in the temperature table. The
// tests repeat these sizes as {75, 1}, {63, 1}, {100, 1} and {130, 3}, so a point added here has
// to be added there too.
std::shared_ptr<MeterInfo> meterWithTables(const QString& id) {
    auto m = std::make_shared<MeterInfo>();
    m->setIDinZEQ(id);
    m->Linearization()->GenericGrid()->Add(1, "2");
    m->Linearization()->FreqRatio()->Add(1, 2);
    m->Fluid()->PressureCorrectionCoefficient()->Add(3, "4");
    for (int i = 0; i < 3; ++i) m->TemperatureInput()->Add(i, i);
    return m;
}

TEST(WriteOrder, OneMeterProfile) {
    RecordingNotifier notes;
    Profile p;
    p.Meters()->AddMeter(meterWithTables("01"));
    p.AnalogOutputs(3)->Add_Cal(1, 2);
    p.PCBOscillation()->Add(1, "1");
    p.KestrixDisplay_Set("screen");
    // The first four sizes come from meterWithTables. The rest are the calibration point of analog
    // output 3 at 180, the oscillation point at 115 and the display row at 224. The second pair of
    // braces starts `seq` empty.
    Order order{{{75, 1}, {63, 1}, {100, 1}, {130, 3}, {180, 1}, {115, 1}, {224, 1}}, {}};
    // The profile's own items, 1 to 8, stand once before the first meter, as the checksum stands
    // once after the last.
    order.range(1, 8);
    order.meter(true);
    order.add({255});
    const std::vector<Item> items = writeAll(p);
    EXPECT_EQ(ids(items), order.seq);
    EXPECT_TRUE(notes.messages().isEmpty());
    EXPECT_EQ(items[3].value, "0");  // 4, the output average
    EXPECT_EQ(std::count_if(items.begin(), items.end(),
                            [](const Item& i) { return i.id == P::pid_Comment; }),
              4);
}

TEST(WriteOrder, TwoMeterProfileWritesTheDeviceSectionOnce) {
    RecordingNotifier notes;
    Profile p;
    p.Meters()->AddMeter(meterWithTables("01"));
    p.Meters()->AddMeter(std::make_shared<MeterInfo>());
    Order order{{{75, 1}, {63, 1}, {100, 1}, {130, 3}}, {}};
    order.range(1, 8);
    order.meter(true);
    // The second meter has no points, so its tables are expected as bare counts.
    order.points = {};
    order.meter(false);
    order.add({255});
    const std::vector<Item> items = writeAll(p);
    EXPECT_EQ(ids(items), order.seq);
    // The closing checksum still carries the id of the meter the walk ended on. That meter was
    // added without an id and got "02" from its place.
    EXPECT_EQ(items.back().meterId, "02");
    EXPECT_TRUE(notes.messages().isEmpty());
}

// A read-all gives a later meter the id its id item names, the first meter's or "00" too. The
// meter test then takes it for the first meter: its walk, over the first meter's values, skips
// the board tables as every later meter's does but runs on through the analog outputs, and ends
// where the frequency outputs begin.
TEST(WriteOrder, LaterMeterNamedAsTheFirstEndsBeforeTheFrequencyOutputs) {
    for (const QString name : {"01", "00"}) {
        RecordingNotifier notes;
        Profile p;
        p.Meters()->AddMeter(meterWithTables("01"));
        p.Meters()->AddMeter(std::make_shared<MeterInfo>());
        p.AnalogOutputs(3)->Add_Cal(1, 2);
        // Stores a new id in the meter found under "02". The check below makes sure it still
        // stands at position 2.
        p.setParameterID(P::pid_MeterID, "02", name);
        ASSERT_EQ(p.Meters()->Item(2)->IDinZEQ(), name);
        // Serves both sections, since the second walk renders the first meter's tables.
        const std::map<int, int> points = {{75, 1}, {63, 1}, {100, 1}, {130, 3}, {180, 1}};
        Order order{points, {}};
        order.range(1, 8);
        order.meter(true);
        // Marks where the first meter's items end, for the check of the meter ids below.
        const auto firstEnd = order.seq.size();
        Order second{points, {}};
        second.meter(true);
        // Without 112 to 116 and 192 to 235, a first meter's section keeps the analog outputs, 160
        // to 190, with the calibration row after 180, and then goes straight to 254.
        std::erase_if(second.seq,
                      [](int id) { return (id >= 112 && id <= 116) || (id >= 192 && id <= 235); });
        order.seq.insert(order.seq.end(), second.seq.begin(), second.seq.end());
        order.add({255});
        const std::vector<Item> items = writeAll(p);
        EXPECT_EQ(ids(items), order.seq) << name.toStdString();
        // Has to stop the test on a mismatch: with a shorter list, begin() + firstEnd could point
        // past its end.
        ASSERT_EQ(items.size(), order.seq.size());
        // Covers the whole second section and the checksum after it.
        for (auto item = items.begin() + firstEnd; item != items.end(); ++item)
            EXPECT_EQ(item->meterId, name) << int(item->id);
        EXPECT_TRUE(notes.messages().isEmpty()) << name.toStdString();
    }
}

// The walk stands still where no meter stands at the position it is given.
TEST(WriteOrder, StepWithoutAMeterAtThePositionGivesNothing) {
    RecordingNotifier notes;
    Profile p;
    p.Meters()->AddMeter(std::make_shared<MeterInfo>());
    // Positions count from 1, so with one meter held these are the places just before and just
    // after it.
    for (const int16_t at : {int16_t(0), int16_t(2)}) {
        int16_t position = at;
        EXPECT_FALSE(WriteOrder::step(p, position, P::pid_End_of_meter)) << at;
        EXPECT_EQ(position, at);
    }
    EXPECT_TRUE(notes.messages().isEmpty());
}

// Being first decides what follows the temperature table: the first meter goes on to the analog
// outputs, a later one to its end item. The place counts, not the key, so a sole meter keyed "02"
// is treated as the first, and "00" leads to it as well.
TEST(WriteOrder, FirstMeterIsTheFirstPositionWhateverItsKey) {
    RecordingNotifier notes;
    Profile p;
    auto m = std::make_shared<MeterInfo>();
    m->setIDinZEQ("02");
    p.Meters()->AddMeter(m);
    P id = P::pid_Temperature_Points;
    ASSERT_TRUE(p.ParameterIDNext(id, "02"));
    EXPECT_EQ(id, P::pid_Analog_Out1_Signal_Type);
    id = P::pid_Temperature_Points;
    ASSERT_TRUE(p.ParameterIDNext(id, "00"));
    EXPECT_EQ(id, P::pid_Analog_Out1_Signal_Type);
    p.Meters()->AddMeter(std::make_shared<MeterInfo>());  // keyed "02" too: replaces it
    auto later = std::make_shared<MeterInfo>();
    later->setIDinZEQ("0A");
    p.Meters()->AddMeter(later);
    id = P::pid_Temperature_Points;
    ASSERT_TRUE(p.ParameterIDNext(id, "0A"));
    EXPECT_EQ(id, P::pid_End_of_meter);
    // The profile holds this same object, so a point added after AddMeter is seen by the next
    // step.
    later->TemperatureInput()->Add(1, 2);
    id = P::pid_Temperature_Points;
    EXPECT_EQ(p.ParameterID(id, "0A"), "1");  // what the step to 130 rendered
    // Two rules at once: "0a" finds the meter keyed "0A", and a row's text is its index from 0,
    // then x and y.
    EXPECT_EQ(p.ParameterIDNext(id, "0a"), "0:1:2");
    EXPECT_EQ(id, P::pid_Temperature_XY);
    // The only row has been given, so the same call now leaves the table instead of repeating 131.
    ASSERT_TRUE(p.ParameterIDNext(id, "0a"));
    EXPECT_EQ(id, P::pid_End_of_meter);
    EXPECT_TRUE(notes.messages().isEmpty());
}

// Each case takes one step on a fresh profile with one empty meter. As the tables are empty, a
// step from a count passes over the row id: 61 goes to 63 and 224 to 226. Ids outside the walk,
// such as 9, 53, 300 or -4, lead to 0, and the checksum leads to -1.
TEST(WriteOrder, SingleSteps) {
    struct Case {
        int from;
        int to;
    };
    const Case cases[] = {
        {0, 1},     {8, 10},    {14, 16},   {47, 48},       {52, 55},   {56, 59},   {60, 61},
        {61, 63},   {75, 77},   {79, 80},   {101 - 1, 112}, {112, 113}, {113, 115}, {115, 128},
        {166, 168}, {190, 192}, {195, 200}, {203, 208},     {210, 216}, {218, 220}, {222, 224},
        {224, 226}, {230, 231}, {231, 233}, {235, 254},     {254, 255}, {255, -1},  {9, 0},
        {15, 0},    {53, 0},    {240, 0},   {300, 0},       {-4, 0}};
    for (const Case& c : cases) {
        RecordingNotifier notes;
        Profile p;
        p.Meters()->AddMeter(std::make_shared<MeterInfo>());
        P id = P(c.from);
        const std::optional<QString> text = p.ParameterIDNext(id);
        ASSERT_TRUE(text) << c.from;
        EXPECT_EQ(int(id), c.to) << c.from;
        // Both the end and an unknown id answer with a text that is present but empty, and without
        // a message. A failing step gives no text at all.
        if (c.to <= 0) {
            EXPECT_EQ(*text, "") << c.from;
        }
        EXPECT_TRUE(notes.messages().isEmpty()) << c.from;
    }
}

TEST(WriteOrder, FirstStepSendsTheGuid) {
    Profile p;
    p.Meters()->AddMeter(std::make_shared<MeterInfo>());
    p.setGUID("0123456789ABCDEF0123456789ABCDEF");
    // The id is both input and output: the call moves it to the next item and returns that item's
    // text.
    P id = P::pid_Erase_All;
    EXPECT_EQ(p.ParameterIDNext(id), "0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(id, P::pid_guid);
}

// Two failures for a meter that is not held: one reported by ParameterIDNext, one by the rendering
// of the next item. In both the id keeps its old value, so a caller still knows which item was
// reached.
TEST(WriteOrder, FailingStepIsToldApartAndKeepsTheId) {
    RecordingNotifier notes;
    Profile p;
    p.Meters()->AddMeter(std::make_shared<MeterInfo>());
    P id = P::pid_Comment;
    EXPECT_EQ(p.ParameterIDNext(id, "07"), std::nullopt);
    EXPECT_EQ(id, P::pid_Comment);
    ASSERT_EQ(notes.messages().size(), 2);
    EXPECT_TRUE(notes.messages()[1].startsWith("Error in Profile:get ParameterIDNext\r\n"));

    // Cleared so that last() below can only find a message of the second failure.
    notes.clear();
    id = P::pid_Meter_Serial_Number;  // the step to 12 renders a meter that is not held
    EXPECT_EQ(p.ParameterIDNext(id, "07"), std::nullopt);
    EXPECT_EQ(id, P::pid_Meter_Serial_Number);
    EXPECT_TRUE(notes.messages().last().startsWith("Error in Profile:get ParameterID\r\n"));
}

// A profile with a value in every part that the walk carries, in canonical text.
void fill(Profile& p) {
    p.setGUID("00112233445566778899AABBCCDDEEFF");
    p.setZEQModelNumber("ZEQ16");
    p.setZEQSerialNumber("S-1");
    p.setRTC("10:00");
    p.setOutputAverage(2.5);
    p.setInputAverage(0.00001);
    p.setBusID("1A");
    p.setPowerUpMode(PowerUpMode_Type::Report);
    p.setCarrierFrequency(4);
    p.setClockFrequency(12000000);
    p.setStandardTemperature(15);
    p.setStandardPressure(14.696);
    p.setLowFlowCutOff(0.5);
    p.setPersistanceLow(2);
    p.setPersistanceHi(3);
    p.setInactivityTimeout(600);
    p.PCBTemperatureInput()->setEngineeringUnit(Temperature_EU::Celsius);
    p.PCBTemperatureInput()->Add(1, 25);
    for (int16_t i = 1; i <= 4; ++i) {
        p.AnalogOutputs(i)->Add(i, 4);
        p.AnalogOutputs(i)->Add_Cal(i, 100);
        p.AnalogOutputs(i)->setSetAccumulation(i % 2 == 0);
    }
    p.FrequencyOutputs(2)->Add(1, 1000);
    p.FrequencyOutputs(1)->setSetAccumulation(true);
    p.AnalogInputs(3)->Add(4, 20);
    p.KestrixDisplay_Set("Flow");
    p.KestrixDisplay_Set("Temperature");
    p.KestrixReport_Set("h Header");
    for (const char* id : {"01", "02"}) {
        auto m = std::make_shared<MeterInfo>();
        m->setIDinZEQ(id);
        p.Meters()->AddMeter(m);
        // The meter is filled after it was added, which works because the profile shares the
        // object.
        m->setModelNumber(QStringLiteral("M%1").arg(id));
        m->setSerialNumber("SN");
        m->setMeterType(2);
        // 89 characters with a colon among them, the mark that also parts the fields of a point's
        // text.
        m->setComment_All(QString(80, u'c') + "line: two");
        cls_Linearization& lin = *m->Linearization();
        lin.setDualRotor(false);
        lin.setMethod(Linearization_Method::UVC);
        lin.setMethodEU(Linearization_Method_EU::Pulses_Cubic_Liter);
        lin.setAlpha(0.0015);
        lin.setAlphaEU(Temperature_EU::Fahrenheit);
        lin.setReferenceTemperature(60);
        lin.RotorA()->setMinHz(1);
        lin.RotorA()->setMaxHz(1500);
        lin.RotorB()->setMinHz(2);
        lin.RotorB()->setMaxHz(1600);
        lin.RotorSum()->Add(10, "0.5");
        lin.FreqRatio()->Add(1, 2);
        lin.FreqRatio()->setErrorRange(5);
        lin.FreqRatio()->setErrorTimer(6);
        lin.FreqRatio()->setErrorOutputFreq(7);
        lin.FreqRatio()->setErrorDisplayPercent(8);
        lin.CFactor()->Add(3, "4");
        lin.Pressure()->setEngineeringUnit(Temperature_EU(2));
        lin.Pressure()->Add(0, 14.7);
        lin.PressureDiff()->Add(1, 2);
        lin.GenericGrid()->Add(5, "6");
        cls_Fluid& fluid = *m->Fluid();
        fluid.setName("Water");
        fluid.setUnivGasConstant(8.314);
        fluid.setThroatDiameter(0.5);
        fluid.setUpStreamDiameter(1);
        fluid.setPressureCoefficient(0.1);
        fluid.setReferencePressure(14.7);
        fluid.Viscosity()->Add(20, "1.002");
        fluid.CompressabilityConstantC()->Add(1, "2");
        m->TemperatureInput()->setInputType(Temperature_Type::RTD);
        m->TemperatureInput()->setEngineeringUnit(Temperature_EU::Kelvin);
        m->TemperatureInput()->Add(0.1, 273.15);
    }
    p.setOldReportStyle(false);
    // Set after both meters are in place, as they are looked up here. Meter 1 gets masks of its
    // own, while meter 2 and the profile share the same text.
    p.Meters()->find(1)->setReportMasks("40020F05:00001805");
    p.Meters()->find(2)->setReportMasks("40020F00:00001800");
    p.setReportMasks("40020F00:00001800");
}

// The profile a device holding `items` streams back: each item stored under its meter's id, a
// meter id not held yet adding that meter.
void readBack(const std::vector<Item>& items, Profile& copy) {
    for (const Item& item : items) {
        // "00" names no meter of its own, so no meter is added for it.
        if (item.meterId != QStringLiteral("00") && !copy.Meters()->find(item.meterId)) {
            auto meter = std::make_shared<MeterInfo>();
            // The id goes in before AddMeter, which otherwise gives the meter an id by its place.
            meter->setIDinZEQ(item.meterId);
            copy.Meters()->AddMeter(meter);
        }
        copy.setParameterID(item.id, item.meterId, item.value);
    }
}

// A parameter is covered here only if toString holds it and fill gives it a value other than that
// of a new profile. A new parameter therefore needs a line in fill.
TEST(WriteOrder, WalkReadBackGivesTheSameFingerprint) {
    RecordingNotifier notes;
    Profile original;
    fill(original);
    const std::vector<Item> items = writeAll(original);

    Profile copy;
    readBack(items, copy);
    EXPECT_TRUE(notes.messages().isEmpty()) << notes.messages().join("|").toStdString();
    // Compared before the checksum, because a differing text shows where the profiles part and a
    // checksum does not.
    EXPECT_EQ(copy.toString().toStdString(), original.toString().toStdString());
    EXPECT_EQ(copy.ChecksumActual(), original.ChecksumActual());
}

// Every fixture and shipped profile, of one meter or sixteen: each meter's section comes under
// its own id in the profile's order, and a later meter's is the first one's without the board
// tables and the device section (the sections compared by their ids, rows left out).
TEST(WriteOrder, EveryFixtureProfileWritesEachMeterInTurn) {
    const QStringList files = test::profileFiles();
    // Keeps the test from passing with nothing checked when the files are not found.
    ASSERT_GE(files.size(), 5);
    for (const QString& file : files) {
        const std::string name = file.toStdString();
        RecordingNotifier notes;
        Profile p;
        ASSERT_TRUE(ProfileDocument::loadFile(p, file)) << name;
        const int32_t meters = p.Meters()->Count();
        if (meters == 0) continue;  // the link writes no profile without a meter
        const std::vector<Item> items = writeAll(p);
        ASSERT_FALSE(items.empty()) << name;
        EXPECT_EQ(items.back().id, P::pid_Checksum) << name;
        std::vector<std::vector<int>> sections;
        // Runs parallel to `sections`: entry k is the meter id under which section k began.
        QStringList owners;
        // Stops before the last item, the checksum, which belongs to no section. The list is known
        // not to be empty, so item + 1 is valid.
        for (auto item = items.begin(); item + 1 != items.end(); ++item) {
            const int id = int(item->id);
            if (item->id == P::pid_Meter_Model_Number) {
                sections.emplace_back();
                owners.append(item->meterId);
            }
            // Skips the profile's own items before the first meter, and the rows, whose number
            // depends on the points of each meter.
            if (sections.empty() || WriteOrder::isRowId(id)) continue;
            EXPECT_EQ(item->meterId, owners.back()) << name << " " << id;
            // Repeats of an id in a row count once, so the four comment items leave a single 13.
            if (sections.back().empty() || sections.back().back() != id)
                sections.back().push_back(id);
        }
        // Has to hold before sections[0] is read below; `meters` is not 0 here.
        ASSERT_EQ(int32_t(sections.size()), meters) << name;
        std::vector<int> later = sections[0];
        std::erase_if(later,
                      [](int id) { return (id >= 112 && id <= 127) || (id >= 160 && id <= 235); });
        for (int32_t k = 0; k < meters; ++k) {
            // Item counts from 1, the two lists from 0.
            EXPECT_EQ(owners[k], p.Meters()->Item(k + 1)->IDinZEQ()) << name;
            if (k > 0) {
                EXPECT_EQ(sections[size_t(k)], later) << name << " meter " << k + 1;
            }
        }
        EXPECT_TRUE(notes.messages().isEmpty()) << name;
    }
}

}  // namespace
