// The run a locale was asked for (LC_ALL, as the German run of these tests sets it) is in that
// locale, for Qt and for the C library, so the tests it runs test what a technician meets.
#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>

TEST(LocaleRun, TheLocaleAskedForIsTheOneInUse) {
    const QByteArray asked = qgetenv("LC_ALL");
    if (asked.isEmpty()) return;  // the machine's own locale, whatever it is
    EXPECT_EQ(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), asked)
        << asked.constData() << " is not installed for the C library: scripts/deps.sh generates it";
    EXPECT_EQ(QLocale::system().name(), QString::fromLatin1(asked).section(u'.', 0, 0));
}
