#include "app/base/EntryGuard.h"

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
        {"7", "1,234.5", nullptr, "7", "1.234."},
        {"7", "12,5,3", nullptr, "7", "12.5,"},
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

// Where the entry a refused key takes back began: when the box was last entered, or last set by
// the program; not when the box put the user's text in its own form, nor when a menu or another
// window had the focus for a while. A refused paste takes back only itself.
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
             EXPECT_EQ(e.box.text(), "1.") << "a refused paste takes back only itself";
             EXPECT_EQ(e.dialogs.prompts(), QStringList{keeps("1.2,5", "1.")});
             e.dialogs.clear();
             e.box.end(false);
         },
         ".", "7"},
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

TEST(EntryGuard, DeviceTextsTakeOnlyCodePage1252TypedOrPasted) {
    const QString told = QStringLiteral(
        "Comment takes only characters the ZEQ can hold: \"%1\" is none of them, so nothing "
        "was put in.");
    QLineEdit line;
    QTextEdit rich;
    QPlainTextEdit plain;
    for (QWidget* box : std::initializer_list<QWidget*>{&line, &rich, &plain}) {
        ScriptedDialogService dialogs;
        const EntryGuard::FieldName field = [] { return QStringLiteral("Comment"); };
        if (box == &line) EntryGuard::deviceText(line, dialogs, field);
        if (box == &rich) EntryGuard::deviceText(rich, dialogs, field);
        if (box == &plain) EntryGuard::deviceText(plain, dialogs, field);
        const char* kind = box->metaObject()->className();
        type(*box, QString::fromUtf8("T\u00B0 \u00B5 \u00E4 & <x> \u20AC5 "));
        type(*box, kOmega);
        type(*box, QStringLiteral("end"));
        EXPECT_EQ(textOf(*box), QString::fromUtf8("T\u00B0 \u00B5 \u00E4 & <x> \u20AC5 end"))
            << kind;
        paste(*box, QString::fromUtf8("a\U0001F600b"));
        EXPECT_EQ(textOf(*box), QString::fromUtf8("T\u00B0 \u00B5 \u00E4 & <x> \u20AC5 end"))
            << kind;
        EXPECT_EQ(dialogs.prompts(),
                  (QStringList{told.arg(kOmega), told.arg(QString::fromUtf8("\U0001F600"))}))
            << kind;
    }
}

TEST(EntryGuard, ARefusedPasteOverASelectionKeepsWhatWasSelected) {
    ScriptedDialogService dialogs;
    QTextEdit box;
    EntryGuard::deviceText(box, dialogs, [] { return QStringLiteral("Comment"); });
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
    EntryGuard::deviceText(rich, dialogs, [] { return QStringLiteral("Comment"); });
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
