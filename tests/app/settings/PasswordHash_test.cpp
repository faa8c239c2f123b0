/*
 * Pins down the stored password text, from making it and checking it to deciding when it should be
 * replaced. One test verifies a fixed text computed elsewhere, which a round trip through the same
 * code could not replace. The others build texts with small iteration counts, take them apart at
 * the "$" signs and check that altered or older forms fail.
 */
#include "app/settings/PasswordHash.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace zeq;

TEST(PasswordHash, VerifiesAnIndependentlyComputedHash) {
    // PBKDF2-HMAC-SHA256 of the UTF-8 bytes, salt "0123456789abcdef", 1000 iterations.
    const QString stored =
        "$pbkdf2-sha256$1000$MDEyMzQ1Njc4OWFiY2RlZg$"
        "rybsuBlIHCOEKCPpDvTVloYHkPEiKOiJqqYGLCHAfF0";
    // The text is hashed as UTF-8, where "ä" takes two bytes; another encoding would give a
    // different hash.
    EXPECT_TRUE(PasswordHash::verify(QString::fromUtf8("pässword"), stored));
    EXPECT_FALSE(PasswordHash::verify(QString::fromUtf8("Pässword"), stored));
    EXPECT_FALSE(PasswordHash::verify("password", stored));
}

TEST(PasswordHash, SaltDiffersAndEachHashVerifies) {
    const PasswordHash hasher(1000);
    const QString a = hasher.hash("secret");
    const QString b = hasher.hash("secret");
    EXPECT_NE(a, b);
    const QStringList parts = a.split('$');
    // The text starts with "$", so the first of the five parts is empty and the scheme, count,
    // salt and hash follow at 1 to 4. Fatal, since those parts are indexed next.
    ASSERT_EQ(parts.size(), 5);
    EXPECT_EQ(parts[1], "pbkdf2-sha256");
    EXPECT_EQ(parts[2], "1000");
    EXPECT_NE(parts[3], b.split('$')[3]);
    for (const QString& h : {a, b}) {
        EXPECT_TRUE(PasswordHash::isHash(h));
        EXPECT_TRUE(PasswordHash::verify("secret", h));
        EXPECT_FALSE(PasswordHash::verify("Secret", h));
        EXPECT_FALSE(PasswordHash::verify("", h));
    }
}

// Sets a floor under the count used when none is passed to the constructor.
TEST(PasswordHash, DefaultCountIsHigh) {
    EXPECT_GE(PasswordHash::DefaultIterations, 100000);
    EXPECT_EQ(PasswordHash().iterations(), PasswordHash::DefaultIterations);
}

TEST(PasswordHash, MalformedOrLegacyTextsNeverVerify) {
    // The cases reuse the salt and hash of a valid text, so most are wrong in a single place, such
    // as a zero, negative or too large count, or a sixth part after a closing "$". The valid text
    // is verified at the end to show that its pieces were good.
    const QString good = PasswordHash(10).hash("x");
    const QString salt = good.split('$')[3];
    const QString hash = good.split('$')[4];
    const QString cases[] = {
        "",
        "207O186O53O0",  // the old cipher's byte list
        "0",
        "$pbkdf2-sha256$",
        "$pbkdf2-sha256$10$" + salt,
        "$pbkdf2-sha256$0$" + salt + "$" + hash,
        "$pbkdf2-sha256$-10$" + salt + "$" + hash,
        "$pbkdf2-sha256$99999999999$" + salt + "$" + hash,
        "$pbkdf2-sha256$ten$" + salt + "$" + hash,
        "$pbkdf2-sha256$10$$" + hash,
        "$pbkdf2-sha256$10$" + salt + "$",
        "$pbkdf2-sha256$10$" + salt + "$" + hash + "$",
        "$pbkdf2-sha256$10$" + salt + "$!" + hash,
        "$pbkdf2-sha256$10$" + salt + "$" + hash.left(hash.size() - 2),
        "$pbkdf2-sha1$10$" + salt + "$" + hash,
    };
    for (const QString& c : cases) EXPECT_FALSE(PasswordHash::verify("x", c)) << c.toStdString();
    EXPECT_TRUE(PasswordHash::verify("x", good));
    EXPECT_FALSE(PasswordHash::isHash("207O186O53O0"));
}

TEST(PasswordHash, ConstantTimeEquals) {
    EXPECT_TRUE(PasswordHash::constantTimeEquals("", ""));
    EXPECT_TRUE(PasswordHash::constantTimeEquals("abc", "abc"));
    EXPECT_FALSE(PasswordHash::constantTimeEquals("abc", "abd"));
    EXPECT_FALSE(PasswordHash::constantTimeEquals("abc", "ab"));
    // These bytes differ in the top bit alone, which a comparison that loses that bit would miss.
    EXPECT_FALSE(PasswordHash::constantTimeEquals(QByteArray(1, char(0x80)), QByteArray(1, 0)));
}

// With a hasher of 100, a count of 99 is outdated but 100 and 101 are not, so a stronger hash is
// not replaced by a weaker one.
TEST(PasswordHash, OutdatedForms) {
    const PasswordHash hasher(100);
    const struct {
        QString stored;
        bool outdated;
    } cases[] = {
        {"207O186O53O0", true},  // the old cipher's byte list
        {PasswordHash(99).hash("x"), true},
        {PasswordHash(100).hash("x"), false},
        {PasswordHash(101).hash("x"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hasher.outdated(c.stored), c.outdated) << c.stored.toStdString();
}
