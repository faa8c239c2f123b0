#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace zeq {
class Profile;
class frmSimpleView;
}  // namespace zeq

namespace zeq::test {

struct EditorFixture;

// What the editor showed of one meter that the profile does not decide alone: the meter rows the
// editor stores but never shows take the status grid's values.
struct ShownMeter {
    int32_t position = 0;
    QStringList unshownRows;  // meter report rows 4..7 as the status grid holds them
};

// What a show and store took from the editor besides the profile.
struct Shown {
    QString company;
    QString technician;
    std::vector<ShownMeter> meters;
};

// One named change that showing and storing make to a profile, applied to the expected one.
struct Normalisation {
    const char* what;
    std::function<void(Profile&, const Shown&)> apply;
};

// Every change a show and store with no edit is meant to make.
const std::vector<Normalisation>& roundTripNormalisations();

// Opens `from` in the editor (kind 1), shows every meter through the meter position when
// `everyMeter` (else the first only), and saves to `to`.
Shown showAndStore(EditorFixture& f, const QString& from, const QString& to, bool everyMeter);

// What the editor takes into a store besides the profile, for the meter it shows now.
Shown shownNow(const frmSimpleView& editor);
// Shows the meters after the first in turn through the meter position, each added to `shown`.
void showEveryMeter(frmSimpleView& editor, Shown& shown);
// `stored` is the profile at `original` as a show and store with no edit leave it.
void expectRoundTripOf(const QString& original, Profile& stored, const Shown& shown);
// The same for a profile `given` to the editor; `given` takes the changes.
void expectStoredAsGiven(Profile& given, Profile& stored, const Shown& shown);

// A profile of sixteen meters with every table filled and values the editor normalises.
void sixteenMeterProfile(Profile& p);

QByteArray bytesOf(const QString& path);
// Equal documents, or the first line where they part.
void expectSameDocument(const QString& actual, const QString& expected);

}  // namespace zeq::test
