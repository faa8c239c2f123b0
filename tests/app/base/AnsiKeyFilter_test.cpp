/*
 * Checks the key filter at two levels. The first test hands built key events straight to keyAscii
 * and compares the codes; the others send simulated keys to a line edit whose filter asks a
 * cCrypto function about each code, and judge the text left in the box.
 */
#include "app/base/AnsiKeyFilter.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "app/base/NumberEntry.h"

using namespace zeq;

namespace {

// A number box with the editor's wiring: entering records the text, keys pass the filter.
struct FilteredBox {
    // The callback captures this and reads box and focusText at each key, so a FilteredBox must
    // stay where it was built.
    explicit FilteredBox(bool hex) {
        AnsiKeyFilter::install(box, [this, hex](int16_t key) {
            return hex ? cCrypto::FilterHexKey(key, box, focusText)
                       : cCrypto::FilterNumericKey(key, box, focusText);
        });
    }
    QLineEdit box;
    QString focusText;
};

}  // namespace

TEST(AnsiKeyFilter, KeyCodesOfKeyPresses) {
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        // No value means the press yields no character code, as for Tab, Delete and the arrows,
        // even where the event carries a text. Ctrl+C has an empty text yet expects 3, so the text
        // alone cannot decide the code.
        std::optional<int16_t> code;
    } cases[] = {
        {Qt::Key_5, Qt::NoModifier, "5", 53},
        {Qt::Key_5, Qt::KeypadModifier, "5", 53},
        {Qt::Key_E, Qt::ShiftModifier, "E", 69},
        {Qt::Key_Plus, Qt::ShiftModifier, "+", 43},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", 27},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", 8},
        {Qt::Key_Backspace, Qt::ControlModifier, "", 127},
        {Qt::Key_Return, Qt::NoModifier, "\r", 13},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", 13},
        {Qt::Key_V, Qt::ControlModifier, "\x16", 22},
        {Qt::Key_C, Qt::ControlModifier, "", 3},
        {Qt::Key_At, Qt::ControlModifier | Qt::AltModifier, "@", 64},  // AltGr
        {Qt::Key_unknown, Qt::NoModifier, QString(u'\u20AC'), 128},
        {Qt::Key_unknown, Qt::NoModifier, QString(u'\u03B1'), 63},  // not in the code page
        {Qt::Key_Tab, Qt::NoModifier, "\t", std::nullopt},
        {Qt::Key_Backtab, Qt::ShiftModifier, "", std::nullopt},
        {Qt::Key_Delete, Qt::NoModifier, "\x7f", std::nullopt},
        {Qt::Key_Left, Qt::NoModifier, "", std::nullopt},
        {Qt::Key_F2, Qt::NoModifier, "", std::nullopt},
        {Qt::Key_Shift, Qt::ShiftModifier, "", std::nullopt},
        {Qt::Key_X, Qt::AltModifier, "", std::nullopt},
    };
    for (const auto& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
        EXPECT_EQ(AnsiKeyFilter::keyAscii(event), c.code) << c.text.toStdString() << " " << c.key;
    }
}

TEST(AnsiKeyFilter, DecimalBoxTakesOnlyItsKeys) {
    FilteredBox number(false);
    QTest::keyClicks(&number.box, "12a.5+:x-E3");
    // The a, + and x are dropped; the colon stays.
    EXPECT_EQ(number.box.text(), "12.5:-E3");
    QTest::keyClick(&number.box, Qt::Key_Backspace);
    QTest::keyClick(&number.box, Qt::Key_Home);
    QTest::keyClick(&number.box, Qt::Key_Delete);
    QTest::keyClick(&number.box, Qt::Key_Return);
    // Backspace took the final 3, Home and Delete the leading 1, and Return added nothing.
    EXPECT_EQ(number.box.text(), "2.5:-E");
}

TEST(AnsiKeyFilter, HexBoxTakesHexDigits) {
    FilteredBox busId(true);
    QTest::keyClicks(&busId.box, "1g-F.e");
    // The g, minus and point are dropped, and the lower-case e keeps its case.
    EXPECT_EQ(busId.box.text(), "1Fe");
}

TEST(AnsiKeyFilter, EscRestoresTheEntryTextAndTypesNothing) {
    for (const bool hex : {false, true}) {
        FilteredBox box(hex);
        // setText sends no key, so the A gets into the decimal box too; it also leaves the cursor
        // at the end, where 12 is then added.
        box.box.setText(QStringLiteral("0A"));
        box.focusText = box.box.text();  // what the focus handler records
        QTest::keyClicks(&box.box, "12");
        EXPECT_EQ(box.box.text(), "0A12");
        QTest::keyClick(&box.box, Qt::Key_Escape);
        EXPECT_EQ(box.box.text(), "0A") << hex;
    }
}
