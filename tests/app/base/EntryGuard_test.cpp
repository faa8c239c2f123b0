#include "app/base/EntryGuard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include "tests/app/support/ScriptedDialogService.h"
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

}  // namespace

TEST(EntryGuard, DecimalBoxTakesACommaAsItsPointAndRefusesWhatIsNoNumber) {
    const QString refusal =
        QStringLiteral("Low Flow Cutoff: \"%1\" is not one number, so it was not put in. A number "
                       "takes one decimal point (\".\" or \",\") and no thousands separator.");
    const struct {
        const char* before;
        const char* keys;   // typed at the end
        const char* paste;  // or pasted over the whole text
        const char* after;
        const char* refused;
    } cases[] = {
        {"", "12,5", nullptr, "12.5", nullptr},
        {"", "9,5E-6", nullptr, "9.5E-6", nullptr},
        {"", "1.234,5", nullptr, "1.2345", "1.234,"},  // the comma refused, the 5 a new key
        {"", "1e5e", nullptr, "1e5", "1e5e"},
        {"7", nullptr, "12,5", "12.5", nullptr},
        {"7", nullptr, " 0,25 ", "0.25", nullptr},
        {"7", nullptr, "1.234,5", "7", "1.234,5"},
        {"7", nullptr, "1 234,5", "7", "1 234,5"},
        {"7", nullptr, "1,234.5", "7", "1,234.5"},
    };
    for (const auto& c : cases) {
        ScriptedDialogService dialogs;
        QLineEdit box(QString::fromLatin1(c.before));
        EntryGuard::decimal(box, dialogs, [] { return QStringLiteral("Low Flow Cutoff"); });
        if (c.keys) type(box, QString::fromLatin1(c.keys));
        if (c.paste) {
            box.selectAll();
            paste(box, QString::fromLatin1(c.paste));
        }
        EXPECT_EQ(box.text(), c.after) << c.before << "|" << (c.keys ? c.keys : c.paste);
        const QStringList told =
            c.refused ? QStringList{refusal.arg(QString::fromLatin1(c.refused))} : QStringList();
        EXPECT_EQ(dialogs.prompts(), told) << (c.keys ? c.keys : c.paste);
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
