// Whole numbers typed and pasted into the options dialog's number boxes, key by key through the
// real dialog: a decimal point or a thousands separator is refused and told, never taken as a
// number a thousand times larger or ten times smaller (these tests run in C, and again under
// LC_ALL=de_DE.UTF-8, where "." is the thousands separator).
#include <gtest/gtest.h>

#include <QClipboard>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "app/settings/PasswordHash.h"
#include "app/settings/frmOptions.h"
#include "tests/app/shell/MainWindowFixture.h"
#include "tests/app/support/FakeSecretStore.h"
#include "tests/app/support/TypeUntilTold.h"
#include "tests/support/QStringPrinter.h"

namespace zeq {
namespace {

const QString kRule =
    QStringLiteral(". It takes digits only: no decimal point, exponent or thousands separator.");

// The options dialog shown on a fresh settings file, one number box entered.
struct TypedOptionNumbers : ::testing::Test {
    TypedOptionNumbers() {
        main = fixture.start();
        dialog = new frmOptions(*main, secrets, PasswordHash(1000));
        dialog->show();
        QApplication::setActiveWindow(dialog);
    }
    ~TypedOptionNumbers() override { delete dialog.data(); }

    QSpinBox& enter(const char* page, const char* name) {
        auto& tabs = *dialog->findChild<QTabWidget*>(QStringLiteral("oTab"));
        tabs.setCurrentWidget(tabs.findChild<QWidget*>(QString::fromLatin1(page)));
        auto& box = *dialog->findChild<QSpinBox*>(QString::fromLatin1(name));
        box.setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        box.selectAll();
        return box;
    }
    QStringList told() const { return fixture.services.dialogs.prompts(); }

    test::MainWindowFixture fixture{test::MainWindowFixture::Store::Empty};
    std::unique_ptr<frmMain> main;
    test::FakeSecretStore secrets;
    QPointer<frmOptions> dialog;
};

TEST_F(TypedOptionNumbers, AFractionOrThousandsSeparatorIsRefusedAndTheBoxKeepsItsValue) {
    const struct {
        const char* page;
        const char* box;
        const char* field;
        const char* shown;  // the value held when entered, as shown
    } boxes[] = {
        {"tabGeneral", "txtLoginTimeout", "Login Timeout", "30 min"},
        {"tabComm", "spnAnswerTime", "Answer Time", "100"},
    };
    const struct {
        const char* keys;
        const char* refused;  // the text told
    } cases[] = {
        {"1.234,5", "1."}, {"1,234.5", "1,"}, {"12,5,3", "12,"}, {"1.2.3", "1."},
        {"1.000", "1."},   {"150,5", "150,"}, {"1e3", "1e"},
    };
    for (const auto& b : boxes)
        for (const auto& c : cases) {
            QSpinBox& box = enter(b.page, b.box);
            const int before = box.value();
            test::typeUntilTold(box, QString::fromLatin1(c.keys), fixture.services.dialogs);
            EXPECT_EQ(box.value(), before) << b.box << " " << c.keys;
            EXPECT_EQ(box.text(), b.shown) << b.box << " " << c.keys;
            EXPECT_EQ(told(), QStringList{'"' + QString::fromLatin1(c.refused) +
                                          "\" is not a whole number, so " + b.field + " keeps " +
                                          b.shown + kRule})
                << b.box << " " << c.keys;
            fixture.services.dialogs.clear();
        }
}

TEST_F(TypedOptionNumbers, WholeNumbersTypedOrPastedAreTakenAndApplied) {
    QSpinBox& answer = enter("tabComm", "spnAnswerTime");
    QTest::keyClicks(&answer, "250");
    EXPECT_EQ(answer.value(), 250);
    QSpinBox& timeout = enter("tabGeneral", "txtLoginTimeout");
    QGuiApplication::clipboard()->setText(QStringLiteral("45"));
    QTest::keyClick(&timeout, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(timeout.value(), 45);
    EXPECT_TRUE(told().isEmpty()) << told().join(u'\n').toStdString();

    // A pasted separator takes the entry back, as a typed one, and says so.
    QGuiApplication::clipboard()->setText(QStringLiteral("1.000"));
    timeout.selectAll();
    QTest::keyClick(&timeout, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(timeout.value(), 30);
    EXPECT_EQ(told(), QStringList{"\"1.000\" is not a whole number, so Login Timeout keeps 30 min" +
                                  kRule});
    QGuiApplication::clipboard()->setText(QStringLiteral("45"));
    timeout.selectAll();
    QTest::keyClick(&timeout, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(timeout.value(), 45);

    dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    EXPECT_EQ(main->state().iLoginTimeout, 45);
}

// A paste is typing: emptied or at its special text, a box given a refused paste goes back to the
// value it held, with one message quoting what was pasted; what is put in beside "None" replaces
// it. Leaving then says no more.
TEST_F(TypedOptionNumbers, APasteIsTakenWholeOrNotAtAll) {
    const struct {
        const char* page;
        const char* box;
        int held;
        bool emptied;  // else pasted at the end of what it shows
        const char* pasted;
        int value;
        QString told;
    } cases[] = {
        {"tabComm", "spnAnswerTime", 100, true, "7,5", 100,
         "\"7,5\" is not a whole number, so Answer Time keeps 100" + kRule},
        {"tabComm", "spnAnswerTime", 100, true, "250", 250, {}},
        {"tabGeneral", "txtLoginTimeout", 30, true, "7,5", 30,
         "\"7,5\" is not a whole number, so Login Timeout keeps 30 min" + kRule},
        {"tabGeneral", "txtLoginTimeout", 0, false, "3.25", 0,
         "\"3.25\" is not a whole number, so Login Timeout keeps None" + kRule},
        {"tabGeneral", "txtLoginTimeout", 0, false, "45", 45, {}},
    };
    for (const auto& c : cases) {
        auto& box = *dialog->findChild<QSpinBox*>(QString::fromLatin1(c.box));
        box.setValue(c.held);
        enter(c.page, c.box);
        auto& line = *box.findChild<QLineEdit*>();
        if (c.emptied)
            QTest::keyClick(&box, Qt::Key_Delete);
        else
            line.end(false);
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        line.paste();  // the box's menu
        QApplication::processEvents();
        QTest::keyClick(&box, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(box.value(), c.value) << c.box << " " << c.pasted;
        EXPECT_EQ(told(), c.told.isEmpty() ? QStringList() : QStringList{c.told})
            << c.box << " " << c.pasted;
        fixture.services.dialogs.clear();
    }
}

}  // namespace
}  // namespace zeq
