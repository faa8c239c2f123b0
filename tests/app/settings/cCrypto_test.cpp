/*
 * Checks the cipher for stored passwords by known answers and round trips. A text is enciphered
 * under a key derived from the login, written as decimal byte values joined by the letter O, then
 * read back and deciphered. RC4 comes first, then the key, the whole chain, and last the malformed
 * lists, which must raise numbered errors.
 */
#include "app/settings/cCrypto.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "app/settings/Rc4.h"
#include "common/VbError.h"

using namespace zeq;

namespace {

QString stored(const QString& password, const QString& login) {
    return cCrypto::StringToByteList(cCrypto::EncryptText(password, login), "O");
}

// Zero stands for no VbError, so a call that fails to raise shows up as a wrong number. Other
// exception types pass through and fail the test.
int errorNumber(const std::function<void()>& f) {
    try {
        f();
    } catch (const VbError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace

TEST(Rc4, PublishedVectors) {
    struct Case {
        QByteArray key, plain, cipherHex;
    };
    const Case cases[] = {{"Key", "Plaintext", "bbf316e8d940af0ad3"},
                          {"Wiki", "pedia", "1021bf0420"},
                          {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Rc4(c.key).process(c.plain).toHex(), c.cipherHex) << c.key.constData();
        EXPECT_EQ(Rc4(c.key).process(QByteArray::fromHex(c.cipherHex)), c.plain);
    }
    // One object carries the key stream on: two halves encipher as the whole.
    Rc4 split("Key");
    QByteArray whole = split.process("Plain");
    whole += split.process("text");
    EXPECT_EQ(whole.toHex(), "bbf316e8d940af0ad3");
}

TEST(cCrypto, KeyIsFortyBitsOfTheLoginDigestAndElevenZeros) {
    // Ten hex digits are five digest bytes, 40 bits; with eleven zero bytes the key is 16 bytes
    // long.
    EXPECT_EQ(cCrypto::DeriveKey("admin").toHex(), "21232f297a0000000000000000000000");
}

TEST(cCrypto, StoredFormsOfKnownPasswords) {
    struct Case {
        QString password, login, stored;
    };
    // The last number is the terminating zero, not cipher: "abc" gives 207, 186, 53 and then 0,
    // and an empty password gives the 0 alone.
    const Case cases[] = {
        {"abc", "admin", "207O186O53O0"},
        {"abc", "Admin", "156O111O206O0"},  // the login is hashed as typed
        {"Secret1", "tech", "172Q122L94K8F599T490B138O4"},
        {QString::fromUtf8("café€"), "admin", "205O185O48O89O175O0"},  // code page 1252 bytes
        {"a", "", "99O0"},
        {"", "admin", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stored(c.password, c.login), c.stored) << c.password.toStdString();
        EXPECT_EQ(cCrypto::DecryptText(cCrypto::ByteListToString(c.stored, "O"), c.login),
                  c.password);
    }
}

TEST(cCrypto, CipherKeepsLengthAndEveryByteRoundTrips) {
    QString all;
    // BytesToString takes the appended zero off again, so each turn adds one character, 255 in the
    // end.
    for (int b = 1; b < 256; ++b) all += cCrypto::BytesToString(QByteArray(1, char(b)) + '\0');
    const QString cipher = cCrypto::EncryptText(all, "op");
    EXPECT_EQ(cipher.size(), all.size());
    EXPECT_EQ(cCrypto::DecryptText(cipher, "op"), all);
    const QString list = cCrypto::StringToByteList(cipher, "O");
    EXPECT_EQ(list.split('O').size(), all.size() + 1);
    EXPECT_TRUE(list.endsWith("O0"));
    EXPECT_EQ(cCrypto::ByteListToString(list, "O"), cipher);
}

TEST(cCrypto, ByteListTexts) {
    EXPECT_EQ(cCrypto::StringToByteList("abc", "O"), "97O98O99O0");
    // The length is given because a plain C string would end before its zero.
    EXPECT_EQ(cCrypto::StringToBytes("abc"), QByteArray("abc\0", 4));
    EXPECT_EQ(cCrypto::BytesToString(QByteArray("abc\0", 4)), "abc");
    EXPECT_EQ(cCrypto::ByteListToString("97O98O99O0", "O"), "abc");
    EXPECT_EQ(cCrypto::ByteListToString("97O98O99O7", "O"), "abc");  // last number dropped
    EXPECT_EQ(cCrypto::ByteListToString("0", "O"), "");
    // Byte 128 is the euro sign in code page 1252; in Latin-1 it would be a control character.
    EXPECT_EQ(cCrypto::ByteListToString("128O0", "O"), QString::fromUtf8("€"));
}

TEST(cCrypto, MalformedTextsRaise) {
    EXPECT_EQ(errorNumber([] { cCrypto::ByteListToString("97OxO0", "O"); }), VbError::TypeMismatch);
    EXPECT_EQ(errorNumber([] { cCrypto::ByteListToString("97OO0", "O"); }), VbError::TypeMismatch);
    // A number must fit a byte, 0 to 255; these two miss by one on either side.
    EXPECT_EQ(errorNumber([] { cCrypto::ByteListToString("256O0", "O"); }), VbError::Overflow);
    EXPECT_EQ(errorNumber([] { cCrypto::ByteListToString("-1O0", "O"); }), VbError::Overflow);
    // Even an empty password is stored as "0", so a text without a number is no list.
    EXPECT_EQ(errorNumber([] { cCrypto::ByteListToString("", "O"); }),
              VbError::SubscriptOutOfRange);
    EXPECT_EQ(errorNumber([] { cCrypto::StringToByteList(QString::fromUtf8("日本"), "O"); }),
              VbError::Overflow);
}
