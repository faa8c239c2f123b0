// A number too large for a double typed into an entry of the editor: each entry takes it as its
// own bad number, with its usual answer, and the program goes on.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <functional>

#include "app/editor/SpinBar.h"
#include "tests/app/editor/EditorFixture.h"
#include "tests/app/editor/GridCells.h"
#include "tests/support/QStringPrinter.h"

namespace zeq {
namespace {

using test::EditorFixture;

// Most cases compare these texts with the complete list of prompts, so a second message fails the
// test as much as a changed word.
const QString kFillIn = QStringLiteral("Please fill in T1, T2, V1 and V2 for calculation");
const QString kRate = QStringLiteral("Samplerate must be between 100ms and 6,000,000ms!");
const QString kDoh = QStringLiteral("Doh! How about giving me real numbers to work with?");

struct Entries : EditorFixture {
    // Types over the box's text, as a technician does.
    void type(const char* name, const QString& text) {
        QLineEdit& edit = box(QString::fromLatin1(name));
        focus(edit);
        // Selected so that the first key replaces the old text instead of adding to it. The keys
        // then go in one by one, so the box sees each intermediate text.
        edit.selectAll();
        QTest::keyClicks(&edit, text);
    }
    void leaveFor(const char* name) { focus(get(QString::fromLatin1(name))); }
    void press(const char* name) {
        auto& button = get<QPushButton>(QString::fromLatin1(name));
        reveal(button);
        QTest::mouseClick(&button, Qt::LeftButton);
        // Lets work that the click has queued run before the caller looks at prompts and tables.
        QApplication::processEvents();
    }
    QStringList prompts() const { return services.dialogs.prompts(); }
};

// A whole-number box refuses the exponent's key, naming the field, and takes the entry back;
// the keys typed on begin it anew, and the bar follows what the box is left showing.
void expectExponentRefused(Entries& f, const char* box, const char* bar, const QString& told) {
    // For 1e999 the box reads 1e when the exponent key arrives, reports that text and goes back to
    // its old number; the remaining 999 is then typed as a new entry. The ASSERT leaves this
    // function before front() can be called on an empty list.
    ASSERT_FALSE(f.prompts().isEmpty()) << box;
    EXPECT_EQ(f.prompts().front(),
              told + QStringLiteral(" It takes digits only: no decimal point, exponent or "
                                    "thousands separator."));
    // Compared with the box's text instead of a fixed number, so the check holds whatever the
    // remaining keys leave there.
    EXPECT_EQ(QString::number(f.get<SpinBar>(QString::fromLatin1(bar)).Value()),
              f.box(QString::fromLatin1(box)).text());
}

// The calculator's six fields typed, then Fill.
void fill(Entries& f, const QStringList& texts) {
    // The texts follow this order: {"60", "10", "100", "5", "0", "2E400"} puts 60 and 10 into T1
    // and V1, 100 and 5 into T2 and V2, and 0 and 2E400 into Tmin and Tmax. The loop reads six
    // texts, so a shorter list would be indexed past its end.
    const char* boxes[] = {"txtViscCalcT1", "txtViscCalcV1",   "txtViscCalcT2",
                           "txtViscCalcV2", "txtViscCalcTmin", "txtViscCalcTmax"};
    for (int i = 0; i < 6; ++i) f.type(boxes[i], texts[i]);
    f.press("cmdViscosityCalculate");
}

// Goal and measured typed, then Adjust Strouhal.
void adjust(Entries& f, const QString& goal, const QString& measured) {
    f.press("cmdStAdjust");
    f.type("txtStAdjGoal", goal);
    f.type("txtStAdjMeasured", measured);
    f.press("cmdAdjustStrouhal");
}

TEST(OverflowingEntries, EachEntryGivesItsUsualAnswer) {
    // A double ends near 1.8e308, so 1e999 and 2E400 both overflow. The last case differs: 1e300
    // and 1e-300 are both valid, but their quotient, 1e600, is not, and the editor is then
    // expected to show no prompt and change nothing.
    const struct {
        const char* entry;
        std::function<void(Entries&)> act;
        std::function<void(Entries&)> check;
    } cases[] = {
        {"Output Average, then Tab",
         [](Entries& f) {
             f.type("txtOutputAverage", QStringLiteral("1e999"));
             f.leaveFor("txtMeterSN");
         },
         [](Entries& f) {
             expectExponentRefused(
                 f, "txtOutputAverage", "scrlOutputAverage",
                 QStringLiteral("\"1e\" is not a whole number, so Output Average keeps 0."));
         }},
        {"Input Average",
         [](Entries& f) {
             f.type("txtInputAverage", QStringLiteral("2E400"));
             f.leaveFor("txtMeterSN");
         },
         [](Entries& f) {
             expectExponentRefused(
                 f, "txtInputAverage", "scrlInputAverage",
                 QStringLiteral("\"2E\" is not a whole number, so Input Average keeps 0."));
         }},
        {"Inactivity Timeout",
         [](Entries& f) {
             f.type("txtInactivity", QStringLiteral("1e999"));
             f.leaveFor("txtMeterSN");
         },
         [](Entries& f) {
             expectExponentRefused(
                 f, "txtInactivity", "scrlInactivity",
                 QStringLiteral("\"1e\" is not a whole number, so Inactivity Timeout keeps 0."));
         }},
        {"viscosity calculator T1",
         [](Entries& f) {
             // The other five values are ordinary numbers, so the overflowing T1 alone accounts
             // for the prompt.
             fill(f, {"1e999", "10", "100", "5", "0", "200"});
         },
         [](Entries& f) { EXPECT_EQ(f.prompts(), QStringList{kFillIn}); }},
        {"viscosity calculator Tmax",
         [](Entries& f) {
             fill(f, {"60", "10", "100", "5", "0", "2E400"});
         },
         [](Entries& f) { EXPECT_EQ(f.prompts(), QStringList{kFillIn}); }},
        {"Sample Rate, then Connect",
         [](Entries& f) {
             f.type("txtLogSampleRate", QStringLiteral("1e999"));
             f.press("cmdConnect");
         },
         [](Entries& f) {
             EXPECT_EQ(f.prompts(), QStringList{kRate});
             // The caption still reading Connect shows that the press did not go through with the
             // bad rate.
             EXPECT_EQ(f.get<QPushButton>(QStringLiteral("cmdConnect")).text(),
                       QStringLiteral("Connect"));
         }},
        {"Strouhal goal",
         [](Entries& f) { adjust(f, QStringLiteral("1e999"), QStringLiteral("12")); },
         [](Entries& f) { EXPECT_EQ(f.prompts(), QStringList{kDoh}); }},
        {"Strouhal measured",
         [](Entries& f) { adjust(f, QStringLiteral("12.4"), QStringLiteral("2E400")); },
         [](Entries& f) { EXPECT_EQ(f.prompts(), QStringList{kDoh}); }},
        {"Strouhal goal over measured beyond a double",
         [](Entries& f) { adjust(f, QStringLiteral("1e300"), QStringLiteral("1e-300")); },
         [](Entries& f) { EXPECT_TRUE(f.prompts().isEmpty()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // A new editor per case keeps the prompts of one entry out of the next one's list.
        Entries f;
        f.main->show();
        // One filled row gives the Strouhal cases a value they could alter; with an empty table
        // the comparison below would prove little.
        test::setCells(f.grid(QStringLiteral("grdLin")),
                       QStringLiteral("IDX|Roshko|Strouhal/1|10|0.5"));
        // Both tables are read after the set-up and before act, so a later difference comes from
        // the entry.
        const QString visc = test::cells(f.grid(QStringLiteral("grdVisc")));
        const QString lin = test::cells(f.grid(QStringLiteral("grdLin")));
        c.act(f);
        c.check(f);
        // Nothing the entry feeds changed.
        EXPECT_EQ(test::cells(f.grid(QStringLiteral("grdVisc"))), visc);
        EXPECT_EQ(test::cells(f.grid(QStringLiteral("grdLin"))), lin);
    }
}

}  // namespace
}  // namespace zeq
