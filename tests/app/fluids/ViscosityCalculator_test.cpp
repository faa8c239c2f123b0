/*
 * Checks the viscosity calculator, which lays a curve through two temperature and viscosity pairs
 * and fills a grid with 100 points of it. The Calculator fixture holds the fields and repeats what
 * the Fill button does: the input check first, then the fill if the check passes. Expected values
 * come from the two formulas written out here, so a mistake in the calculator's model cannot hide
 * in the test. A refused input shows a prompt, a curve that cannot be computed gives a status
 * text, and both leave the table alone.
 */
#include "app/fluids/ViscosityCalculator.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <cmath>

#include "common/ValueText.h"
#include "tests/app/support/TestServices.h"
#include "tests/support/QStringPrinter.h"
#include "widgets/FlexGrid.h"

using namespace zeq;

namespace {

// Added to a Fahrenheit temperature it gives degrees Rankine, counted from absolute zero, as both
// curves need: 60 F is 519.67.
constexpr double kRankine = 459.67;

// The calculator's fields as the editor has them, with a viscosity table of two rows.
struct Calculator {
    Calculator() {
        grdVisc.setRows(1);
        grdVisc.setFormatString(QStringLiteral("IDX|Fahrenheit|Viscosity"));
        grdVisc.AddItem(QStringLiteral("1\t40\t7"));
        grdVisc.AddItem(QStringLiteral("2\t80\t3"));
        astm.setChecked(true);
    }
    // T1, V1, T2, V2, Tmin, Tmax.
    void enter(const QStringList& texts) {
        QLineEdit* boxes[] = {&t1, &v1, &t2, &v2, &tMin, &tMax};
        for (int i = 0; i < 6; ++i) boxes[i]->setText(texts[i]);
    }
    // The Fill button: its checks, then the fill.
    void fill(bool withAstm = true) {
        (withAstm ? astm : andrade).setChecked(true);
        // A new calculator for each fill, so a second one can find nothing of the first except
        // what the fields and the grid hold.
        ViscosityCalculator calculator({t1, v1, t2, v2, tMin, tMax, astm, grdVisc},
                                       services.dialogs,
                                       [this](const QString& text) { statuses << text; });
        if (calculator.inputsAccepted()) calculator.fill();
    }
    double cell(int row, int col) const {
        return ValueText::toDouble(grdVisc.TextMatrix(row, col));
    }
    bool untouched() const {
        // The row count and one cell from each starting row are enough, as a fill would leave 101
        // rows.
        return grdVisc.Rows() == 3 && grdVisc.TextMatrix(1, 1) == QStringLiteral("40") &&
               grdVisc.TextMatrix(2, 2) == QStringLiteral("3");
    }

    QLineEdit t1, v1, t2, v2, tMin, tMax;
    // One parent makes the two options exclusive, as on the editor's tab.
    QWidget options;
    // The options are declared after their parent and so destroyed before it. The other way round
    // the parent would try to delete them as its children.
    QRadioButton astm{&options}, andrade{&options};
    FlexGrid grdVisc;
    TestServices services;
    QStringList statuses;
};

// Andrade's A e^(B/T) through (60 F, 10) and (100 F, 5), written out apart from the model.
double andradeAt(double fahrenheit) {
    const double r1 = 60 + kRankine, r2 = 100 + kRankine;
    // Dividing the curve's two equations removes A and leaves B, here about 5040. A then follows
    // from the first point.
    const double b = r1 * r2 * std::log(10.0 / 5.0) / (r2 - r1);
    const double a = 10.0 / std::exp(b / r1);
    return a * std::exp(b / (fahrenheit + kRankine));
}

// ASTM D341 with its correction terms through the same two points.
double astmAt(double fahrenheit) {
    // ASTM D341 makes log log z a straight line over log T. The exponential term corrects z at low
    // viscosities.
    const auto z = [](double v) { return v + 0.7 + std::exp(-1.47 - 1.84 * v - 0.51 * v * v); };
    const double r1 = 60 + kRankine, r2 = 100 + kRankine;
    const double b = std::log10(std::log10(z(10)) / std::log10(z(5))) / std::log10(r2 / r1);
    const double a = std::log10(std::log10(z(10))) + b * std::log10(r1);
    // Undoes the two logarithms. The lines below then take off the 0.7 and the correction to get
    // from z back to a viscosity.
    const double zt = std::pow(10, std::pow(10, a - b * std::log10(fahrenheit + kRankine)));
    const double c = zt - 0.7;
    return c - std::exp(-0.7487 - 3.295 * c + 0.6119 * c * c - 0.3193 * c * c * c);
}

TEST(ViscosityCalculator, RefusedInputsGiveTheirMessageAndKeepTheTable) {
    const QString fillIn = QStringLiteral("Please fill in T1, T2, V1 and V2 for calculation");
    const QString same = QStringLiteral("Min temp and Max temp can not be the same!");
    const struct {
        const char* name;
        QStringList texts;
        QString message;
    } cases[] = {
        {"the design values", {"0", "0", "0", "0", "0", "0"}, fillIn},
        {"an empty field", {"60", "10", "100", "", "0", "200"}, fillIn},
        {"a field without a number", {"60", "10", "100", "5", "abc", "200"}, fillIn},
        {"the same range ends", {"60", "10", "100", "5", "50", "50"}, same},
    };
    // Six zeros also have equal range ends, yet only the fill-in prompt appears, so that check
    // comes first and ends the matter.
    for (const auto& c : cases) {
        Calculator calc;
        calc.enter(c.texts);
        calc.fill();
        EXPECT_EQ(calc.services.dialogs.prompts(), QStringList{c.message}) << c.name;
        EXPECT_TRUE(calc.untouched()) << c.name;
    }
}

TEST(ViscosityCalculator, FillsOneHundredRowsFromTminWithoutTmax) {
    const struct {
        bool astm;
        double (*expected)(double);
    } models[] = {{true, astmAt}, {false, andradeAt}};
    for (const auto& m : models) {
        Calculator calc;
        calc.enter({"60", "10", "100", "5", "0", "200"});
        calc.fill(m.astm);
        ASSERT_EQ(calc.grdVisc.Rows(), 101) << m.astm;
        EXPECT_TRUE(calc.services.dialogs.prompts().isEmpty());
        // Row r stands at 0 + 2 * (r - 1). Rows 31 and 51 are the given points at 60 and 100 F,
        // and rows 1 and 100 are the ends of the table.
        for (int row : {1, 31, 51, 100}) {
            const double t = 2.0 * (row - 1);
            EXPECT_EQ(calc.grdVisc.TextMatrix(row, 0), QString::number(row));
            EXPECT_NEAR(calc.cell(row, 1), t, 1e-9) << row;
            // The tolerance is relative, because the viscosities change a lot in size along the
            // range.
            EXPECT_NEAR(calc.cell(row, 2), m.expected(t), 1e-9 * m.expected(t)) << row;
        }
        EXPECT_EQ(calc.grdVisc.TextMatrix(100, 1), QStringLiteral("198"));
    }
}

TEST(ViscosityCalculator, ARangeDownwardsAndASecondFill) {
    Calculator calc;
    // With Tmin above Tmax the step is -2, so the table runs from 200 down to 200 - 198 = 2.
    calc.enter({"60", "10", "100", "5", "200", "0"});
    calc.fill();
    // The second fill has to replace the rows; adding to them would give 201.
    calc.fill();
    ASSERT_EQ(calc.grdVisc.Rows(), 101);
    EXPECT_EQ(calc.grdVisc.TextMatrix(1, 1), QStringLiteral("200"));
    EXPECT_NEAR(calc.cell(100, 1), 2, 1e-9);
}

TEST(ViscosityCalculator, NoCurveKeepsTheTableAndSaysWhy) {
    // Each of these passes the input check and fails only in the curve: a logarithm of a ratio
    // with 0, a division by log(r2 / r1) = 0 for equal temperatures, and a first row at 0 Rankine.
    const struct {
        const char* name;
        bool astm;
        QStringList texts;
        bool said;  // on the status line
    } cases[] = {
        // Texts that differ but are one value: a range of no width, nothing asked or said.
        {"range of no width", true, {"60", "10", "100", "5", "100", "100.0"}, false},
        {"Andrade through a zero viscosity", false, {"60", "10", "100", "0", "0", "200"}, true},
        {"ASTM through one temperature", true, {"60", "10", "60", "5", "0", "200"}, true},
        {"Andrade at absolute zero", false, {"60", "10", "100", "5", "-459.67", "100"}, true},
    };
    for (const auto& c : cases) {
        Calculator calc;
        calc.enter(c.texts);
        calc.fill(c.astm);
        EXPECT_TRUE(calc.untouched()) << c.name;
        EXPECT_TRUE(calc.services.dialogs.prompts().isEmpty()) << c.name;
        // "100" and "100.0" differ as texts, so the check for equal range ends lets them through,
        // and the fill then ends without a word.
        if (QString::fromUtf8(c.name) == QStringLiteral("range of no width")) {
            EXPECT_TRUE(calc.statuses.isEmpty());
        } else {
            ASSERT_EQ(calc.statuses.size(), 1) << c.name;
            EXPECT_TRUE(
                calc.statuses[0].endsWith(QStringLiteral("the viscosity table is unchanged.")))
                << c.name;
        }
    }
}

}  // namespace
