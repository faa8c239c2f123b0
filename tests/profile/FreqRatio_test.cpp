/*
 * Checks a table of (x, y) points with four error settings in its text, XML and database forms.
 * Points go in as numbers, as device text or as XML rows, and are read back through Item, Count
 * and the string forms. For the database, saveToDb fills a meter row which the test then updates,
 * and LoadRecordset reads settings and points into a fresh object. Database failures are reported
 * to a notifier, so the recorder has to exist before the failing call.
 */
#include "profile/FreqRatio.h"

#include <gtest/gtest.h>

#include "common/Notifier.h"
#include "common/XmlDocument.h"
#include "tests/profile/HistoryDbFixture.h"

using namespace zeq;

namespace {

FreqRatio twoPoints() {
    FreqRatio r;
    r.Add(1, 2);
    r.Add(3, 4);
    return r;
}

}  // namespace

TEST(FreqRatio, EmptyTableForms) {
    FreqRatio r;
    EXPECT_EQ(r.Count(), 0);
    EXPECT_EQ(r.ErrorRange() + r.ErrorTimer() + r.ErrorOutputFreq() + r.ErrorDisplayPercent(), 0);
    r.setIndex(1);
    for (const QString& text : {r.xml(), r.toString(), r.toStringDelimited(":", ""),
                                r.PointToStringDelimited(":")})
        EXPECT_EQ(text, "");
    EXPECT_EQ(r.getRS485Points(false), "0}");
}

TEST(FreqRatio, PointForms) {
    FreqRatio r = twoPoints();
    // The position counts from 1 while the sent text numbers points from 0, so position 1 gives
    // "0:1:2". A call that returns a point moves the position on by one.
    r.setIndex(1);
    EXPECT_EQ(r.PointToStringDelimited(":"), "0:1:2");
    EXPECT_EQ(r.PointToStringDelimited(":"), "1:3:4");
    EXPECT_EQ(r.PointToStringDelimited(":"), "");
    EXPECT_EQ(r.toStringDelimited(":", ""), "0:1:21:3:4");
    // The count 2 comes first, then the bare coordinates 1, 2, 3 and 4.
    EXPECT_EQ(r.toString(), "21234");
    EXPECT_EQ(r.getRS485Points(false), "2}1,2}3,4}");
    EXPECT_EQ(r.xml(), "\t\t\t<Points name='freqRatio'>\r\n"
                       "\t\t\t\t<Row index='1' x='1' y='2'/>\r\n"
                       "\t\t\t\t<Row index='2' x='3' y='4'/>\r\n"
                       "\t\t\t</Points>\r\n");
    // Coordinates are kept as text: one third comes back with fifteen significant digits.
    r.Add(1.0 / 3, 0.1);
    EXPECT_EQ(r.Item(3), (XYPoint{"0.333333333333333", "0.1"}));
}

TEST(FreqRatio, ReceivedPointsThenAddKeepsThemAll) {
    FreqRatio r;
    EXPECT_TRUE(r.LoadRS485Points("7:1.5:0.98"));
    // Both %1 marks take the same value, so pass i stores the point (i, 0). With the first point
    // that makes 350, and Add brings 351.
    for (int i = 1; i < 350; ++i) EXPECT_TRUE(r.LoadRS485Points(QString("%1:%1:0").arg(i)));
    r.Add(9, 9);
    EXPECT_EQ(r.Count(), 351);
    EXPECT_EQ(r.Item(1), (XYPoint{"1.5", "0.98"}));
    EXPECT_EQ(r.Item(350).X, "349");
    EXPECT_EQ(r.Item(351).X, "9");
    // Text without exactly three fields is refused and leaves the count alone.
    for (const char* refused : {"", "0", "1:2", "1:2:3:4"}) EXPECT_FALSE(r.LoadRS485Points(refused));
    EXPECT_EQ(r.Count(), 351);
}

TEST(FreqRatio, LoadsRowsInDocumentOrder) {
    // The index attributes run 2, 1 to show that they do not reorder the rows.
    XmlDocument doc;
    ASSERT_TRUE(doc.load("<Points name='freqRatio'><Row index='2' x='1' y='2'/>"
                         "<Row index='1' x='3' y='4'/></Points>"));
    FreqRatio r;
    r.LoadXML(doc.root());
    EXPECT_EQ(r.toStringDelimited(":", ""), "0:1:21:3:4");
    EXPECT_EQ(r.Index(), 0);
}

using FreqRatioDb = test::HistoryDbFixture;

TEST_F(FreqRatioDb, RoundTrip) {
    HistoryRow meter = newRow();
    FreqRatio r = twoPoints();
    r.setErrorRange(1.5);
    r.setErrorTimer(2);
    r.setErrorOutputFreq(3);
    r.setErrorDisplayPercent(4.25);
    EXPECT_TRUE(r.saveToDb(meter, db()));
    meter.update(db());

    FreqRatio back;
    back.LoadRecordset(*HistoryRow::load(db(), "meter", meter.id()), db());
    EXPECT_EQ(back.toStringDelimited(":", ""), "0:1:21:3:4");
    EXPECT_EQ(back.ErrorRange(), 1.5);
    EXPECT_EQ(back.ErrorTimer(), 2);
    EXPECT_EQ(back.ErrorOutputFreq(), 3);
    EXPECT_EQ(back.ErrorDisplayPercent(), 4.25);

    back.LoadRecordset(newRow(), db());  // NULL settings are kept; no rows: empty
    EXPECT_EQ(back.ErrorDisplayPercent(), 4.25);
    EXPECT_EQ(back.Count(), 0);

    RecordingNotifier notes;
    // A profile row does not suit this class, so saving and loading report one message each.
    HistoryRow profile = newRow("profile");
    EXPECT_FALSE(r.saveToDb(profile, db()));
    r.LoadRecordset(profile, db());
    ASSERT_EQ(notes.messages().size(), 2);
    EXPECT_TRUE(notes.messages()[0].startsWith("Error in FreqRatio:saveToDb\r\n"));
    EXPECT_TRUE(notes.messages()[1].startsWith("Error in FreqRatio:LoadRecordset\r\n"));
}
