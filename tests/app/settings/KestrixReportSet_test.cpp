/*
 * Checks the conversion between three texts, header, body and footer, and one report text whose
 * lines carry the prefix "h ", "b " or "f " before 80 columns. The first two tests build that text
 * and push it to the largest row count. The next reads lines from the profile back into the three
 * texts, and the last one chains both directions. Case tables carry the expected lines, written
 * with the shared padding helper.
 */
#include "app/settings/KestrixReportSet.h"

#include <gtest/gtest.h>

#include "common/VbError.h"

using namespace zeq;

namespace {

// Gives one expected line: the prefix, then the text filled with spaces to 80 columns, so 82
// characters with a two-character prefix. leftJustified does not cut, so a longer text would come
// out longer than a row.
QString line(const QString& prefix, const QString& text) {
    return prefix + text.leftJustified(80, u' ');
}

struct BuildCase {
    const char* name;
    KestrixReportSet::Texts texts;
    QStringList lines;
};

}  // namespace

TEST(KestrixReportSet, BuildsPaddedAndRunOnLines) {
    const QString long100 = QString(100, u'L');
    const QString long161 = QString(160, u'M') + u'Z';
    // An empty header or footer gives no line, but an empty body still gives a blank "b " line.
    // Text past column 80 runs on in front of the next line: 100 L's and "short" padded to 80 make
    // 180 characters, hence three header rows, the last one blank.
    const QList<BuildCase> cases = {
        {"body only", {"", "ABC", ""}, {line("b ", "ABC")}},
        {"two short header lines", {"one\r\ntwo", "", ""},
         {line("h ", "one"), line("h ", "two"), line("b ", "")}},
        {"long line runs on", {long100 + "\r\nshort", "", ""},
         {"h " + long100.left(80), line("h ", long100.mid(80) + "short" + QString(55, u' ')),
          line("h ", ""), line("b ", "")}},
        {"no character lost", {long161, "", ""},
         {"h " + long161.left(80), "h " + long161.mid(80, 80), line("h ", "Z"), line("b ", "")}},
        {"exactly 80 columns", {QString(80, u'x'), "", ""},
         {"h " + QString(80, u'x'), line("b ", "")}},
        {"trailing line end gives an empty line", {"top\r\n", "", ""},
         {line("h ", "top"), line("h ", ""), line("b ", "")}},
        {"footer after the body", {"", "B", "end"}, {line("b ", "B"), line("f ", "end")}},
    };
    for (const BuildCase& c : cases) {
        const QString text = KestrixReportSet::KestrixReportString(c.texts);
        EXPECT_EQ(text, c.lines.join("\r\n")) << c.name;
        EXPECT_FALSE(text.endsWith("\r\n")) << c.name;
    }
    // The 100-character case: the second line holds the long line's last 20 characters, the
    // short line and 50 spaces.
    EXPECT_EQ(KestrixReportSet::KestrixReportString({long100 + "\r\n" + QString(10, u's'), "", ""})
                  .split("\r\n")[1],
              "h " + QString(20, u'L') + QString(10, u's') + QString(50, u' '));
}

TEST(KestrixReportSet, MoreLinesThanAProfileCountsOverflow) {
    // 32766 header lines and the body fit the profile's 16-bit row count; one more does not.
    const QString fits = QStringList(32766, "x").join("\r\n");
    // The 32767 rows are joined by 32766 line ends. One more header line makes 32768, above the
    // 16-bit maximum of 32767.
    EXPECT_EQ(KestrixReportSet::KestrixReportString({fits, "", ""}).count("\r\n"), 32766);
    try {
        KestrixReportSet::KestrixReportString({fits + "\r\nx", "", ""});
        FAIL() << "no overflow";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), VbError::Overflow);
    }
}

TEST(KestrixReportSet, ReadsLinesByTheirFirstCharacter) {
    struct ReadCase {
        const char* name;
        QString text;
        KestrixReportSet::Texts texts;
    };
    const QString h1 = line("h ", "first"), h2 = line("h ", "second");
    // Only the first character picks the text, and the last 80 characters of the line are kept.
    // That drops the prefix from an 82-character row, but leaves it in "h Hello", which has just
    // 7. Header lines add up, while a later body line replaces the earlier one.
    const QList<ReadCase> cases = {
        {"rows as the profile gives them", h1 + "\r\n" + h2 + "\r\n" + line("b ", "body") +
                                               "\r\n" + line("f ", "foot") + "\r\n",
         {h1.mid(2) + "\r\n" + h2.mid(2), line("", "body"), line("", "foot")}},
        {"a short line is taken whole", "h Hello", {"h Hello", "", ""}},
        {"capital letters are no prefix", "H upper\r\nB body\r\nF foot", {"", "", ""}},
        {"the last body line wins", line("b ", "one") + "\r\n" + line("b ", "two"),
         {"", line("", "two"), ""}},
        {"a long line gives its last 80", "hxx" + QString(80, u'y'), {QString(80, u'y'), "", ""}},
        {"empty text", "", {"", "", ""}},
    };
    for (const ReadCase& c : cases) {
        const KestrixReportSet::Texts texts = KestrixReportSet::DisplayKestrixReport(c.text);
        EXPECT_EQ(texts.header, c.texts.header) << c.name;
        EXPECT_EQ(texts.body, c.texts.body) << c.name;
        EXPECT_EQ(texts.footer, c.texts.footer) << c.name;
    }
}

TEST(KestrixReportSet, ReadingBackGivesEveryLineAt80Columns) {
    const QString text = KestrixReportSet::KestrixReportString({"a\r\nb", "body", "c"});
    const KestrixReportSet::Texts back = KestrixReportSet::DisplayKestrixReport(text);
    // The padding stays in the texts read back. Since such lines fill exactly 80 columns, none
    // runs on when they are built again.
    EXPECT_EQ(back.header, line("", "a") + "\r\n" + line("", "b"));
    EXPECT_EQ(back.body, line("", "body"));
    EXPECT_EQ(back.footer, line("", "c"));
    // The texts read back build the same report set text.
    EXPECT_EQ(KestrixReportSet::KestrixReportString(back), text);
    EXPECT_EQ(KestrixReportSet::rows(text).size(), 4);
    EXPECT_TRUE(KestrixReportSet::rows("").isEmpty());
}
