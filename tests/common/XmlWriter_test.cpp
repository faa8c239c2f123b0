#include "common/XmlWriter.h"

#include <gtest/gtest.h>

#include "common/Cp1252.h"

using namespace zeq;
namespace {

void writeAll(XmlWriter& out, const QString& value) {
    out.raw("<e a='").attribute(value).raw("'>").text(value).raw("</e>");
    out.element(value, u"t", u"\t").number(-12);
}

// What writeAll writes, from the escapes of whole texts.
QString expectedText(const QString& value) {
    const QString element = value.isEmpty()
                                ? QStringLiteral("\t<t/>\r\n")
                                : "\t<t>" + XmlWriter::escaped(value, false) + "</t>\r\n";
    return "<e a='" + XmlWriter::escaped(value, true) + "'>" + XmlWriter::escaped(value, false) +
           "</e>" + element + "-12";
}

const QString kValues[] = {
    QString(),
    QStringLiteral("plain 1.5E-08"),
    QStringLiteral("a&b<c'd\"e>"),
    QStringLiteral("tab\tline\ncr\r"),
    QString(QChar(1)) + QChar(0xFFFE) + QChar(0x7F),
    QStringLiteral("J\u00FCrgen \u20AC \u00A0"),
    QStringLiteral("\u03A9 \U0001F600"),
    QString(QChar(0xD83D)) + u'x',
    QString(40, u'x') + QStringLiteral("\u00E9"),
    // Eight characters and more go eight at a time, the last eight overlapping the ones before:
    // a character to escape or encode at the start, inside, and at the end.
    QStringLiteral("12345678"),
    QStringLiteral("&2345678abc"),
    QStringLiteral("1234\u20AC678"),
    QStringLiteral("1234567&9"),
    QStringLiteral("12345678<"),
    QStringLiteral("123456789abcdef\x7F"),
    QStringLiteral("123456789ab") + QChar(0xDC00) + QStringLiteral("cdef"),
    QString(5000, u'y') + u'\'',
};

}  // namespace

// The text form is each value escaped as a whole, whichever path the value takes there, and the
// file form is the text form in code page 1252.
TEST(XmlWriter, WritesTheEscapedValueInBothForms) {
    for (const QString& value : kValues) {
        // The second with a little room reserved, grown from there.
        XmlWriter text;
        XmlWriter bytes(XmlWriter::Form::Cp1252, 5);
        writeAll(text, value);
        writeAll(bytes, value);
        const QString written = text.takeText();
        EXPECT_EQ(written, expectedText(value)) << value.toStdString();
        EXPECT_EQ(bytes.takeBytes(), Cp1252::encode(written, Cp1252::Unmappable::NumericReference))
            << value.toStdString();
    }
}
