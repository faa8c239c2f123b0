/*
 * Drives the link's calibration requests with hand-fed replies and checks the events and records
 * that come out. CalRig opens the link, keeps the latest record and sends items as one reply;
 * SlowDeviceRig adds a handler that asks for the next identifier from within the signal. The first
 * tests check how items are parsed and which counts are believed. The later ones move the manual
 * clock so that requests are resent, and check that a copy's answer is not credited to a later
 * request.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <optional>

#include "LinkHarness.h"
#include "common/Notifier.h"

namespace zeq::test {
namespace {

// As the value of a D12 or D14 item it completes a record; as a D01 value it is still reported
// like an identifier.
const QByteArray End = "\x17";

struct CalRig {
    CalRig() {
        h.openLink();
        // A later record overwrites an earlier one, so tests check events() too for how many came.
        QObject::connect(h.comm.get(), &TVcomm::CalDataReceived,
                         [this](int16_t, const udtCalData& r) { record = r; });
    }
    // Answers as bus 01, meter 01; each value gets the "}" that closes an item, so callers leave
    // it out.
    void items(const QList<QByteArray>& values) {
        QByteArray body = "0101";
        for (const QByteArray& v : values) body += v + "}";
        h.reply(body);
    }
    // The log holds other link events too; only the calibration ones are compared, in order.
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
    // Skips the start mark, bus and meter: 1 + 2 + 2 characters.
    EXPECT_EQ(rig.h.socket->written.back().mid(5, 5), "D01=3");
    // Seven items give five events: the 14-character identifier is one short and is dropped, and
    // the two D02 items give a single CalDataEOF.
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
    // D13 counts the headers too: 9 less 3 columns leaves 6 points, which fill 2 rows of 3.
    rig.items({"D12=3", "D13=9", "D14=Hz", "D14=K", "D14=T", "D14=1", "D14=2.5", "D14=3", "D14=4",
               "D14=5", "D14=6E-05"});
    // All nine announced cells are in, yet the record is held back until the end mark.
    EXPECT_TRUE(rig.events().isEmpty());
    rig.items({"D14=" + End});
    ASSERT_EQ(rig.events(), QStringList({"CalDataReceived:7"}));
    const udtCalDataFieldTags& tags = rig.record.FieldTags;
    EXPECT_EQ(tags.Count, 3);
    // One entry more than the three tags. Asserted, since Item[2] is read below.
    ASSERT_EQ(tags.Item.size(), 4);
    // The fields lose the underscore of "run_1.dat" and "A_12"; the report below keeps it.
    EXPECT_EQ(tags.File, "run1.dat");
    EXPECT_EQ(tags.DateModified, "12/01/2026 10:30:00");  // the colons of a time are kept
    EXPECT_EQ(tags.SerialNumber, "A12");
    EXPECT_EQ(tags.Item[2].Name, "S_/N");
    const QString today = QLocale().toString(QDate::currentDate(), QLocale::LongFormat);
    // Tags stand two to a line, so the odd third one is followed by two empty cells.
    EXPECT_EQ(tags.Report, "Kestrix Calibration Report\r\n" + today +
                               "\r\n\r\nFILE\trun_1.dat\tdate\t12/01/2026 10:30:00\r\n"
                               "S_/N\tA_12\t\t\r\n\r\n" +
                               QString(80, '='));
    const udtCalDataTable& table = rig.record.DataPoints;
    EXPECT_EQ(table.Columns, 3);
    EXPECT_EQ(table.Rows, 2);
    EXPECT_EQ(table.Headers.mid(0, 3), QStringList({"Hz", "K", "T"}));
    EXPECT_EQ(table.DataPoint, QList<std::optional<double>>({1, 2.5, 3, 4, 5, 6e-05}));
    EXPECT_EQ(table.AnnouncedPoints, 6);
    EXPECT_EQ(table.Report, "Hz\tK\tT\t\r\n1\t2.5\t3\t\r\n4\t5\t6E-05\t\r\n");
}

TEST(TVcommCalRecords, DownloadTimeStandsUnlessADateTagComes) {
    CalRig rig;
    rig.h.comm->RequestCalData("01", "01", 0);
    // An end mark in D12 completes a record that has no table at all.
    rig.items({"D10=1", "D11=type:3", "D12=" + End});
    ASSERT_EQ(rig.events(), QStringList({"CalDataReceived:0"}));
    EXPECT_EQ(rig.record.FieldTags.Type, "3");
    EXPECT_FALSE(rig.record.FieldTags.DateModified.isEmpty());
    EXPECT_TRUE(rig.record.DataPoints.Report == "\r\n");
}

TEST(TVcommCalRecords, CountsFromTheDeviceAreCheckedBeforeAllocating) {
    RecordingNotifier boxes;
    CalRig rig;
    // None of the D10 counts is usable, so the tag a:b is not held. With 2 columns, 70000 would
    // mean (70000 - 2) / 2 = 34999 rows, more than an int16_t holds, and 1 is less than the
    // headers alone; so even the readable 9 is not held.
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

// Only what came is held and reported: a cell that is no finite number stays empty, a table
// that stops short has the rows its points fill, and no count announced allocates anything.
TEST(TVcommCalRecords, ARecordHoldsOnlyTheCellsThatCameAndNoCellItCouldNotRead) {
    using Points = QList<std::optional<double>>;
    const QByteArray digits39 = "123456789012345678901234567890123456789";
    // Converted from the same digits as the item, so the comparison is exact; the report shows 15
    // significant digits.
    const double big = digits39.toDouble();
    // The announced points are D13 less the D12 columns: 10 - 2 = 8, or 1073676289 - 32767 =
    // 1073643522. Rows follow the points that came, rounded up: 3 points in 2 columns make 2 rows,
    // the last padded with an empty cell.
    const struct {
        const char* what;
        QList<QByteArray> table;
        int16_t columns;
        int16_t rows;
        Points points;
        int32_t announced;
        QString report;
    } cases[] = {
        {"cells that are no finite number",
         {"D12=2", "D13=8", "D14=Freq", "D14=K", "D14=1e999", "D14=NaN", "D14=-0",
          "D14=", "D14=" + digits39, "D14=1.5"},
         2,
         3,
         Points{std::nullopt, std::nullopt, 0.0, std::nullopt, big, 1.5},
         6,
         "Freq\tK\t\r\n\t\t\r\n0\t\t\r\n1.23456789012346E+38\t1.5\t\r\n"},
        {"points that stop short of the count",
         {"D12=2", "D13=10", "D14=h1", "D14=h2", "D14=1", "D14=2", "D14=3"},
         2,
         2,
         Points{1, 2, 3},
         8,
         "h1\th2\t\r\n1\t2\t\r\n3\t\t\r\n"},
        {"more points than announced",
         {"D12=1", "D13=3", "D14=h", "D14=1", "D14=2", "D14=3"},
         1,
         2,
         Points{1, 2},
         2,
         "h\t\r\n1\t\r\n2\t\r\n"},
        {"200 columns announced with 32766 rows: the headers alone",
         {"D12=200", "D13=6553400"},
         200,
         0,
         Points{},
         6553200,
         QString()},
        {"32767 columns of 32767 cells, three headers",
         {"D12=32767", "D13=1073676289", "D14=a", "D14=b", "D14=c", "D12=" + End},
         3,
         0,
         Points{},
         1073643522,
         "a\tb\tc\t\r\n"},
    };
    for (const auto& c : cases) {
        CalRig rig;
        rig.h.comm->RequestCalData("01", "01", 2);
        QList<QByteArray> items = QList<QByteArray>{"D10=1", "D11=name:f1"} + c.table;
        // The case is recognised by the start of its name, so renaming it would leave out its 200
        // headers.
        if (QByteArray(c.what).startsWith("200")) {
            for (int i = 0; i < 200; ++i) items << "D14=h" + QByteArray::number(i);
        }
        // A case whose last item is a D12 brings its own end mark.
        if (!items.last().startsWith("D12=")) items << "D14=" + End;
        rig.items(items);
        ASSERT_EQ(rig.events(), QStringList({"CalDataReceived:2"})) << c.what;
        const udtCalDataTable& table = rig.record.DataPoints;
        EXPECT_EQ(table.Columns, c.columns) << c.what;
        EXPECT_EQ(table.Rows, c.rows) << c.what;
        EXPECT_EQ(table.DataPoint, c.points) << c.what;
        EXPECT_EQ(table.AnnouncedPoints, c.announced) << c.what;
        // Bounds what is held by the headers sent, even where 32767 columns were announced.
        EXPECT_LE(table.Headers.size(), 200) << c.what;
        // An empty expected report means that it is not compared.
        if (!c.report.isEmpty()) {
            EXPECT_EQ(table.Report, c.report) << c.what;
        }
    }
}

// A tag count beyond the tags that came adds no empty lines to the tag report.
TEST(TVcommCalRecords, TheTagReportHoldsTheTagsThatCame) {
    CalRig rig;
    rig.h.comm->RequestCalData("01", "01", 0);
    rig.items({"D10=32767", "D11=cust:ACME", "D12=" + End});
    ASSERT_EQ(rig.events(), QStringList({"CalDataReceived:0"}));
    // The count stays as announced; only the list and the report follow what came.
    EXPECT_EQ(rig.record.FieldTags.Count, 32767);
    EXPECT_EQ(rig.record.FieldTags.Item.size(), 2);
    EXPECT_TRUE(
        rig.record.FieldTags.Report.endsWith("\r\n\r\ncust\tACME\t\t\r\n\r\n" + QString(80, '=')));
}

// The calibration window's walk: each identifier asks for the next one at once.
struct SlowDeviceRig : CalRig {
    SlowDeviceRig() {
        // Asks on after the end mark too, as the value is not looked at.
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
    // Pads to the 15 characters an identifier needs; the events keep the padding.
    static QByteArray id(const QByteArray& name) { return "D01=" + name.leftJustified(15, ' '); }
};

// A device slower than the resend interval answers the request and its resent copy; the second
// answer belongs to no later request.
TEST(TVcommCalRecords, AnswersToAResentRequestAreNotTakenForTheNextOne) {
    SlowDeviceRig rig;
    rig.h.comm->RequestCalDataID("01", "01", 0);
    // Past the first resend at 100 ms, so two answers are owed.
    rig.h.clock->advance(150);
    rig.items({SlowDeviceRig::id("CAL-A")});
    EXPECT_EQ(rig.sent(), QStringList({"D01=0", "D01=0"}));  // the next request waits
    // Settles the copy's answer. Taken for request 1, it would have been reported as 1|CAL-A.
    rig.items({SlowDeviceRig::id("CAL-A")});
    EXPECT_EQ(rig.sent(), QStringList({"D01=0", "D01=0", "D01=1"}));
    rig.items({SlowDeviceRig::id("CAL-B")});
    rig.h.clock->advance(350);  // the copy waits the back-off the first request's copies left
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
    rig.h.clock->advance(450);  // two resends, after 100 and 400 ms
    rig.items({SlowDeviceRig::id("CAL-A")});
    // Three frames went out and two answers came, so one is still owed and request 1 is held.
    rig.items({SlowDeviceRig::id("CAL-A")});
    // Stops 1 ms short of the settle time, to pin the moment of release from both sides.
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
    // One resend, so the device owes a second full record.
    rig.h.clock->advance(150);
    const QList<QByteArray> record{"D10=1", "D11=name:R4", "D12=" + End};
    rig.items(record);
    rig.items({"D10=1", "D11=name:stale"});  // the copy's answer, over two frames
    // Held back, as the copy's answer is still without its end; StopRequesting then discards it.
    rig.h.comm->RequestCalData("01", "01", 5);
    rig.h.comm->StopRequesting();
    rig.items({"D12=" + End});
    // Long enough for a request still held to go out, were it not dropped.
    rig.h.clock->advance(1000);
    EXPECT_EQ(rig.events(), QStringList({"CalDataReceived:4"}));
    // value(0) gives an empty tag rather than reading out of range; "stale" here would mean the
    // copy's answer had replaced the record.
    EXPECT_EQ(rig.record.FieldTags.Item.value(0).Data, "R4");
    EXPECT_EQ(rig.h.socket->written.size(), 2);  // the request and its copy; 5 was dropped
    // The end mark above settled the copy's answer, so this request goes out at once.
    rig.h.comm->RequestCalData("01", "01", 5);
    EXPECT_EQ(rig.h.socket->written.last().mid(5, 5), "D02=5");
}

}  // namespace
}  // namespace zeq::test
