/*
 * Checks the text format of a display set in both directions, without a page or a profile. Writing
 * is compared with the fixture file after encoding to code page 1252, and reading starts from the
 * same file decoded, so the two directions are held to one set of bytes. The parser is also given
 * hand-written texts, well formed and malformed, to fix what it skips, where a quoted text ends
 * and which line an error names.
 */
#include "app/settings/KestrixDisplaySet.h"

#include <gtest/gtest.h>

#include "common/Cp1252.h"
#include "tests/app/settings/KestrixFixtures.h"

using namespace zeq;
using zeq::test::KestrixFixtures;

TEST(KestrixDisplaySet, WritesSixLinesPerScreen) {
    const QString text = KestrixDisplaySet::text(KestrixFixtures::screens());
    EXPECT_EQ(Cp1252::encode(text), KestrixFixtures::bytes(KestrixFixtures::path("screens.kxd")));
    const QStringList lines = text.split("\r\n");
    // Each screen takes a comment line, four quoted lines and an empty line, so the second comment
    // stands at index 6. Screens are numbered from 0 here, unlike in the page's label.
    EXPECT_EQ(lines[0], "/*  Screen 0  */");
    EXPECT_EQ(lines[6], "/*  Screen 1  */");
    EXPECT_TRUE(text.endsWith("\r\n\r\n"));
    EXPECT_EQ(KestrixDisplaySet::text({}), QString());
    // Quotes inside a screen are written as they are.
    EXPECT_EQ(KestrixDisplaySet::text({"say \"hi\""}).split("\r\n")[1],
              '"' + QString("say \"hi\"").leftJustified(20) + "\" \\");
}

TEST(KestrixDisplaySet, ReadsTheScreensItWrote) {
    const QString text =
        Cp1252::decode(KestrixFixtures::bytes(KestrixFixtures::path("screens.kxd")));
    const KestrixDisplaySet::Parsed parsed = KestrixDisplaySet::parse(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error.toStdString();
    EXPECT_EQ(parsed.screens, KestrixFixtures::screens());
}

// Four quoted lines make one screen. A text runs from the first quote to the next one, and
// whatever follows on that line, such as a backslash or a comma, is ignored: "say "hi" yields "say
// " and then joins x, y and z to "say xyz". Texts are not padded to 20 columns, and CRLF, LF and
// CR each end a line.
TEST(KestrixDisplaySet, ParsesQuotedTextsAsTheyStand) {
    struct Case {
        const char* name;
        QString text;
        QStringList screens;
    };
    const QList<Case> cases = {
        {"short texts join without spaces",
         "\"ab\" \\\r\n\"cd\" \\\r\n\"\" \\\r\n\"ef\",",
         {"abcdef"}},
        {"a quote inside ends the text", "\"say \"hi\"\r\n\"x\"\r\n\"y\"\r\n\"z\"", {"say xyz"}},
        {"comments and empty lines skipped",
         "/* one */\r\n\r\n\"a\"\r\n\"b\"\r\n\"c\"\r\n\"d\"\r\n\r\nno quotes\r\n",
         {"abcd"}},
        {"lines ended by LF", "/* 0 */\n\"a\" \\\n\"b\" \\\n\"c\" \\\n\"d\",\n\n", {"abcd"}},
        {"lines ended by CR", "\"a\"\r\"b\"\r\"c\"\r\"d\"\r\r", {"abcd"}},
        {"mixed line ends",
         "\"a\"\r\n\"b\"\n\"c\"\r\"d\"\n\"e\"\n\"f\"\n\"g\"\n\"h\"",
         {"abcd", "efgh"}},
    };
    for (const Case& c : cases) {
        const KestrixDisplaySet::Parsed parsed = KestrixDisplaySet::parse(c.text);
        EXPECT_TRUE(parsed.ok()) << c.name;
        EXPECT_EQ(parsed.screens, c.screens) << c.name;
    }
}

TEST(KestrixDisplaySet, AMalformedTextGivesNoScreens) {
    struct Case {
        const char* name;
        QString text;
        QString error;
    };
    const QString good = "\"a\"\r\n\"b\"\r\n\"c\"\r\n\"d\"\r\n";
    const QList<Case> cases = {
        {"no closing quote on the first line", good + "\"open\r\n\"b\"\r\n\"c\"\r\n\"d\"",
         "Line 5 does not hold a text between two double quotes."},
        {"a following line without quotes", good + "\"a\"\r\n\"b\"\r\nplain\r\n\"d\"",
         "Line 7 does not hold a text between two double quotes."},
        {"the file ends inside a screen", good + "\"a\"\r\n\"b\"",
         "The screen that starts on line 5 has fewer than four lines."},
        {"no screen at all", "/* nothing */\r\n",
         "The file holds no screen: it is not a Kestrix display set."},
        {"a page of the web", "<html>\n<body>\n<p>Hello</p>\n</body>\n</html>\n",
         "The file holds no screen: it is not a Kestrix display set."},
        {"the malformed fixture",
         Cp1252::decode(KestrixFixtures::bytes(KestrixFixtures::path("malformed.kxd"))),
         "Line 10 does not hold a text between two double quotes."},
    };
    for (const Case& c : cases) {
        const KestrixDisplaySet::Parsed parsed = KestrixDisplaySet::parse(c.text);
        EXPECT_EQ(parsed.error, c.error) << c.name;
        // Nothing is returned even when a complete screen came before the error, so a caller
        // cannot take over half a file.
        EXPECT_TRUE(parsed.screens.isEmpty()) << c.name;
    }
}
