#include "app/base/EntryGuard.h"
#include "app/base/NumberEntry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <functional>

#include "tests/app/support/ScriptedDialogService.h"
#include "tests/app/support/TypeUntilTold.h"
#include "tests/support/QStringPrinter.h"

using namespace zeq;

namespace {

const QString kOmega = QString::fromUtf8("\u03A9");

void paste(QWidget& box, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    if (auto* line = qobject_cast<QLineEdit*>(&box)) line->paste();
    if (auto* rich = qobject_cast<QTextEdit*>(&box)) rich->paste();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(&box)) plain->paste();
    QApplication::processEvents();  // a multi-line box takes a refused edit back once it is over
}

// Each character as a key typed; QTest's own typing knows only Latin-1.
void type(QWidget& box, const QString& keys) {
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const qsizetype length = keys[i].isHighSurrogate() ? 2 : 1;
        if (keys[i] == u'\n')
            QTest::keyClick(&box, Qt::Key_Return);
        else if (keys[i].unicode() < 0x80)
            QTest::keyClick(&box, keys[i].toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, keys.mid(i, length),
                                Qt::NoModifier);
        i += length - 1;
    }
    QApplication::processEvents();
}

QString textOf(const QWidget& box) {
    if (auto* line = qobject_cast<const QLineEdit*>(&box)) return line->text();
    if (auto* rich = qobject_cast<const QTextEdit*>(&box)) return rich->toPlainText();
    return qobject_cast<const QPlainTextEdit*>(&box)->toPlainText();
}

// A box holding a value in a window, entered by the user: its entry begins with that value.
struct EnteredBox {
    explicit EnteredBox(const QString& text) {
        box.setText(text);
        EntryGuard::decimal(box, dialogs, [] { return QStringLiteral("Low Flow Cutoff"); });
        window.show();
        QApplication::setActiveWindow(&window);
        box.setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    ScriptedDialogService dialogs;
    QWidget window;
    QLineEdit& box = *new QLineEdit(&window);
    QLineEdit& next = *new QLineEdit(&window);
};

QString keeps(const QString& text, const QString& kept) {
    return QStringLiteral(
               "\"%1\" is not one number, so Low Flow Cutoff %2. A number takes one "
               "decimal point (\".\" or \",\") and no thousands separator.")
        .arg(text, kept.isEmpty() ? QStringLiteral("stays empty") : "keeps " + kept);
}

}  // namespace

TEST(EntryGuard, DecimalBoxTakesACommaAsItsPointAndRefusesWhatIsNoNumber) {
    const struct {
        const char* before;
        const char* keys;   // typed over the whole text
        const char* paste;  // or pasted over it
        const char* after;
        const char* refused;  // the text told
    } cases[] = {
        {"7", "12,5", nullptr, "12.5", nullptr},
        {"7", "9,5E-6", nullptr, "9.5E-6", nullptr},
        {"7", "-0,001", nullptr, "-0.001", nullptr},
        // A refused key takes back the whole entry, not the key alone.
        {"7", "1.234,5", nullptr, "7", "1.234,"},
        {"7", "1,234.5", nullptr, "7", "1,234."},
        {"7", "12,5,3", nullptr, "7", "12,5,"},
        {"7", "1.2.3", nullptr, "7", "1.2."},
        {"7", "1e5e", nullptr, "7", "1e5e"},
        {"", "1.2.3", nullptr, "", "1.2."},
        {"7", nullptr, "12,5", "12.5", nullptr},
        {"7", nullptr, " 0,25 ", "0.25", nullptr},
        {"7", nullptr, "1.234,5", "7", "1.234,5"},
        {"7", nullptr, "1 234,5", "7", "1 234,5"},
        {"7", nullptr, "1,234.5", "7", "1,234.5"},
    };
    for (const auto& c : cases) {
        EnteredBox entered(QString::fromLatin1(c.before));
        QLineEdit& box = entered.box;
        box.selectAll();
        if (c.keys) test::typeUntilTold(box, QString::fromLatin1(c.keys), entered.dialogs);
        if (c.paste) paste(box, QString::fromLatin1(c.paste));
        const char* entry = c.keys ? c.keys : c.paste;
        EXPECT_EQ(box.text(), c.after) << c.before << "|" << entry;
        const QStringList told =
            c.refused ? QStringList{keeps(c.refused, c.before)} : QStringList();
        EXPECT_EQ(entered.dialogs.prompts(), told) << entry;
    }
}

// Where the entry a refused key or paste takes back began: when the box was last entered, or
// last set by the program; not when the box put the user's text in its own form, nor when a menu
// or another window had the focus for a while.
TEST(EntryGuard, ARefusedKeyTakesBackTheEntryFromWhereItBegan) {
    const auto typed = [](EnteredBox& e, const char* keys) {
        QTest::keyClicks(&e.box, QString::fromLatin1(keys));
    };
    const struct {
        const char* name;
        std::function<void(EnteredBox&)> before;
        const char* keys;  // typed then, up to their refusal
        const char* kept;
    } cases[] = {
        {"entered again",
         [&](EnteredBox& e) {
             e.box.selectAll();
             typed(e, "12");
             e.next.setFocus(Qt::TabFocusReason);
             e.box.setFocus(Qt::MouseFocusReason);
             e.box.end(false);
         },
         ".5.", "12"},
        {"set by the program while entered",
         [&](EnteredBox& e) {
             e.box.selectAll();
             typed(e, "12");
             e.box.setText(QStringLiteral("9"));
         },
         ".5.", "9"},
        {"put in its own form while typed",
         [&](EnteredBox& e) {
             QObject::connect(&e.box, &QLineEdit::textChanged, &e.box, [&e](const QString& t) {
                 if (t.contains(u'e')) e.box.setText(QString(t).replace(u'e', u'E'));
             });
             e.box.selectAll();
             typed(e, "1e");
         },
         "5,", "7"},
        {"a menu or another window had the focus",
         [&](EnteredBox& e) {
             e.box.selectAll();
             typed(e, "12");
             for (const Qt::FocusReason reason :
                  {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
                 QFocusEvent out(QEvent::FocusOut, reason);
                 QFocusEvent in(QEvent::FocusIn, reason);
                 QApplication::sendEvent(&e.box, &out);
                 QApplication::sendEvent(&e.box, &in);
             }
         },
         ".5.", "7"},
        {"a paste refused meanwhile",
         [&](EnteredBox& e) {
             e.box.selectAll();
             typed(e, "1.");
             QGuiApplication::clipboard()->setText(QStringLiteral("2,5"));
             QTest::keyClick(&e.box, Qt::Key_V, Qt::ControlModifier);
             EXPECT_EQ(e.box.text(), "7") << "a refused paste takes back the entry, as a key";
             EXPECT_EQ(e.dialogs.prompts(), QStringList{keeps("1.2,5", "7")});
             e.dialogs.clear();
         },
         ".5.", "7"},
    };
    for (const auto& c : cases) {
        EnteredBox e(QStringLiteral("7"));
        c.before(e);
        test::typeUntilTold(e.box, QString::fromLatin1(c.keys), e.dialogs);
        EXPECT_EQ(e.box.text(), c.kept) << c.name;
        ASSERT_EQ(e.dialogs.prompts().size(), 1) << c.name;
        EXPECT_TRUE(e.dialogs.prompts()[0].contains("so Low Flow Cutoff keeps " +
                                                    QString::fromLatin1(c.kept) + '.'))
            << c.name << ": " << e.dialogs.prompts()[0].toStdString();
        EXPECT_EQ(e.box.selectedText(), e.box.text()) << c.name << ": the next key begins anew";
    }
}

// A spin box of whole numbers takes neither a decimal point nor a thousands separator in any
// form; the spin box alone would take "1.000" as 1000 in German, "1,5" as 15 in English.
TEST(EntryGuard, AWholeNumberSpinBoxRefusesFractionsAndSeparators) {
    const QString rule = QStringLiteral(
        ". It takes digits only: no decimal point, exponent or thousands separator.");
    const struct {
        const char* keys;
        const QString paste;
        int value;
        QString refused;
    } cases[] = {
        {"150", {}, 150, {}},
        {"1,5", {}, 100, "1,"},
        {"150,5", {}, 100, "150,"},  // 150 was the box's value for a moment: taken back too
        {"1.000", {}, 100, "1."},
        {"1.234,5", {}, 100, "1."},
        {"12,5,3", {}, 100, "12,"},
        {"1e3", {}, 100, "1e"},
        {nullptr, "2500", 2500, {}},
        {nullptr, "1.000", 100, "1.000"},
        {nullptr, "1,000", 100, "1,000"},
        {nullptr, QString::fromUtf8("1\u202F000"), 100, QString::fromUtf8("1\u202F000")},
    };
    for (const auto& c : cases) {
        ScriptedDialogService dialogs;
        QSpinBox box;
        box.setLocale(QLocale(QLocale::French));  // its thousands separator is U+202F
        box.setRange(50, 5000);
        box.setValue(100);
        EntryGuard::wholeNumber(box, dialogs, [] { return QStringLiteral("Answer Time"); });
        box.show();
        QApplication::setActiveWindow(&box);
        box.setFocus(Qt::TabFocusReason);
        box.selectAll();
        if (c.keys) test::typeUntilTold(box, QString::fromLatin1(c.keys), dialogs);
        if (!c.paste.isEmpty()) {
            QGuiApplication::clipboard()->setText(c.paste);
            QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
            QApplication::processEvents();
        }
        const QString entry = c.keys ? QString::fromLatin1(c.keys) : c.paste;
        EXPECT_EQ(box.value(), c.value) << entry.toStdString();
        EXPECT_EQ(box.text(), QString::number(c.value)) << entry.toStdString();
        const QStringList told =
            c.refused.isEmpty()
                ? QStringList()
                : QStringList{'"' + c.refused +
                              "\" is not a whole number, so Answer Time keeps 100" + rule};
        EXPECT_EQ(dialogs.prompts(), told) << entry.toStdString();
    }
}

// The box's own texts (a suffix, a special text for its least value) are no user's entry.
TEST(EntryGuard, AWholeNumberSpinBoxShowsItsOwnTextsWithoutAWord) {
    ScriptedDialogService dialogs;
    QSpinBox box;
    box.setRange(0, 1440);
    box.setSuffix(QStringLiteral(" sec"));
    box.setSpecialValueText(QStringLiteral("None"));
    EntryGuard::wholeNumber(box, dialogs, [] { return QStringLiteral("Login Timeout"); });
    for (int value : {30, 0, 1440, 0}) box.setValue(value);
    EXPECT_EQ(box.text(), "None");
    box.show();
    QApplication::setActiveWindow(&box);
    box.setFocus(Qt::TabFocusReason);
    box.selectAll();
    QTest::keyClicks(&box, "45");
    EXPECT_EQ(box.value(), 45);
    EXPECT_EQ(box.text(), "45 sec");
    EXPECT_TRUE(dialogs.prompts().isEmpty()) << dialogs.prompts().join(u'\n').toStdString();
    box.selectAll();
    test::typeUntilTold(box, QStringLiteral("1.5"), dialogs);
    EXPECT_EQ(box.value(), 0) << "the entry began with the box entered at None";
    EXPECT_EQ(box.text(), "None");
    EXPECT_EQ(dialogs.prompts(),
              QStringList{"\"1.\" is not a whole number, so Login Timeout keeps None. It takes "
                          "digits only: no decimal point, exponent or thousands separator."});
}

// Two boxes in a window, the first guarded, entered by the user; Tab leaves it for the second.
struct TwoBoxes {
    TwoBoxes() {
        window.show();
        QApplication::setActiveWindow(&window);
    }
    void enter() {
        box.setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        box.selectAll();
    }
    // Tab, then what the guard does once the leaving is over.
    void tab() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
    }
    bool inBox() const { return QApplication::focusWidget() == &box; }
    ScriptedDialogService dialogs;
    QWidget window;
    QLineEdit& box = *new QLineEdit(&window);
    QLineEdit& next = *new QLineEdit(&window);
};

// A whole-number box takes digits and a sign; what is no whole number, or no number within its
// range, is refused whole where it is typed and again where the box is left; the box keeps the
// focus then, its text selected, so the next key begins the entry anew.
TEST(EntryGuard, AWholeNumberBoxHoldsAWholeNumberWithinItsRangeWhenLeft) {
    const QString notWhole = QStringLiteral(
        "\"%1\" is not a whole number, so Output Average keeps 12. It takes digits only: no "
        "decimal point, exponent or thousands separator.");
    const QString past = QStringLiteral("\"%1\" is not between 0 and 999, so Output Average keeps 12.");
    const struct {
        const char* keys;  // typed over the whole text, then Tab
        const char* paste;
        const char* after;
        QString told;
        bool left;  // the focus went on to the next box
    } cases[] = {
        {"250", nullptr, "250", {}, true},
        {"0", nullptr, "0", {}, true},
        {"12,5", nullptr, "12", notWhole.arg("12,"), false},
        {"0.25", nullptr, "12", notWhole.arg("0."), false},
        {"2.5E-05", nullptr, "12", notWhole.arg("2."), false},
        {"9e3", nullptr, "12", notWhole.arg("9e"), false},
        {"1000", nullptr, "12", past.arg("1000"), false},
        {"70000", nullptr, "12", past.arg("7000"), false},
        {"-", nullptr, "12", past.arg("-"), false},
        {nullptr, "3,75", "12", notWhole.arg("3,75"), false},
        {nullptr, "12 GPM", "12", notWhole.arg("12 GPM"), false},
        {nullptr, "999", "999", {}, true},
        // Left holding no whole number: the entry is taken back on leaving.
        {"", nullptr, "12", "An empty box is not a whole number, so Output Average keeps 12.",
         false},
    };
    for (const auto& c : cases) {
        TwoBoxes t;
        t.box.setText(QStringLiteral("12"));
        EntryGuard::wholeNumber(t.box, t.dialogs, [] { return QStringLiteral("Output Average"); },
                                0, 999);
        t.enter();
        if (c.keys) {
            if (!*c.keys) QTest::keyClick(&t.box, Qt::Key_Delete);
            test::typeUntilTold(t.box, QString::fromLatin1(c.keys), t.dialogs);
        }
        if (c.paste) paste(t.box, QString::fromLatin1(c.paste));
        if (t.dialogs.prompts().isEmpty()) t.tab();
        const char* entry = c.keys ? c.keys : c.paste;
        EXPECT_EQ(t.box.text(), c.after) << entry;
        EXPECT_EQ(t.dialogs.prompts(), c.told.isEmpty() ? QStringList() : QStringList{c.told})
            << entry;
        EXPECT_EQ(t.inBox(), !c.left) << entry;
        if (!c.left && c.keys) {
            EXPECT_EQ(t.box.selectedText(), t.box.text()) << entry;
        }
    }
}

// A number box with a check refuses on leaving what it cannot store: no number, an exponent
// beyond any, a value past its range; the refusal names the field, the text and what it keeps.
TEST(EntryGuard, ANumberBoxIsLeftOnlyHoldingWhatItStores) {
    const struct {
        const char* keys;
        const char* after;
        const char* why;  // nothing: taken and left
    } cases[] = {
        {"12,5", "12.5", nullptr},
        {"0,25", "0.25", nullptr},
        {"2.5E-05", "2.5E-05", nullptr},
        {"65535", "65535", nullptr},
        {"-0,001", "7", "is not between 0 and 65535"},
        {"-", "7", "is not a number"},
        {",", "7", "is not a number"},
        {"1e", "7", "is not a number"},
        {"1e999", "7", "is beyond any number the ZEQ holds"},
        {"65536", "7", "is not between 0 and 65535"},
        {"", "7", "is not a number"},
    };
    for (const auto& c : cases) {
        TwoBoxes t;
        t.box.setText(QStringLiteral("7"));
        EntryGuard::decimal(t.box, t.dialogs, [] { return QStringLiteral("Low Flow Cutoff"); },
                            [](const QString& text) {
                                return cCrypto::RangeFault(text, 0, 65535, false);
                            });
        t.enter();
        QTest::keyClick(&t.box, Qt::Key_Delete);
        QTest::keyClicks(&t.box, QString::fromLatin1(c.keys));
        t.tab();
        EXPECT_EQ(t.box.text(), c.after) << c.keys;
        // What was typed, not the box's own form of it ("-0.001", ".").
        const QString entered =
            *c.keys ? '"' + QString::fromLatin1(c.keys) + '"' : QStringLiteral("An empty box");
        EXPECT_EQ(t.dialogs.prompts(),
                  c.why ? QStringList{entered + ' ' + c.why + ", so Low Flow Cutoff keeps 7."}
                        : QStringList())
            << c.keys;
        EXPECT_EQ(t.inBox(), c.why != nullptr) << c.keys;
        // Refused, the next Tab leaves: the box holds what it kept.
        if (!c.why) continue;
        t.tab();
        EXPECT_FALSE(t.inBox()) << c.keys;
        EXPECT_EQ(t.dialogs.prompts().size(), 1) << c.keys;
    }
}

// A value the program put in (a shipped or read profile) that the box's check refuses never
// traps the focus: leaving says so once and goes on; it is stored as the profile holds it. An
// entry typed over it is judged, left or stored.
TEST(EntryGuard, AValueTheProgramPutInIsToldOnceAndLetsTheTechnicianGoOn) {
    TwoBoxes t;
    EntryGuard::wholeNumber(t.box, t.dialogs, [] { return QStringLiteral("Carrier Frequency"); },
                            25000, 65000);
    t.box.setText(QStringLiteral("0"));
    const QString held = QStringLiteral(
        "Carrier Frequency shows \"0\" as the profile holds it, which is not between 25000 and "
        "65000. It is saved and written so until it is changed.");
    EXPECT_EQ(EntryGuard::refusal(t.box), QString()) << "stored as the profile holds it";
    t.enter();
    t.tab();
    EXPECT_FALSE(t.inBox());
    EXPECT_EQ(t.dialogs.prompts(), QStringList{held});
    t.enter();
    t.tab();
    EXPECT_FALSE(t.inBox()) << "told once";
    EXPECT_EQ(t.dialogs.prompts().size(), 1);
    // Typed and refused, the box keeps the program's value, told with the refusal; it then
    // lets go.
    t.enter();
    QTest::keyClicks(&t.box, "24999");
    EXPECT_EQ(EntryGuard::refusal(t.box), "is not between 25000 and 65000") << "not left yet";
    t.tab();
    EXPECT_TRUE(t.inBox());
    EXPECT_EQ(t.box.text(), "0");
    EXPECT_EQ(t.dialogs.prompts().last(),
              "\"24999\" is not between 25000 and 65000, so Carrier Frequency keeps 0.");
    t.tab();
    EXPECT_FALSE(t.inBox());
    EXPECT_EQ(t.dialogs.prompts().size(), 2);
    // A value the program sets anew is told anew; a good one is stored.
    t.box.setText(QStringLiteral("70000"));
    t.enter();
    t.tab();
    EXPECT_EQ(t.dialogs.prompts().size(), 3);
    EXPECT_FALSE(t.inBox());
    t.box.setText(QStringLiteral("38400"));
    EXPECT_EQ(EntryGuard::refusal(t.box), QString());
}

// A spin box refuses what is past its range with the range, typed or left, where the spin box
// alone would drop the key or put its own least value in.
TEST(EntryGuard, AWholeNumberSpinBoxRefusesWhatIsPastItsRange) {
    const struct {
        const char* keys;  // typed over the whole number, then Tab
        int value;
        const char* told;
    } cases[] = {
        {"250", 250, nullptr},
        {"6000", 100, "\"6000\" is not between 50 and 5000, so Answer Time keeps 100."},
        {"99999", 100, "\"9999\" is not between 50 and 5000, so Answer Time keeps 100."},
        {"45", 100, "\"45\" is not between 50 and 5000, so Answer Time keeps 100."},
        {"-5", 100, "\"-\" is not between 50 and 5000, so Answer Time keeps 100."},
        {"", 100, "An empty box is not a whole number, so Answer Time keeps 100."},
    };
    for (const auto& c : cases) {
        ScriptedDialogService dialogs;
        QWidget window;
        auto& box = *new QSpinBox(&window);
        auto& next = *new QLineEdit(&window);
        box.setRange(50, 5000);
        box.setValue(100);
        EntryGuard::wholeNumber(box, dialogs, [] { return QStringLiteral("Answer Time"); });
        window.show();
        QApplication::setActiveWindow(&window);
        box.setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        box.selectAll();
        if (!*c.keys) QTest::keyClick(&box, Qt::Key_Delete);
        test::typeUntilTold(box, QString::fromLatin1(c.keys), dialogs);
        if (dialogs.prompts().isEmpty()) {
            QTest::keyClick(&box, Qt::Key_Tab);
            QApplication::processEvents();
        }
        EXPECT_EQ(box.value(), c.value) << c.keys;
        EXPECT_EQ(box.text(), QString::number(c.value)) << c.keys;
        EXPECT_EQ(dialogs.prompts(), c.told ? QStringList{c.told} : QStringList()) << c.keys;
        EXPECT_EQ(QApplication::focusWidget() == &next, c.told == nullptr) << c.keys;
    }
}

// A bus id is one or two hexadecimal digits, typed or pasted, and is left so.
TEST(EntryGuard, ABusIdTakesOneOrTwoHexadecimalDigits) {
    const QString rule = QStringLiteral("is not a bus id: one or two hexadecimal digits (0-9, A-F)");
    const struct {
        const char* keys;
        const char* paste;
        const char* after;
        const char* refused;  // the text told
    } cases[] = {
        {"1f", nullptr, "1f", nullptr},
        {"1717", nullptr, "17", "171"},
        {"5G", nullptr, "5", "5G"},
        {nullptr, "1717", "05", "1717"},
        {nullptr, "A", "A", nullptr},
        {"", nullptr, "", nullptr},  // none: the profile keeps the device's
    };
    for (const auto& c : cases) {
        TwoBoxes t;
        t.box.setText(QStringLiteral("05"));
        EntryGuard::busId(t.box, t.dialogs, [] { return QStringLiteral("Current BusID"); });
        t.enter();
        if (c.keys) {
            QTest::keyClick(&t.box, Qt::Key_Delete);
            test::typeUntilTold(t.box, QString::fromLatin1(c.keys), t.dialogs);
        }
        if (c.paste) paste(t.box, QString::fromLatin1(c.paste));
        if (t.dialogs.prompts().isEmpty()) t.tab();
        const char* entry = c.keys ? c.keys : c.paste;
        EXPECT_EQ(t.box.text(), c.after) << entry;
        const QString refused = QString::fromLatin1(c.refused ? c.refused : "");
        const QString kept = c.keys && *c.keys ? QString::fromLatin1(c.after) : "05";
        EXPECT_EQ(t.dialogs.prompts(),
                  c.refused ? QStringList{cCrypto::NotTaken("Current BusID", refused, rule, kept)}
                            : QStringList())
            << entry;
    }
}

TEST(EntryGuard, TakingOutAndTheProgramsOwnTextsStand) {
    ScriptedDialogService dialogs;
    QLineEdit box;
    EntryGuard::decimal(box, dialogs, [] { return QStringLiteral("Alpha"); });
    box.setText(QStringLiteral("1.234,5"));  // set by the program: not judged
    EXPECT_EQ(box.text(), "1.234,5");
    box.setText(QStringLiteral("1.5e3"));
    box.setCursorPosition(3);
    for (int i = 0; i < 3; ++i) QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "e3") << "a number part taken out is the user's to finish";
    EXPECT_TRUE(dialogs.prompts().isEmpty());
}

// What a frame cannot carry to the device is refused where it is typed or pasted, in every kind
// of box, never kept to fail the write; a line break separates the rows of a box of rows only.
TEST(EntryGuard, DeviceTextsTakeOnlyWhatTheDeviceHolds) {
    const QString told = QStringLiteral(
        "Comment takes only characters the ZEQ can hold: %1 is none of them, so nothing was put "
        "in.");
    const QString kept = QString::fromUtf8("T\u00B0 \u00B5 \u00E4 & <x> \u20AC5 end");
    const struct {
        QString put;  // pasted
        const char* named;
    } refused[] = {
        {QString::fromUtf8("a\U0001F600b"), "\"\U0001F600\""},
        {QStringLiteral("a\tb"), "a tab"},
        {QStringLiteral("{x"), "\"{\""},
        {QStringLiteral("x}"), "\"}\""},
        {QStringLiteral("$5"), "\"$\""},
        {QStringLiteral("a\001"), "the control character 0x01"},
        {QStringLiteral("a\nb"), "a line break"},
    };
    QLineEdit line;
    QTextEdit rich;
    QPlainTextEdit rows;
    for (QWidget* box : std::initializer_list<QWidget*>{&line, &rich, &rows}) {
        ScriptedDialogService dialogs;
        const EntryGuard::FieldName field = [] { return QStringLiteral("Comment"); };
        if (box == &line) EntryGuard::deviceText(line, dialogs, field);
        if (box == &rich) EntryGuard::deviceText(rich, dialogs, field, 320);
        if (box == &rows) EntryGuard::deviceRows(rows, dialogs, field);
        const char* kind = box->metaObject()->className();
        type(*box, QString::fromUtf8("T\u00B0 \u00B5 \u00E4 & <x> \u20AC5 "));
        type(*box, kOmega);
        type(*box, QStringLiteral("end"));
        EXPECT_EQ(textOf(*box), kept) << kind;
        QStringList expected{told.arg('"' + kOmega + '"')};
        for (const auto& r : refused) {
            paste(*box, r.put);
            if (box == &rows && r.put.contains(u'\n')) {
                EXPECT_EQ(textOf(*box), kept + r.put) << kind << ": a row begins";
                continue;
            }
            EXPECT_EQ(textOf(*box), kept) << kind << " " << r.named;
            expected << told.arg(QString::fromUtf8(r.named));
        }
        EXPECT_EQ(dialogs.prompts(), expected) << kind;
    }
}

// A text longer than its field holds is refused where it is typed or pasted, with the limit.
// A command sends code page 1252 as it stands, "{" and "$" included; a file holds any character
// but a control character.
TEST(EntryGuard, CommandAndDocumentTextsRefuseControlCharacters) {
    const struct {
        bool command;
        QString put;
        bool taken;
    } cases[] = {
        {true, QStringLiteral("{0}$"), true},
        {true, QString::fromUtf8("\u20AC"), true},
        {true, kOmega, false},
        {true, QStringLiteral("a\tb"), false},
        {true, QStringLiteral("\177"), false},
        {false, kOmega + QStringLiteral("{$}"), true},
        {false, QStringLiteral("a\001"), false},
        {false, QStringLiteral("a\nb"), false},
    };
    for (const auto& c : cases) {
        ScriptedDialogService dialogs;
        QLineEdit box;
        const EntryGuard::FieldName field = [] { return QStringLiteral("Value"); };
        if (c.command)
            EntryGuard::commandText(box, dialogs, field);
        else
            EntryGuard::documentText(box, dialogs, field);
        paste(box, c.put);
        EXPECT_EQ(box.text(), c.taken ? c.put : QString()) << c.put.toStdString();
        EXPECT_EQ(dialogs.prompts().size(), c.taken ? 0 : 1) << c.put.toStdString();
        if (!c.taken) {
            EXPECT_TRUE(dialogs.prompts()[0].startsWith(QStringLiteral("Value takes ")))
                << dialogs.prompts()[0].toStdString();
        }
    }
}

TEST(EntryGuard, ADeviceTextTakesNoMoreThanItsFieldHolds) {
    const QString told = QStringLiteral(
        "Comment holds at most 320 characters: with this it would hold %1, so nothing was put "
        "in.");
    ScriptedDialogService dialogs;
    QTextEdit comment;
    EntryGuard::deviceText(comment, dialogs, [] { return QStringLiteral("Comment"); }, 320);
    QLineEdit line;
    EntryGuard::deviceText(line, dialogs, [] { return QStringLiteral("Comment"); }, 320);
    for (QWidget* box : std::initializer_list<QWidget*>{&comment, &line}) {
        dialogs.clear();
        paste(*box, QString(330, u'a'));
        EXPECT_EQ(textOf(*box), QString()) << "a paste of 330";
        paste(*box, QString(318, u'b'));
        type(*box, QStringLiteral("cde"));
        EXPECT_EQ(textOf(*box), QString(318, u'b') + "cd") << "the 321st key";
        EXPECT_EQ(dialogs.prompts(), (QStringList{told.arg(330), told.arg(321)}));
    }
}

TEST(EntryGuard, ARefusedPasteOverASelectionKeepsWhatWasSelected) {
    ScriptedDialogService dialogs;
    QPlainTextEdit box;
    EntryGuard::deviceRows(box, dialogs, [] { return QStringLiteral("Kestrix Report Header"); });
    type(box, QStringLiteral("first line\nsecond line"));
    QTextCursor cursor = box.textCursor();
    cursor.setPosition(6);
    cursor.setPosition(16, QTextCursor::KeepAnchor);  // "line\nsecon"
    box.setTextCursor(cursor);
    paste(box, QStringLiteral("x") + kOmega);
    EXPECT_EQ(box.toPlainText(), "first line\nsecond line");
    EXPECT_EQ(box.textCursor().position(), 16);
    EXPECT_EQ(dialogs.prompts().size(), 1);
}

TEST(EntryGuard, ATextTheProgramShowsIsNotJudgedAndCanBeEditedAround) {
    ScriptedDialogService dialogs;
    QTextEdit rich;
    QLineEdit line;
    EntryGuard::deviceText(rich, dialogs, [] { return QStringLiteral("Comment"); }, 320);
    EntryGuard::deviceText(line, dialogs, [] { return QStringLiteral("Meter SN"); });
    rich.setPlainText(QStringLiteral("from a file ") + kOmega);
    line.setText(kOmega);
    rich.moveCursor(QTextCursor::End);
    type(rich, QStringLiteral("!"));
    line.end(false);
    type(line, QStringLiteral("7"));
    EXPECT_EQ(rich.toPlainText(), QStringLiteral("from a file ") + kOmega + u'!');
    EXPECT_EQ(line.text(), kOmega + u'7');
    EXPECT_TRUE(dialogs.prompts().isEmpty());
}
