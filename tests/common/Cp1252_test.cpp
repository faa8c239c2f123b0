/*
 * Checks the conversion between Windows-1252 bytes and QString in both directions, and the direct
 * route from such bytes to UTF-8. Decoding gives a character for each byte, so it can be undone
 * exactly. Encoding can meet characters outside the code page, and the tests fix what then
 * replaces them: a question mark or a decimal numeric reference.
 */
#include "common/Cp1252.h"

#include <gtest/gtest.h>

using namespace zeq;

TEST(Cp1252, EveryByteRoundTrips) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(char(b));
    const QString text = Cp1252::decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(Cp1252::encode(text), all);
}

TEST(Cp1252, SpecialCharacters) {
    EXPECT_EQ(Cp1252::decode(QByteArray("\x80\x99\xE9", 3)), QString::fromUtf8("€™é"));
    EXPECT_EQ(Cp1252::encode(QString::fromUtf8("€°")), QByteArray("\x80\xB0", 2));
}

TEST(Cp1252, UnmappableCharacters) {
    // The second character is a surrogate pair, two units in the QString, yet it must give one
    // replacement: a single ? or the one number 128512.
    const QString text = QString::fromUtf8("a\u03A9b\U0001F600");
    EXPECT_EQ(Cp1252::encode(text), QByteArray("a?b?"));
    EXPECT_EQ(Cp1252::encode(text, Cp1252::Unmappable::NumericReference),
              QByteArray("a&#937;b&#128512;"));
    // A pair across the end of an all-ASCII stretch, and such stretches on either side of it.
    const QString straddling =
        QString(15, u'a') + QString::fromUtf8("\U0001F600") + QString(20, u'b');
    // The pair takes units 15 and 16, so its halves lie on either side of a 16-unit boundary.
    EXPECT_EQ(Cp1252::encode(straddling), QByteArray(15, 'a') + "?" + QByteArray(20, 'b'));
}

TEST(Cp1252, ReferencesGrowTheBufferAndLoneSurrogatesAreUnmappable) {
    const QString omegas(300, QChar(0x03A9));
    // Each omega grows from one unit to the six bytes of &#937;, so 300 of them need 1800 bytes.
    EXPECT_EQ(Cp1252::encode(omegas + "a", Cp1252::Unmappable::NumericReference),
              QByteArray("&#937;").repeated(300) + "a");
    QByteArray kept("ab");
    Cp1252::encodeAppend(omegas, kept, Cp1252::Unmappable::NumericReference);
    EXPECT_EQ(kept, "ab" + QByteArray("&#937;").repeated(300));
    const QString lone = QString("x") + QChar(0xD83D) + "y" + QChar(0xDE00);
    // A surrogate without its partner is replaced by itself and must not swallow the letter after
    // it; 0xD83D is 55357 as a reference.
    EXPECT_EQ(Cp1252::encode(lone), QByteArray("x?y?"));
    EXPECT_EQ(Cp1252::encode(lone, Cp1252::Unmappable::NumericReference),
              QByteArray("x&#55357;y&#56832;"));
}

TEST(Cp1252, Utf8FormIsThatOfTheDecodedText) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(char(b));
    // High bytes at either end of ASCII stretches longer than the encoder's blocks.
    const QByteArray stretches =
        "\x80" + QByteArray(20, 'a') + "\xE9\x9F" + QByteArray(40, 'b') + "\xFF";
    for (const QByteArray& bytes : {all, stretches, QByteArray("c\x81")})
        EXPECT_EQ(Cp1252::toUtf8(bytes), Cp1252::decode(bytes).toUtf8())
            << bytes.toHex().constData();
    const QByteArray ascii(100, 'x');
    // Pure ASCII reads the same in both encodings, so the result shares the input's buffer and
    // nothing is copied.
    EXPECT_TRUE(Cp1252::toUtf8(ascii).isSharedWith(ascii));
}

TEST(Cp1252, FirstUnmappableIsTheCharacterEncodingWouldReplace) {
    const struct {
        QString text;
        QString first;
    } cases[] = {
        {QString::fromUtf8("T\u00B0 \u00B5 \u00E4 & <x> \u20AC5"), ""},  // all in the code page
        {QString::fromUtf8("a\u03A9b\u03B1"), QString::fromUtf8("\u03A9")},
        {QString::fromUtf8("x\U0001F600y"), QString::fromUtf8("\U0001F600")},  // the pair whole
        {QString("x") + QChar(0xD83D) + "y", QString(QChar(0xD83D))},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1252::firstUnmappable(c.text), c.first) << c.text.toStdString();
        // The check for ? works because no text in the table holds a question mark of its own.
        EXPECT_EQ(Cp1252::encode(c.text).contains('?'), !c.first.isEmpty());
    }
}
