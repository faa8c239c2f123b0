// Every profile we ship or keep as a fixture, and a large one of sixteen meters with full tables,
// shown in the editor (the first meter, or each in turn) and stored back with no edit: the
// document is the original one but for what showing and storing is meant to change, each change
// named and checked on its own.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "common/Cp1252.h"
#include "profile/Profile.h"
#include "tests/app/editor/EditorFixture.h"
#include "tests/app/editor/RoundTrip.h"

namespace zeq {
namespace {

using test::Normalisation;
using test::Shown;

const std::vector<Normalisation>& normalisations() {
    return test::roundTripNormalisations();
}

struct Source {
    std::string name;
    // Writes the profile to `path`; the file is then opened in the editor.
    std::function<void(const QString& path)> make;
    // Every meter shown and stored through the meter menu, not only the first.
    bool everyMeter = false;
    // The changes this profile must show, each of which the document must reflect.
    std::vector<const char*> exercised;
};

void copyFixture(const QString& from, const QString& to) {
    ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString();
}

void writeSixteen(const QString& path) {
    Profile p;
    test::sixteenMeterProfile(p);
    ASSERT_TRUE(p.SaveProfileToXMLfile(path));
}

std::vector<Source> sources() {
    std::vector<Source> list;
    for (const QString& from : test::profileFiles()) {
        for (const bool everyMeter : {false, true})
            list.push_back({QFileInfo(from).fileName().toStdString() +
                                (everyMeter ? ", every meter shown" : ", the first shown"),
                            [from](const QString& path) { copyFixture(from, path); },
                            everyMeter,
                            {}});
    }
    const std::vector<const char*> everyChange = [] {
        std::vector<const char*> names;
        for (const Normalisation& n : normalisations()) names.push_back(n.what);
        return names;
    }();
    list.push_back({"sixteen meters, the first shown",
                    writeSixteen,
                    false,
                    {"power-up mode held to 1..2", "input calibration points emptied",
                     "method held to 5..8", "one linearization table by method",
                     "meter report values not shown", "saved by the operator"}});
    list.push_back({"sixteen meters, every one shown", writeSixteen, true, everyChange});
    return list;
}

QString documentOf(Profile& profile, const QDateTime& date) {
    return profile.ProfileToXml(date);
}

TEST(EditorRoundTrip, ShownAndStoredWithNoEditOnlyNormalises) {
    for (const Source& source : sources()) {
        SCOPED_TRACE(source.name);
        test::EditorFixture f;
        const QDir dir(f.home);
        const QString original = dir.filePath(QStringLiteral("original.tvp"));
        source.make(original);
        const QDateTime date = f.services.clock.now();

        const Shown shown = test::showAndStore(
            f, original, dir.filePath(QStringLiteral("first.tvp")), source.everyMeter);
        Profile expected;
        ASSERT_TRUE(expected.LoadProfileFromXMLFile(original, false));
        for (const Normalisation& n : normalisations()) {
            SCOPED_TRACE(n.what);
            const QString before = documentOf(expected, date);
            n.apply(expected, shown);
            const bool changed = documentOf(expected, date) != before;
            const bool demanded = std::find_if(source.exercised.begin(), source.exercised.end(),
                                               [&](const char* name) {
                                                   return std::string(name) == n.what;
                                               }) != source.exercised.end();
            if (demanded) {
                EXPECT_TRUE(changed) << "the profile does not show this change";
            }
        }
        const QByteArray first = test::bytesOf(dir.filePath(QStringLiteral("first.tvp")));
        test::expectSameDocument(Cp1252::decode(first), documentOf(expected, date));

        // A second show and store changes nothing.
        const QString sum = f.editor->oProfile()->ChecksumActual();
        test::showAndStore(f, dir.filePath(QStringLiteral("first.tvp")),
                           dir.filePath(QStringLiteral("second.tvp")), source.everyMeter);
        EXPECT_EQ(f.editor->oProfile()->ChecksumActual(), sum);
        EXPECT_EQ(test::bytesOf(dir.filePath(QStringLiteral("second.tvp"))), first);
    }
}

}  // namespace
}  // namespace zeq
