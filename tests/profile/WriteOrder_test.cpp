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
#include "profile/RotorA.h"
#include "profile/RotorB.h"
#include "profile/cls_AnalogInputs.h"
#include "profile/cls_Fluid.h"
#include "profile/cls_Grid.h"
#include "profile/cls_Linearization.h"
#include "profile/cls_Pressure.h"
#include "profile/cls_PressureDiff.h"
#include "profile/cls_TemperatureInput.h"

using namespace zeq;
using P = ProfileParameterID;

namespace {

struct Item {
    int id;
    QString meter;
    QString value;
};

// Writes the profile as the device link does: the walk for each meter, 10 at the start of a
// later meter, 128 in place of 112 for a later meter, and 255 after the last meter's 254.
std::vector<Item> writeAll(Profile& p) {
    std::vector<Item> items;
    const int meters = p.Meters()->Count();
    int position = 1;
    QString meter = p.Meters()->Item(1)->IDinZEQ();
    P id = P::pid_Erase_All;
    for (;;) {
        std::optional<QString> text = p.ParameterIDNext(id, meter);
        if (!text) {
            ADD_FAILURE() << "step failed after " << items.size() << " items";
            break;
        }
        if (int(id) == -1) break;
        if (position > 1 && id == P::pid_PCB_Temperature_EU) {
            id = P::pid_Temperature_Type;
            text = p.ParameterID(id, meter);
        }
        items.push_back({int(id), meter, *text});
        if (id == P::pid_End_of_meter && position < meters) {
            meter = p.Meters()->Item(++position)->IDinZEQ();
            id = P::pid_Meter_Model_Number;
            items.push_back({10, meter, p.ParameterID(id, meter)});
        }
    }
    return items;
}

std::vector<int> ids(const std::vector<Item>& items) {
    std::vector<int> out;
    for (const Item& i : items) out.push_back(i.id);
    return out;
}

// The expected order; `points` gives the points of a table by its count id.
struct Order {
    std::map<int, int> points;
    std::vector<int> seq;

    void range(int first, int last) {
        for (int i = first; i <= last; ++i) seq.push_back(i);
    }
    void add(std::initializer_list<int> list) { seq.insert(seq.end(), list); }
    void table(int count) {
        seq.push_back(count);
        for (int i = 0; i < points[count]; ++i) seq.push_back(count + 1);
    }
    void meter(bool first) {
        add({10, 11, 12, 13, 13, 13, 13, 14});
        range(16, 47);
        add({48, 49, 50, 51, 52, 55, 56, 59, 60});
        table(61), table(63), add({65, 66}), table(67), add({69}), table(70), add({72}), table(73);
        table(75), add({77, 78, 79, 80}), table(81), table(83), table(85), add({87});
        table(88), table(90), table(92), table(94), range(96, 99), table(100);
        if (first) add({112}), table(113), table(115);
        add({128, 129}), table(130);
        if (first) {
            for (int b = 160; b <= 184; b += 8)
                add({b, b + 1}), table(b + 2), table(b + 4), add({b + 6});
            add({192}), table(193), add({195, 200}), table(201), add({203, 208, 209}), table(210);
            add({216, 217}), table(218), add({220, 221}), table(222), table(224);
            range(226, 230), table(231), range(233, 235);
        }
        add({254});
    }
};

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
    Order order{{{75, 1}, {63, 1}, {100, 1}, {130, 3}, {180, 1}, {115, 1}, {224, 1}}, {}};
    order.range(1, 8);
    order.meter(true);
    order.add({255});
    const std::vector<Item> items = writeAll(p);
    EXPECT_EQ(ids(items), order.seq);
    EXPECT_TRUE(notes.messages().isEmpty());
    EXPECT_EQ(items[3].value, "0");  // 4, the output average
    EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const Item& i) { return i.id == 13; }),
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
    order.points = {};
    order.meter(false);
    order.add({255});
    const std::vector<Item> items = writeAll(p);
    EXPECT_EQ(ids(items), order.seq);
    EXPECT_EQ(items.back().meter, "02");
    EXPECT_TRUE(notes.messages().isEmpty());
}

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
    later->TemperatureInput()->Add(1, 2);
    id = P::pid_Temperature_Points;
    EXPECT_EQ(p.ParameterID(id, "0A"), "1");  // what the step to 130 rendered
    EXPECT_EQ(p.ParameterIDNext(id, "0a"), "0:1:2");
    EXPECT_EQ(id, P::pid_Temperature_XY);
    ASSERT_TRUE(p.ParameterIDNext(id, "0a"));
    EXPECT_EQ(id, P::pid_End_of_meter);
    EXPECT_TRUE(notes.messages().isEmpty());
}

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
    P id = P::pid_Erase_All;
    EXPECT_EQ(p.ParameterIDNext(id), "0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(id, P::pid_guid);
}

TEST(WriteOrder, FailingStepIsToldApartAndKeepsTheId) {
    RecordingNotifier notes;
    Profile p;
    p.Meters()->AddMeter(std::make_shared<MeterInfo>());
    P id = P::pid_Comment;
    EXPECT_EQ(p.ParameterIDNext(id, "07"), std::nullopt);
    EXPECT_EQ(id, P::pid_Comment);
    ASSERT_EQ(notes.messages().size(), 2);
    EXPECT_TRUE(notes.messages()[1].startsWith("Error in Profile:get ParameterIDNext\r\n"));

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
        m->setModelNumber(QStringLiteral("M%1").arg(id));
        m->setSerialNumber("SN");
        m->setMeterType(2);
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
    p.Meters()->find(1)->setReportMasks("40020F05:00001805");
    p.Meters()->find(2)->setReportMasks("40020F00:00001800");
    p.setReportMasks("40020F00:00001800");
}

TEST(WriteOrder, WalkReadBackGivesTheSameFingerprint) {
    RecordingNotifier notes;
    Profile original;
    fill(original);
    const std::vector<Item> items = writeAll(original);

    Profile copy;
    for (const Item& item : items) {
        if (item.meter.toInt(nullptr, 16) > copy.Meters()->Count()) {
            copy.Meters()->AddMeter(std::make_shared<MeterInfo>());
        }
        copy.setParameterID(P(item.id), item.meter, item.value);
    }
    EXPECT_TRUE(notes.messages().isEmpty()) << notes.messages().join("|").toStdString();
    EXPECT_EQ(copy.toString().toStdString(), original.toString().toStdString());
    EXPECT_EQ(copy.ChecksumActual(), original.ChecksumActual());
}

}  // namespace
