/*
 * Exercises GUID and hex texts, the writing and reading of single XML elements and attributes, and
 * the document layer beneath them. Values go out through the escapes and come back through
 * XmlDocument::load and the modGUID readers, so escapes and parser must agree on what a character
 * becomes. A load that fails gives a reason, a line and an excerpt, and nesting is bounded by
 * MaxXmlDepth. The walk, the node text and the depth check also run on plain pugi documents, which
 * lets them meet trees deeper than load accepts.
 */
#include "common/modGUID.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cstring>

#include "common/VbError.h"
#include "common/XmlDocument.h"
#include "common/XmlWriter.h"
#include "tests/support/NestedXml.h"
#include "tests/support/QStringPrinter.h"

using namespace zeq;

// PadID changes its argument as well as returning it, so it needs a variable, and a caller's own
// text is altered. An empty text stays empty instead of becoming zeros.
TEST(modGUID, PadID) {
    QString one = "7";
    EXPECT_EQ(modGUID::PadID(one), "07");
    EXPECT_EQ(one, "07");
    QString empty;
    EXPECT_EQ(modGUID::PadID(empty), "");
    QString three = "123";
    EXPECT_EQ(modGUID::PadID(three), "123");
}

// A zero is put in front of one or three digits only: 256 gives 0100, but 65536 keeps its five
// digits. Negative numbers appear as their 32-bit two's complement.
TEST(modGUID, HexEvenDigits) {
    const struct {
        int32_t n;
        const char* hex;
    } cases[] = {{0, "00"},       {1, "01"},     {10, "0A"},      {15, "0F"},   {16, "10"},
                 {255, "FF"},     {256, "0100"}, {4095, "0FFF"},  {4096, "1000"},
                 {65535, "FFFF"}, {65536, "10000"}, {-1, "FFFFFFFF"}};
    for (const auto& c : cases) EXPECT_EQ(modGUID::HexEvenDigits(c.n), c.hex) << c.n;
}

TEST(modGUID, NewGuidTexts) {
    QString text;
    modGUID::NewGUIDString(text);
    // The string form has braces and hyphens, the hex form below just the 32 digits; both are
    // upper case.
    EXPECT_TRUE(QRegularExpression("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$")
                    .match(text).hasMatch()) << text.toStdString();
    const QString hex = modGUID::NewGUIDHex();
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(hex).hasMatch());
    EXPECT_NE(hex, modGUID::NewGUIDHex());
}

// An empty value gives the short form with no end tag, and the line end is always CR LF, whatever
// the platform.
TEST(modGUID, WriteElement) {
    EXPECT_EQ(modGUID::xmlWriteElement("", "RTC", modGUID::Tab1), "\t<RTC/>\r\n");
    EXPECT_EQ(modGUID::xmlWriteElement("12", "BusID", modGUID::Tab1), "\t<BusID>12</BusID>\r\n");
    EXPECT_EQ(modGUID::xmlWriteElement("a&b<c", "N", modGUID::Tab2),
              "\t\t<N>a&amp;b&lt;c</N>\r\n");
}

TEST(modGUID, ReadValueAndAttributes) {
    XmlDocument doc;
    ASSERT_TRUE(doc.load("<R><Method EU='3' X='y'>5</Method><Empty></Empty><Deep>a<b>c</b>d</Deep></R>"));
    const auto root = doc.root();
    // The two attribute arguments work both ways: the name to look for goes in, and the value
    // found replaces it. They must be set again before the next call, as below.
    QString a1 = "EU", a2 = "missing";
    EXPECT_EQ(modGUID::xmlReadValue(root, "Method", a1, a2), QString("5"));
    EXPECT_EQ(a1, "3");
    EXPECT_EQ(a2, "");
    a1 = "EU";
    a2 = "X";
    // With no such element the result is nullopt, and both names are still overwritten with empty
    // texts, so a caller never mistakes a name for a value.
    EXPECT_EQ(modGUID::xmlReadValue(root, "Nothing", a1, a2), std::nullopt);
    EXPECT_EQ(a1, "");
    EXPECT_EQ(a2, "");
    // An element that is there but empty gives an empty text, distinct from the nullopt of an
    // absent one.
    EXPECT_EQ(modGUID::xmlReadValue(root, "Empty"), QString(""));
    // The text of nested elements is joined in document order: a, then c from inside b, then d.
    EXPECT_EQ(modGUID::xmlReadValue(root, "Deep"), QString("acd"));
    // A malformed query is an error, not merely an element that was not found.
    EXPECT_THROW(modGUID::xmlReadValue(root, "[[bad"), VbError);

    const auto method = root.child("Method");
    EXPECT_EQ(modGUID::xmlReadAttribute(method, "EU"), QString("3"));
    EXPECT_EQ(modGUID::xmlReadAttribute(method, ""), std::nullopt);
    EXPECT_EQ(modGUID::xmlReadAttribute(method, "none"), std::nullopt);
}

TEST(modGUID, ReadValueByNameIsTheFirstChildElementAndQueriesStillSelect) {
    XmlDocument doc;
    // The first V in the document lies inside W, and text precedes the elements; a lookup by name
    // must pass over both and take the first V directly below R.
    ASSERT_TRUE(doc.load("<R>V<W><V>deep</V></W><V>1</V><V>2</V><_x9>n</_x9></R>"));
    const auto root = doc.root();
    EXPECT_EQ(modGUID::xmlReadValue(root, "V"), QString("1"));
    EXPECT_EQ(modGUID::xmlReadValue(root, "_x9"), QString("n"));
    EXPECT_EQ(modGUID::xmlReadValue(root, "W/V"), QString("deep"));
    EXPECT_EQ(modGUID::xmlReadValue(root, "V[2]"), QString("2"));
    EXPECT_EQ(modGUID::xmlReadValue(root, "v"), std::nullopt);
    // "1" is a valid XPath expression, but it yields a number and not nodes, so it must throw like
    // a malformed one.
    EXPECT_THROW(modGUID::xmlReadValue(root, "1"), VbError);
}

TEST(XmlDocument, EscapedTextsReadBackUnchanged) {
    // Line ends and tabs are the hard cases: an XML parser turns a bare CR or CR LF into LF, and
    // in an attribute turns tabs and line feeds into spaces, unless they are written as character
    // references.
    const QString texts[] = {"plain",
                             "a&b<c>d",
                             "it's \"quoted\"",
                             "  spaces  ",
                             "tab\there",
                             "cr\rlf\nboth\r\n",
                             QString::fromUtf8("€ über \U0001F600")};
    for (const QString& t : texts) {
        const QString xml = "<R a='" + xmlEscapeAttribute(t) + "'>" +
                            modGUID::xmlWriteElement(t, "E", "") + "</R>";
        XmlDocument doc;
        ASSERT_TRUE(doc.load(xml)) << xml.toStdString();
        EXPECT_EQ(modGUID::xmlReadAttribute(doc.root(), "a"), t) << xml.toStdString();
        // The fallback text makes an element that was not found differ from each value in the
        // list.
        EXPECT_EQ(modGUID::xmlReadValue(doc.root(), "E").value_or("<none>"), t) << xml.toStdString();
    }
}

TEST(XmlDocument, EscapedForms) {
    // The two forms differ by place: an attribute also escapes the apostrophe, because it is
    // written between apostrophes, and the tab and line feed. The double quote and ">" stay in
    // both.
    const QString text = QString("a&b<c>'d\"\te\nf\rg") + QChar(1) + QChar(0xFFFE) + "h";
    EXPECT_EQ(xmlEscapeText(text), QString("a&amp;b&lt;c>'d\"\te\nf&#13;gh"));
    EXPECT_EQ(xmlEscapeAttribute(text), QString("a&amp;b&lt;c>&apos;d\"&#9;e&#10;f&#13;gh"));
    EXPECT_EQ(xmlEscapeAttribute("plain text"), QString("plain text"));
}

// No XML 1.0 document can hold these characters, not even as references: they are left out
// where they stand, and the rest is written as ever.
TEST(XmlDocument, CharactersNoDocumentCanHoldAreLeftOut) {
    // Together they are one character beyond U+FFFF; alone, or in the wrong order, neither is a
    // character and both are dropped.
    const QChar high(0xD83D), low(0xDE00);
    const struct {
        QString text;
        qsizetype unwritable;  // where the first of them stands
        QString written;
    } cases[] = {
        {QString("ctl") + QChar(0) + QChar(1) + QChar(7) + QChar(31) + "end", 3, "ctlend"},
        {QString("a") + QChar(0xFFFE) + QChar(0xFFFF) + "b", 1, "ab"},
        {QString(high) + "x" + low, 0, "x"},
        {QString("x") + high, 1, "x"},
        // A pair is one character; TAB, LF and CR are written, and DEL may stand.
        {QString(high) + low + "\t\n" + QChar(0x7F), -1,
         QString(high) + low + "\t\n" + QChar(0x7F)},
        {"\r", -1, "&#13;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        EXPECT_EQ(XmlWriter::unwritable(c.text), c.unwritable);
        EXPECT_EQ(xmlEscapeText(c.text), c.written);
        // What the escapes produce must itself be writable, so no dropped character may survive in
        // another form.
        EXPECT_EQ(XmlWriter::unwritable(xmlEscapeText(c.text)), -1);
        EXPECT_EQ(XmlWriter::unwritable(xmlEscapeAttribute(c.text)), -1);
        // Tab, line feed and CR are the only characters that may appear as numeric references; a
        // reference such as &#1; would make the document ill-formed.
        EXPECT_FALSE(xmlEscapeAttribute(c.text).contains(QRegularExpression("&#(?!9;|10;|13;)")));
    }
}

TEST(XmlDocument, ParseErrorGivesReasonLineAndSource) {
    XmlDocument doc;
    const auto result = doc.load("<Profile>\r\n\t<BusID>1</Bus>\r\n</Profile>");
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.reason.isEmpty());
    // The line is that of the mismatched end tag, counted from 1, and the excerpt keeps the
    // leading tab but not the CR.
    EXPECT_EQ(result.line, 2);
    EXPECT_EQ(result.srcText, "\t<BusID>1</Bus>");
}

TEST(XmlDocument, ANestingPastTheBoundIsRefusedAtItsPlace) {
    const struct {
        QByteArray before;
        int levels;
        bool loads;
    } cases[] = {
        {"", MaxXmlDepth, true},
        {"", MaxXmlDepth + 1, false},
        {"", 100000, false},
        // A declaration the parser passes over, its internal subset holding a "<".
        {test::kDoctypeLine, MaxXmlDepth, true},
        {test::kDoctypeLine, MaxXmlDepth + 1, false},
        {test::kDoctypeLine + QByteArray("<!-- < -->"), 100000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.toStdString() + std::to_string(c.levels));
        XmlDocument doc;
        const auto result = doc.load(QString::fromLatin1(
            c.before + "<a>\r\n" + test::nestedElements(c.levels - 1) + "\r\n</a>"));
        EXPECT_EQ(bool(result), c.loads);
        if (c.loads) continue;
        EXPECT_TRUE(result.tooDeep);
        EXPECT_EQ(result.reason, xmlTooDeepReason());
        EXPECT_EQ(result.line, 2);
        // Where the first element too deep begins, not the whole line.
        EXPECT_TRUE(result.srcText.startsWith("...") && result.srcText.endsWith("...") &&
                    result.srcText.contains("<x><x>"))
            << result.srcText.toStdString();
        // At most 40 characters either side of the place, plus two ellipses of 3: 80 + 6 = 86.
        EXPECT_LE(result.srcText.size(), 86);
        // A refused document leaves no partial tree behind.
        EXPECT_FALSE(doc.root());
    }
}

TEST(XmlDocument, AFailureIsToldWithAFewDozenCharactersOfItsLine) {
    // In the long line the place is the b of the end tag. Before it come 38 letters and "</",
    // which is 40, and from it on "b>" and 38 z, again 40. In the last case the 40 are "/>", nine
    // elements of 4 and "</"; the line ends soon after, so no ellipsis follows.
    const struct {
        QByteArray text;
        int line;
        QString excerpt;
    } cases[] = {
        // A short line whole, its CR left off.
        {"<a>\r\n<b></c>\r\n</a>", 2, "<b></c>"},
        // A long one cut 40 characters either side of the place (the name of the end tag), on
        // whole characters.
        {"<a>" + QByteArray("\xc3\xa9").repeated(100) + "</b>" + QByteArray(100, 'z') + "</a>", 1,
         "..." + QString(u'\u00e9').repeated(38) + "</b>" + QString(38, u'z') + "..."},
        // Far down a long document, past a million elements.
        {"<a>\n" + QByteArray("<x/>").repeated(1000000) + "</b>", 2,
         ".../>" + QString("<x/>").repeated(9) + "</b>"},
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        const auto result = doc.load(QString::fromUtf8(c.text));
        EXPECT_FALSE(result);
        EXPECT_FALSE(result.tooDeep);
        EXPECT_EQ(result.line, c.line);
        EXPECT_EQ(result.srcText.toStdString(), c.excerpt.toStdString());
    }
}

// Whatever the depth, in document order, each node entered with its depth and each element left
// after its children; a tree far deeper than any document loads is walked without recursion.
TEST(XmlDocument, TheWalkGoesInDocumentOrderWithoutRecursion) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<a><b>t<!--c--></b><d/><e>u</e></a>",
                                pugi::parse_default | pugi::parse_comments));
    QStringList seen;
    // The value returned on entering decides whether the walk goes into a node. The leaving call
    // comes only for nodes gone into: d is empty yet gives /d2, while e gives no /e2.
    xmlWalk(
        doc,
        [&](const pugi::xml_node& node, int depth) {
            seen << QStringLiteral("%1%2").arg(node.name()).arg(node.value()) +
                        QString::number(depth);
            // Into every element but e, whose text is passed over.
            return node.type() == pugi::node_element && std::strcmp(node.name(), "e") != 0;
        },
        [&](const pugi::xml_node& node, int depth) {
            seen << u'/' + QString::fromUtf8(node.name()) + QString::number(depth);
        });
    EXPECT_EQ(seen.join(u' '), "a1 b2 t3 c3 /b2 d2 /d2 e2 /a1");
    // Comments are no part of the text, so the c is left out.
    EXPECT_EQ(xmlNodeText(doc.first_child()), "tu");

    // Deep enough that a walk using one stack frame per level would be likely to overflow the
    // stack.
    const int levels = 1000000;
    const QByteArray deep =
        "<a>" + QByteArray("<x>z").repeated(levels) + QByteArray("</x>").repeated(levels) + "</a>";
    ASSERT_TRUE(doc.load_buffer(deep.constData(), size_t(deep.size())));
    EXPECT_EQ(xmlNodeText(doc.first_child()), QString(levels, u'z'));
    // The result is the offset of the "<" of the first element too deep. The outer tag takes 3
    // characters and each level below it 4; the first level past the bound is x number
    // MaxXmlDepth, with MaxXmlDepth - 1 before it. For a bound of 3 that is 3 + 2 x 4 = 11.
    EXPECT_EQ(xmlTooDeep(doc), 3 + 4 * MaxXmlDepth - 4);
}

TEST(XmlDocument, WideEncodingsAreToldByTheirFirstBytes) {
    // The UTF-32 mark FF FE 00 00 begins with the UTF-16 mark FF FE, so the longer one has to be
    // tried first. The first two rows have no length and end at their first NUL, which leaves
    // little more than the mark; that must be enough.
    const struct {
        QByteArray bytes;
        QString encoding;
    } cases[] = {
        {"\xFF\xFE<\0P\0", "UTF-16"},
        {"\xFE\xFF\0<\0P", "UTF-16"},
        {QByteArray("<\0?\0x\0m\0l\0", 10), "UTF-16"},
        {QByteArray("\0<\0?\0x", 6), "UTF-16"},
        {QByteArray("\r\0\n\0<\0", 6), "UTF-16"},
        {QByteArray("\xFF\xFE\0\0<\0\0\0", 8), "UTF-32"},
        {QByteArray("\0\0\xFE\xFF", 4), "UTF-32"},
        {QByteArray("<\0\0\0?\0\0\0", 8), "UTF-32"},
        {QByteArray("\0\0\0<", 4), "UTF-32"},
        // Single bytes, whatever they hold, and too little to tell.
        {"<Profile>", ""},
        {"\xEF\xBB\xBF<Profile>", ""},
        {"\xFF", ""},
        {"", ""},
        {QByteArray("x\0", 2), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xmlWideEncoding(c.bytes), c.encoding) << c.bytes.toHex().toStdString();
    }
}

TEST(XmlDocument, NoEntityExpansionFromDoctype) {
    XmlDocument doc;
    const auto result = doc.load("<!DOCTYPE r [<!ENTITY e 'boom'>]><r>&e;</r>");
    // Either outcome passes: the document may be refused, or loaded with the entity left
    // unexpanded.
    if (result) {
        EXPECT_NE(xmlNodeText(doc.root()), "boom");
    }
}
