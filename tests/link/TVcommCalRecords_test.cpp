#include <gtest/gtest.h>

#include <QLocale>

#include "LinkHarness.h"
#include "common/Notifier.h"

namespace zeq::test {
namespace {

const QByteArray End = "\x17";

struct CalRig {
    CalRig() {
        h.openLink();
        QObject::connect(h.comm.get(), &TVcomm::CalDataReceived,
                         [this](int16_t, const udtCalData& r) { record = r; });
    }
    void items(const QList<QByteArray>& values) {
        QByteArray body = "0101";
        for (const QByteArray& v : values) body += v + "}";
        h.reply(body);
    }
    QStringList events() const {
        QStringList found;
        for (const QString& e : h.log) {
            if (e.startsWith("CalData")) found.append(e);
        }
        return found;
    }
    LinkHarness h;
    udtCalData record;
};

TEST(TVcommCalRecords, IdentifiersEndMarksAndClears) {
    CalRig rig;
    rig.h.comm->RequestCalDataID("01", "01", 3);
    EXPECT_EQ(rig.h.socket->written.back().mid(5, 5), "D01=3");
    rig.items({"D01=" + End, "D01=" + QByteArray(15, 'i'), "D01=" + QByteArray(14, 'i'),
               "D02=" + End, "D02=x", "D03=", "D04=done"});
    EXPECT_EQ(rig.events(),
              QStringList({"CalDataIDReceived:3|\x17", "CalDataIDReceived:3|" + QString(15, 'i'),
                           "CalDataEOF:3", "CalDataClearedALL:3", "CalDataClearedDataPoints:3"}));
}

TEST(TVcommCalRecords, RecordWithTagsAndTable) {
    CalRig rig;
    rig.h.comm->RequestCalData("01", "01", 7);
    rig.items({"D10=3", "D11=FILE:run_1.dat", "D11=date:12/01/2026 10:30:00", "D11=S_/N:A_12"});
    rig.items({"D12=3", "D13=9", "D14=Hz", "D14=K", "D14=T", "D14=1", "D14=2.5", "D14=3", "D14=4",
               "D14=5", "D14=6E-05"});
    EXPECT_TRUE(rig.events().isEmpty());
    rig.items({"D14=" + End});
    ASSERT_EQ(rig.events(), QStringList({"CalDataReceived:7"}));
    const udtCalDataFieldTags& tags = rig.record.FieldTags;
    EXPECT_EQ(tags.Count, 3);
    ASSERT_EQ(tags.Item.size(), 4);
    EXPECT_EQ(tags.File, "run1.dat");
    EXPECT_EQ(tags.DateModified, "12/01/2026 10:30:00");  // the colons of a time are kept
    EXPECT_EQ(tags.SerialNumber, "A12");
    EXPECT_EQ(tags.Item[2].Name, "S_/N");
    const QString today = QLocale().toString(QDate::currentDate(), QLocale::LongFormat);
    EXPECT_EQ(tags.Report, "Kestrix Calibration Report\r\n" + today +
                               "\r\n\r\nFILE\trun_1.dat\tdate\t12/01/2026 10:30:00\r\n"
                               "S_/N\tA_12\t\t\r\n\r\n" +
                               QString(80, '='));
    const udtCalDataTable& table = rig.record.DataPoints;
    EXPECT_EQ(table.Columns, 3);
    EXPECT_EQ(table.Rows, 2);
    EXPECT_EQ(table.Headers.mid(0, 3), QStringList({"Hz", "K", "T"}));
    EXPECT_EQ(table.DataPoint.mid(0, 6), QList<double>({1, 2.5, 3, 4, 5, 6e-05}));
    EXPECT_EQ(table.Report, "Hz\tK\tT\t\r\n1\t2.5\t3\t\r\n4\t5\t6E-05\t\r\n");
}

TEST(TVcommCalRecords, DownloadTimeStandsUnlessADateTagComes) {
    CalRig rig;
    rig.h.comm->RequestCalData("01", "01", 0);
    rig.items({"D10=1", "D11=type:3", "D12=" + End});
    ASSERT_EQ(rig.events(), QStringList({"CalDataReceived:0"}));
    EXPECT_EQ(rig.record.FieldTags.Type, "3");
    EXPECT_FALSE(rig.record.FieldTags.DateModified.isEmpty());
    EXPECT_TRUE(rig.record.DataPoints.Report == "\r\n");
}

TEST(TVcommCalRecords, CountsFromTheDeviceAreCheckedBeforeAllocating) {
    RecordingNotifier boxes;
    CalRig rig;
    rig.h.comm->RequestCalData("01", "01", 1);
    // Texts beyond a double too: a count, then a data point.
    rig.items({"D10=99999", "D10=-1", "D10=2.5", "D10=x", "D10=1E999", "D11=a:b", "D12=1E9",
               "D13=5", "D12=2", "D13=70000", "D13=1", "D14=h1", "D14=h2", "D14=9", "D14=9E400",
               "D14=" + End});
    ASSERT_EQ(rig.events(), QStringList({"CalDataReceived:1"}));
    EXPECT_EQ(rig.record.FieldTags.Count, 0);
    EXPECT_TRUE(rig.record.FieldTags.Item.isEmpty());
    EXPECT_EQ(rig.record.DataPoints.Columns, 2);
    EXPECT_TRUE(rig.record.DataPoints.DataPoint.isEmpty());
    EXPECT_TRUE(boxes.messages().isEmpty());  // the stream drops failing items silently
}

// The calibration window's walk: each identifier asks for the next one at once.
struct SlowDeviceRig : CalRig {
    SlowDeviceRig() {
        QObject::connect(h.comm.get(), &TVcomm::CalDataIDReceived, [this](int16_t i, auto) {
            h.comm->RequestCalDataID("01", "01", int16_t(i + 1));
        });
    }
    // The first item of every request written so far ("D01=0").
    QStringList sent() const {
        QStringList items;
        for (const QByteArray& frame : h.socket->written) items << QString(frame.mid(5, 5));
        return items;
    }
    static QByteArray id(const QByteArray& name) { return "D01=" + name.leftJustified(15, ' '); }
};

// A device slower than the resend interval answers the request and its resent copy; the second
// answer belongs to no later request.
TEST(TVcommCalRecords, AnswersToAResentRequestAreNotTakenForTheNextOne) {
    SlowDeviceRig rig;
    rig.h.comm->RequestCalDataID("01", "01", 0);
    rig.h.clock->advance(150);
    rig.items({SlowDeviceRig::id("CAL-A")});
    EXPECT_EQ(rig.sent(), QStringList({"D01=0", "D01=0"}));  // the next request waits
    rig.items({SlowDeviceRig::id("CAL-A")});
    EXPECT_EQ(rig.sent(), QStringList({"D01=0", "D01=0", "D01=1"}));
    rig.items({SlowDeviceRig::id("CAL-B")});
    rig.h.clock->advance(150);
    rig.items({SlowDeviceRig::id("CAL-C")});
    rig.items({SlowDeviceRig::id("CAL-C")});
    rig.items({"D01=" + End});
    EXPECT_EQ(
        rig.events(),
        QStringList({"CalDataIDReceived:0|CAL-A          ", "CalDataIDReceived:1|CAL-B          ",
                     "CalDataIDReceived:2|CAL-C          ", "CalDataIDReceived:3|\x17"}));
}

// The copy's answer may never come (the first request was lost, or the device ignored the copy):
// the next request goes out after the settle time.
TEST(TVcommCalRecords, AStaleAnswerThatNeverComesDelaysTheNextRequestOnly) {
    SlowDeviceRig rig;
    rig.h.comm->RequestCalDataID("01", "01", 0);
    rig.h.clock->advance(250);  // two resends
    rig.items({SlowDeviceRig::id("CAL-A")});
    rig.items({SlowDeviceRig::id("CAL-A")});
    rig.h.clock->advance(ReplyGuard::SettleResends * LinkIntervals::NoResponseMs - 1);
    EXPECT_EQ(rig.sent().size(), 3);
    rig.h.clock->advance(1);
    EXPECT_EQ(rig.sent().last(), "D01=1");
    rig.items({SlowDeviceRig::id("CAL-B")});
    EXPECT_EQ(rig.events().last(), "CalDataIDReceived:1|CAL-B          ");
}

TEST(TVcommCalRecords, AResentRecordRequestYieldsOneRecordAndStopRequestingDropsTheNextOne) {
    CalRig rig;
    rig.h.comm->RequestCalData("01", "01", 4);
    rig.h.clock->advance(150);
    const QList<QByteArray> record{"D10=1", "D11=name:R4", "D12=" + End};
    rig.items(record);
    rig.items({"D10=1", "D11=name:stale"});  // the copy's answer, over two frames
    rig.h.comm->RequestCalData("01", "01", 5);
    rig.h.comm->StopRequesting();
    rig.items({"D12=" + End});
    rig.h.clock->advance(1000);
    EXPECT_EQ(rig.events(), QStringList({"CalDataReceived:4"}));
    EXPECT_EQ(rig.record.FieldTags.Item.value(0).Data, "R4");
    EXPECT_EQ(rig.h.socket->written.size(), 2);  // the request and its copy; 5 was dropped
    rig.h.comm->RequestCalData("01", "01", 5);
    EXPECT_EQ(rig.h.socket->written.last().mid(5, 5), "D02=5");
}

}  // namespace
}  // namespace zeq::test
