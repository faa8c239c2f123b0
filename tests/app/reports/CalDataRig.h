#pragma once

#include <QComboBox>
#include <QPushButton>
#include <memory>

#include "app/base/ProgramState.h"
#include "app/reports/CalDataEvents.h"
#include "app/reports/frmCalData.h"
#include "link/TVcomm.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "tests/app/support/SimLink.h"
#include "tests/app/support/TestServices.h"
#include "tests/app/support/WaitUntil.h"
#include "tools/zeqsim/SimServer.h"
#include "widgets/FlexGrid.h"

namespace zeq::test {

// The three records the simulated device holds: an odd number of tags with a three-column
// table, an even number with a two-column table, and tags without a table.
inline QList<sim::SimDevice::CalRecord> threeRecords() {
    return {
        {"CAL-A",
         {"name:CAL-A", "file:AB_12_3", "cust:Acme Flow", "modl:ZQ-100", "s/n:SN5531", "tech:JD",
          "cmt1:First line", "cmt2:Second line", "date:12/01/2026"},
         3,
         {"Roshko", "Strouhal", "Temp", "1200.5", "0.2531", "20", "2400", "0.2544", "21.5"}},
        {"CAL-B",
         {"name:CAL-B", "cust:Beta", "modl:ZQ-200", "tech:KL"},
         2,
         {"Hz", "K", "10", "1.5"}},
        {"CAL-C", {"name:CAL-C", "cust:Gamma"}, 0, {}},
    };
}

// The calibration records window as the main window holds it: its link talking to a simulated
// device over TCP, the link's calibration events driving it through the main window's handlers,
// records cached in the editor's profile.
struct CalDataRig {
    CalDataRig() {
        device.calRecords = threeRecords();
        test::connectToSim(sim, comm);
        auto meter = std::make_shared<MeterInfo>();
        meter->setSerialNumber("M-77");
        profile->Meters()->AddMeter(meter);
        services.timers.setCallback([this](int32_t id) { window.timerFired(id); });
        QObject::connect(
            &comm, &TVcomm::CalDataReceived, &window,
            [this](int16_t i, const udtCalData& r) { events.comm_CalDataReceived(i, r); });
        QObject::connect(
            &comm, &TVcomm::CalDataIDReceived, &window,
            [this](int16_t i, const QString& s) { events.comm_CalDataIDReceived(i, s); });
        QObject::connect(&comm, &TVcomm::CalDataClearedDataPoints, &window,
                         [this](int16_t i) { events.comm_CalDataClearedDataPoints(i); });
        QObject::connect(&comm, &TVcomm::CalDataClearedALL, &window,
                         [this](int16_t i) { events.comm_CalDataClearedALL(i); });
        QObject::connect(&comm, &TVcomm::CalDataEOF, &window,
                         [this](int16_t i) { events.comm_CalDataEOF(i); });
    }
    ~CalDataRig() { services.timers.setCallback({}); }

    template <typename T>
    T* find(const QString& name) const {
        return window.findChild<T*>(name);
    }
    QComboBox& list() const { return *find<QComboBox>("cmbIndex"); }
    QStringList entries() const {
        QStringList texts;
        for (int i = 0; i < list().count(); ++i) texts << list().itemText(i);
        return texts;
    }
    FlexGrid& tags() const { return *find<FlexGrid>("grdTags"); }
    FlexGrid& data() const { return *find<FlexGrid>("grdData"); }
    void click(const char* button) const { find<QPushButton>(button)->click(); }
    bool busy() const { return window.cursor().shape() == Qt::WaitCursor; }
    // The "D" requests the device received, without frame and checksum ("D02=1"), resends
    // folded.
    QStringList requests() {
        QStringList items;
        for (const auto& received : sim.recorder().receivedFrames()) {
            const QByteArray frame = received.frame;
            const qsizetype start = frame.indexOf('D');
            const qsizetype end = frame.indexOf('}');
            if (start <= 0 || end <= start) continue;
            const QString item = QString::fromLatin1(frame.mid(start, end - start));
            // A frame the link sent again because the answer was slow is folded into one.
            if (items.isEmpty() || items.back() != item) items << item;
        }
        return items;
    }
    // Shows the window and waits for the listing and the first record.
    bool openAndList() {
        window.show();
        return waitUntil([&] { return !busy() && list().count() == 3 && tags().Rows() > 1; });
    }
    // The user picks entry `position` in the list.
    void pick(int position) {
        list().setCurrentIndex(position);
        emit list().activated(position);
    }

    TestServices services;
    ProgramState state;
    sim::SimServer sim;
    sim::SimDevice& device = sim.addDevice("01");
    TVcomm comm;
    std::shared_ptr<Profile> profile = std::make_shared<Profile>();
    QStringList status;
    frmCalData window{
        CalDataHost{{state, services.services, [this](const QString& t) { status << t; }},
                    comm,
                    [] { return QStringLiteral("01"); },
                    [this] { return profile; },
                    QStringLiteral(ZEQ_SOURCE_DIR "/data")}};
    CalDataEvents events{{[this] { return &window; }, [this] { return profile; },
                          [this](const QString& t) { status << t; }}};
};

}  // namespace zeq::test
