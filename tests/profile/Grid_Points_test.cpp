/*
 * Checks a bare list of points that is written as XML rows, a fingerprint and device text, and
 * read back from device text or XML. The written and read device texts differ: points are written
 * as "x,y" but read as "x:y". Reading returns whether the text was taken and reports conversion
 * errors to a notifier, so the tests check result, remaining points and messages together.
 */
#include "profile/Grid_Points.h"

#include <gtest/gtest.h>

#include "common/Notifier.h"
#include "common/XmlDocument.h"

using namespace zeq;

TEST(Grid_Points, Forms) {
    Grid_Points g;
    EXPECT_EQ(g.xml(), "");
    EXPECT_EQ(g.toString(), "");
    EXPECT_EQ(g.getRS485Points(false), "0}");
    g.Add(1, 2);
    g.Add(3.5, 4);
    // The rows come without a Points element around them, whereas LoadXML below finds its rows
    // inside one.
    EXPECT_EQ(g.xml(), "\t\t<Row index='1' x='1' y='2'/>\r\n\t\t<Row index='2' x='3.5' y='4'/>\r\n");
    EXPECT_EQ(g.toString(), "2123.54");
    EXPECT_EQ(g.getRS485Points(false), "2}1,2}3.5,4}");
    // The loop starts at 0 after two existing points, so position n holds n - 3 and Item(200) is
    // 197.
    for (int i = 0; i < 199; ++i) g.Add(i, i);
    EXPECT_EQ(g.Count(), 201);
    EXPECT_EQ(g.Item(200).X, "197");
}

TEST(Grid_Points, ReadsThePointText) {
    struct Case {
        const char* text;
        bool taken;
        const char* fingerprint;  // afterwards, starting from the points (9, 9)
        int messages;
    };
    // A count that disagrees with the number of points is refused without a message and keeps (9,
    // 9), seen as "199". An unreadable count also keeps it but is reported. A third field in a
    // point, as in "5:6:7", is ignored.
    const Case cases[] = {
        {"2}1:2}3.5:4", true, "2123.54", 0},
        {"0", true, "", 0},
        {"3}1:2}3:4", false, "199", 0},
        {"2}1,2}3.5,4}", false, "199", 0},  // what getRS485Points writes is not accepted
        {"1}5:6:7", true, "156", 0},
        {"1}5", true, "15", 1},  // no ":": reported, and y stays empty
        {"", false, "199", 1},
        {"x}1:2", false, "199", 1},
    };
    for (const Case& c : cases) {
        Grid_Points g;
        g.Add(9, 9);
        RecordingNotifier notes;
        EXPECT_EQ(g.LoadRS485Points(c.text), c.taken) << c.text;
        EXPECT_EQ(g.toString(), c.fingerprint) << c.text;
        EXPECT_EQ(notes.messages().size(), c.messages) << c.text;
        for (const QString& m : notes.messages())
            EXPECT_TRUE(m.startsWith("Error in Grid_Points:LoadRS485Points\r\n"));
    }
}

TEST(Grid_Points, ReadsRowsInsidePoints) {
    QString rows;
    for (int i = 1; i <= 250; ++i) rows += QString("<Row x='%1' y='0'/>").arg(i);
    XmlDocument doc;
    // The Row outside Points must not be read; it would make the count 251.
    ASSERT_TRUE(doc.load("<G><Points>" + rows + "</Points><Row x='no' y='no'/></G>"));
    Grid_Points g;
    g.LoadXML(doc.root());
    EXPECT_EQ(g.Count(), 250);
    EXPECT_EQ(g.Item(250).X, "250");
}
