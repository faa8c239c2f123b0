#include "common/XmlWriter.h"

#include <gtest/gtest.h>

#include "common/Cp1252.h"

using namespace zeq;
namespace {

void writeAll(XmlWriter& out, const QString& value) {
    out.raw("<e a='").attribute(value).raw("'>").text(value).raw("</e>");
    out.element(value, u"t", u"\t").number(-12);
}

}  // namespace

// The file form is the text form in code page 1252, whichever path a value takes there.
TEST(XmlWriter, FileBytesAreTheCodePageFormOfTheText) {
    const QString values[] = {
        QString(),
        QStringLiteral("plain 1.5E-08"),
        QStringLiteral("a&b<c'd\"e>"),
        QStringLiteral("tab\tline\ncr\r"),
        QString(QChar(1)) + QChar(0xFFFE) + QChar(0x7F),
        QStringLiteral("J\u00FCrgen \u20AC \u00A0"),
        QStringLiteral("\u03A9 \U0001F600"),
        QString(QChar(0xD83D)) + u'x',
        QString(40, u'x') + QStringLiteral("\u00E9"),
    };
    for (const QString& value : values) {
        XmlWriter text;
        XmlWriter bytes(XmlWriter::Form::Cp1252);
        writeAll(text, value);
        writeAll(bytes, value);
        EXPECT_EQ(bytes.takeBytes(),
                  Cp1252::encode(text.takeText(), Cp1252::Unmappable::NumericReference))
            << value.toStdString();
    }
}
