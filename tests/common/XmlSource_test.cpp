/*
 * Checks how the bytes of an XML document become text: which encoding is read, what is refused and
 * in which words, and what code page 1252 can hold. A byte-order mark or the document's own
 * declaration outranks the default the caller passes. decode gives either UTF-8 text with the
 * encoding it read, or a result that tests false and whose why holds the reason. decodeDeviceText
 * refuses as well, in the words of beyondCp1252, a text that decodes but has a character outside
 * the code page.
 */
#include "common/XmlSource.h"

#include <gtest/gtest.h>

#include "tests/support/QStringPrinter.h"

using namespace zeq;

namespace {

// Passed to decode as the second half of a refusal. The expected texts below carry it after "; "
// for UTF-16, for an encoding that is not read and for bad UTF-8 taken by default, but not for a
// NUL byte or for bad UTF-8 the document itself declared.
const QString kReads = QStringLiteral("a test file is ANSI text (code page 1252)");
using Encoding = XmlSource::Encoding;

}  // namespace

TEST(XmlSource, ReadsTheEncodingTheDocumentDeclares) {
    // The same characters in both encodings: the degree sign is C2 B0 in UTF-8 and the single byte
    // B0 in code page 1252. Reading either with the wrong encoding therefore cannot give the text
    // expected at the end of the loop.
    const QByteArray utf8Text = "<a>Ann \xC2\xB0 \xC2\xB5 \xC3\xA9</a>";
    const QByteArray cp1252Text = "<a>Ann \xB0 \xB5 \xE9</a>";
    const struct {
        const char* name;
        QByteArray bytes;
        // Where a declaration or a mark decides, the default is the opposite encoding, so a
        // decoder that ignored the document would fail the case.
        Encoding byDefault;
        Encoding read;
        bool mark;
    } cases[] = {
        {"undeclared, by default", cp1252Text, Encoding::Cp1252, Encoding::Cp1252, false},
        {"declared UTF-8", "<?xml version='1.0' encoding='UTF-8'?>" + utf8Text, Encoding::Cp1252,
         Encoding::Utf8, false},
        {"declared utf8, double quotes", "<?xml version=\"1.0\" encoding = \"utf8\" ?>" + utf8Text,
         Encoding::Cp1252, Encoding::Utf8, false},
        {"a byte-order mark", "\xEF\xBB\xBF" + utf8Text, Encoding::Cp1252, Encoding::Utf8, true},
        {"declared windows-1252", "<?xml version='1.0' encoding='windows-1252'?>" + cp1252Text,
         Encoding::Utf8, Encoding::Cp1252, false},
        {"declared ISO-8859-1", "<?xml version='1.0' encoding='ISO-8859-1'?>" + cp1252Text,
         Encoding::Utf8, Encoding::Cp1252, false},
        {"undeclared UTF-8 by default", utf8Text, Encoding::Utf8, Encoding::Utf8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const XmlSource::Decoded decoded = XmlSource::decode(c.bytes, c.byDefault, kReads);
        ASSERT_TRUE(decoded) << decoded.why.toStdString();
        EXPECT_EQ(decoded.encoding, c.read);
        EXPECT_EQ(decoded.byteOrderMark, c.mark);
        // Only the end is compared, because the cases differ in what stands before the element.
        EXPECT_TRUE(QString::fromUtf8(decoded.utf8).endsWith(QStringLiteral("<a>Ann ° µ é</a>")))
            << decoded.utf8.toStdString();
    }
}

TEST(XmlSource, RefusesWhatItCannotReadWithTheReason) {
    const struct {
        const char* name;
        QByteArray bytes;
        Encoding byDefault;
        const char* why;
    } cases[] = {
        {"UTF-16", QByteArray("<\0a\0/\0>\0", 8), Encoding::Cp1252,
         "it is UTF-16 text; a test file is ANSI text (code page 1252)"},
        {"a NUL byte", QByteArray("<a>\r\n<b>\0</b></a>", 17), Encoding::Cp1252,
         "it holds a NUL byte (line 2)"},
        {"another encoding", "<?xml version='1.0' encoding='Shift_JIS'?><a/>", Encoding::Cp1252,
         "it declares the encoding shift_jis, which is not read here; a test file is ANSI text "
         "(code page 1252)"},
        {"declared UTF-8 that is none", "<?xml version='1.0' encoding='UTF-8'?>\n<a>\n\xE9</a>",
         Encoding::Cp1252, "it is declared UTF-8, but line 3 holds bytes that are no UTF-8"},
        {"UTF-8 by default that is none", "<a>\xE9</a>", Encoding::Utf8,
         "line 1 holds bytes that are no UTF-8; a test file is ANSI text (code page 1252)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const XmlSource::Decoded decoded = XmlSource::decode(c.bytes, c.byDefault, kReads);
        EXPECT_FALSE(decoded);
        EXPECT_EQ(decoded.why, QString::fromUtf8(c.why));
    }
}

TEST(XmlSource, NamesTheFirstCharacterCodePage1252Lacks) {
    // The euro sign takes three bytes in UTF-8 but has a place in code page 1252 (0x80), so
    // nothing is reported.
    EXPECT_EQ(XmlSource::beyondCp1252("<a>Ann \xC2\xB0 \xE2\x82\xAC</a>"), QString());
    EXPECT_EQ(XmlSource::beyondCp1252("<a>\n<b>\xCE\xA9 \xF0\x9F\x98\x80</b></a>"),
              QString::fromUtf8("it holds \"Ω\" (line 2), which the ZEQ cannot hold"));
    // A character beyond U+FFFF is two UTF-16 units in a QString; it must be named whole, not as
    // half a pair.
    EXPECT_EQ(XmlSource::beyondCp1252("<a>\xF0\x9F\x98\x80</a>"),
              QString::fromUtf8("it holds \"😀\" (line 1), which the ZEQ cannot hold"));
}

TEST(XmlSource, DeviceTextIsCodePage1252OrUtf8ItCanHold) {
    // B0 on its own is no valid UTF-8, so an undeclared device text has to be taken as code page
    // 1252.
    const XmlSource::Decoded undeclared = XmlSource::decodeDeviceText("<a>\xB0</a>", kReads);
    ASSERT_TRUE(undeclared);
    EXPECT_EQ(undeclared.encoding, Encoding::Cp1252);
    EXPECT_EQ(QString::fromUtf8(undeclared.utf8), QString::fromUtf8("<a>°</a>"));
    // The declared UTF-8 is valid here; the refusal comes from the character, not from the
    // decoding.
    const XmlSource::Decoded beyond =
        XmlSource::decodeDeviceText("<?xml version='1.0' encoding='UTF-8'?>\n<a>\xCE\xA9</a>", kReads);
    EXPECT_FALSE(beyond);
    EXPECT_EQ(beyond.why, QString::fromUtf8("it holds \"Ω\" (line 2), which the ZEQ cannot hold"));
    EXPECT_EQ(XmlSource::decodeDeviceText(QByteArray("<a>\0</a>", 8), kReads).why,
              QStringLiteral("it holds a NUL byte (line 1)"));
}

// The declaration alone names the encoding: "<?xml" and a blank, its own pseudo-attribute, never
// another instruction or a value that holds the word.
TEST(XmlSource, ReadsTheEncodingOfTheDeclarationAlone) {
    const struct {
        const char* name;
        QByteArray bytes;
        // The name comes back in lower case whatever the document wrote, and is empty when there
        // is no usable declaration.
        const char* declared;
    } cases[] = {
        {"apostrophes", "<?xml version='1.0' encoding='UTF-8'?><a/>", "utf-8"},
        {"blanks around =", "<?xml\tversion=\"1.0\"\r\n encoding = \"Windows-1252\" ?><a/>",
         "windows-1252"},
        {"another instruction", "<?xmlfoo encoding=\"utf-16\"?><a/>", ""},
        {"a style sheet", "<?xml-stylesheet href='a.xsl' encoding='utf-16'?><a/>", ""},
        {"in another attribute's value", "<?xml version='1.0' note=\"encoding='utf-16'\"?><a/>",
         ""},
        {"after one whose value holds it",
         "<?xml version='1.0' note='x\n\tencoding=&#10;' encoding='latin1'?><a/>", "latin1"},
        {"in an element after the declaration", "<?xml version='1.0'?><a encoding='utf-16'/>", ""},
        {"not at the start", " <?xml version='1.0' encoding='utf-16'?><a/>", ""},
        {"no end", "<?xml version='1.0' encoding='utf-16'", ""},
        {"no attributes", "<?xml?><a/>", ""},
        {"an unquoted value", "<?xml version='1.0' encoding=utf-16?><a/>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XmlSource::declaredEncoding(c.bytes), QByteArray(c.declared));
    }
    // Decoding must agree with declaredEncoding: had the utf-16 of this other instruction counted,
    // the text would be refused instead of read by the default.
    const XmlSource::Decoded instruction =
        XmlSource::decode("<?xmlfoo encoding=\"utf-16\"?><a>\xB0</a>", Encoding::Cp1252, kReads);
    ASSERT_TRUE(instruction) << instruction.why.toStdString();
    // The last 8 characters are exactly the element: 3 for the start tag, 1 for the sign, 4 for
    // the end tag.
    EXPECT_EQ(QString::fromUtf8(instruction.utf8).right(8), QString::fromUtf8("<a>°</a>"));
}
