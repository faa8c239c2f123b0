// What a technician types reaches the file, the history and the device unchanged, in whatever
// locale the program runs (these tests run in C, and again under LC_ALL=de_DE.UTF-8); what the
// device cannot hold is never written.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>

#include "app/settings/PasswordHash.h"
#include "app/settings/frmOptions.h"
#include "common/ValueText.h"
#include "profile/AnalogOutputs.h"
#include "profile/cls_Fluid.h"
#include "profile/cls_Grid.h"
#include "profile/cls_Linearization.h"
#include "tests/app/connection/TransferRig.h"
#include "tests/app/editor/EditorFixture.h"
#include "tests/app/support/FakeSecretStore.h"
#include "tests/app/support/TypeUntilTold.h"
#include "tests/support/HeldProfiles.h"

namespace zeq {
namespace {

using test::TransferRig;

constexpr int kWrite = 1, kRead = 2;

// Selecting the whole text first makes the keys replace what the box held. No Enter or Tab is
// sent, so the focus leaves the box when the next entry takes it.
void type(TransferRig& rig, const char* name, const QString& keys) {
    QLineEdit& box = rig.control<QLineEdit>(name);
    box.setFocus();
    box.selectAll();
    QTest::keyClicks(&box, keys);
}

// The first point of a table grid, X then Y, each entered with Enter.
void typePoint(TransferRig& rig, const char* grid, const QString& x, const QString& y) {
    FlexGrid& g = rig.grid(grid);
    const QModelIndex cell = g.model()->index(0, 0);
    // The cell must be in view, or the click at the centre of its rectangle would fall outside the
    // viewport.
    g.scrollTo(cell);
    const QPoint at = g.visualRect(cell).center();
    QTest::mouseMove(g.viewport(), at);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, at);
    // The entry box is named after its grid, as txtgrdLin for grdLin. The same box serves both
    // cells: Enter after X takes the value, and the next keys go to Y.
    QLineEdit& box = rig.control<QLineEdit>((QByteArray("txt") + grid).constData());
    for (const QString& keys : {x, y}) {
        QTest::keyClicks(&box, keys);
        QTest::keyClick(&box, Qt::Key_Return);
    }
}

// The values the edits below reach, read from a profile.
QStringList typedValues(Profile& p) {
    const auto meter = p.Meters()->Item(1);
    const auto point = [](const TablePoints& table) {
        // Items count from 1. An empty table gives an empty string, so a lost point shows as a
        // failed comparison and not as a read past the end.
        return table.Count() ? table.Item(1).X + u'/' + table.Item(1).Y : QString();
    };
    const XYPoint cal = p.AnalogOutputs(1)->Count_Cal() ? p.AnalogOutputs(1)->Item_Cal(1) : XYPoint{};
    // Numbers are turned into text by ValueText, while table points are compared by the text they
    // hold, so a change in how a point is written shows as well.
    return {ValueText::fromDouble(p.LowFlowCutOff()),
            ValueText::fromDouble(meter->Linearization()->Alpha()),
            point(*meter->Linearization()->RotorSum()), point(*meter->Fluid()->Viscosity()),
            cal.X + u'/' + cal.Y};
}

// Types decimal commas into two plain boxes and three grids, then reads the same five values back
// from the file, the history and the device. One expected list serves all three, so a place that
// reads the comma differently stands out.
TEST(TypedEntries, CommasAndExponentsAreSavedStoredAndWrittenAsTyped) {
    TransferRig rig;
    // Logged out while typing: a calibration cell typed into drives the output live otherwise.
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    type(rig, "txtLowFlowCutOff", "12,5");
    type(rig, "txtLinAlpha", "0,25");
    typePoint(rig, "grdLin", "100", "9,5E-6");
    typePoint(rig, "grdVisc", "60", "0,25");
    typePoint(rig, "grdAnalogCal_1", "4,5", "12,5");
    // The comma becomes a point and the exponent of a grid value gets two digits: 9,5E-6 typed is
    // 9.5E-06 held. The number itself is unchanged.
    const QStringList expected = {"12.5", "0.25", "100/9.5E-06", "60/0.25", "4.5/12.5"};

    const QString path = QDir(rig.fixture.home).filePath("typed.tvp");
    ASSERT_TRUE(rig.editor().SaveProfile(1, path));
    // Logged in only now that the typing is done, for the write that follows.
    rig.state().bLoggedIn = true;
    ASSERT_TRUE(rig.press(kWrite, "Profile synch complete")) << rig.main->statusText().toStdString();

    Profile saved, stored;
    ASSERT_TRUE(saved.LoadProfileFromXMLFile(path, false));
    // The GUID is asked for after the synch, so it is the one the editor's profile carries once it
    // has been stored.
    ASSERT_TRUE(stored.LoadProfileFromDb_GUID(rig.database, rig.profile().GUID()));
    EXPECT_EQ(typedValues(saved), expected) << "the file";
    EXPECT_EQ(typedValues(stored), expected) << "the history";
    EXPECT_EQ(typedValues(*rig.device->profile()), expected) << "the device";
    // The entries must pass without a word: a message about a comma would be a failure even if the
    // value came through.
    EXPECT_TRUE(rig.fixture.services.dialogs.prompts().isEmpty())
        << rig.fixture.services.dialogs.prompts().join(u'\n').toStdString();
}

// One entry into a box of the editor, key by key (or pasted over the whole text), then Tab.
struct Keyed {
    const char* box;
    const char* keys;  // nullptr: `paste` is pasted; "": the box is emptied
    QString paste;
    QString shown;  // what the box shows once the entry is done
    bool refused;   // with one message naming the field and what was typed
};

// Types or pastes the entry, Tab unless a message already came; the messages told.
QStringList enterKeyed(TransferRig& rig, const Keyed& k) {
    // Cleared first, so that the prompts returned belong to this entry alone.
    auto& dialogs = rig.fixture.services.dialogs;
    dialogs.clear();
    // A null result means that the box is no line edit, and it is then looked up as a text edit,
    // as txtComment is.
    auto* line = rig.editor().findChild<QLineEdit*>(QString::fromLatin1(k.box));
    QWidget& box = line ? static_cast<QWidget&>(*line) : rig.control<QTextEdit>(k.box);
    test::focusWidget(box);
    // Text edits get no selection, so a paste goes in at the cursor. The full-length comment comes
    // out right because the refused pastes before it left that box empty.
    if (line) line->selectAll();
    // A null pointer is tested before the empty string, because the test for empty reads the first
    // character.
    if (!k.keys) {
        // Pasted from the box's menu: the number boxes' key filter drops Ctrl+V.
        QGuiApplication::clipboard()->setText(k.paste);
        if (line)
            line->paste();
        else
            rig.control<QTextEdit>(k.box).paste();
        QApplication::processEvents();
    } else if (!*k.keys) {
        QTest::keyClick(&box, Qt::Key_Delete);
    } else {
        test::typeUntilTold(box, QString::fromLatin1(k.keys), dialogs);
    }
    // A message already told means that the entry was refused at a key or at the paste. A Tab
    // after it could bring a second message and spoil the count of one. Without a message the Tab
    // is needed, for a number such as 24999, under a least of 25000, can look like a part-typed
    // one until the box is left.
    if (dialogs.prompts().isEmpty()) {
        QTest::keyClick(&box, Qt::Key_Tab);
        QApplication::processEvents();
    }
    return dialogs.prompts();
}

// The entries of every kind of box, key by key through the real editor in the locale the test
// runs in: each either is shown, saved, stored and written exactly as typed, or is refused with
// a message naming the field, and the box keeps what it held.
TEST(TypedEntries, EveryEntryIsWrittenAsShownOrRefusedWithWords) {
    TransferRig rig;
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    // The device holds Carrier 0, outside the box's check: Tab walks past it, told once.
    auto& carrier = rig.control<QLineEdit>("txtCarrierFrequency");
    test::focusWidget(carrier);
    QTest::keyClick(&carrier, Qt::Key_Tab);
    QApplication::processEvents();
    // A value out of range that came from the device must not trap the focus: the user is told of
    // it and moves on with the value as it was.
    EXPECT_NE(QApplication::focusWidget(), &carrier);
    EXPECT_EQ(rig.fixture.services.dialogs.prompts(),
              QStringList{"Carrier Frequency shows \"0\" as the profile holds it, which is not "
                          "between 25000 and 65000. It is saved and written so until it is "
                          "changed."});
    // A comment of exactly CommentLength characters has to be accepted, while the paste of 330
    // further down has to be refused.
    const QString comment(MeterInfo::CommentLength, u'c');
    // What a box keeps is what the last accepted entry left in it, so the order of the list
    // matters: txtInactivity first takes 120, and each refusal after it must show 120 again.
    const auto refused = [](const char* box, const char* keys, const char* kept) {
        return Keyed{box, keys, {}, QString::fromLatin1(kept), true};
    };
    // Builds refused pastes only. The one accepted paste, the full-length comment, is written out
    // in the list.
    const auto pasted = [](const char* box, const QString& text, const QString& kept) {
        return Keyed{box, nullptr, text, kept, true};
    };
    // The number boxes go back to the earlier value as a whole: 12,5 typed over 120 leaves 120,
    // not 12. The bus ID box drops just the offending key: 051 stops at the 1 and leaves 05, g1
    // stops at the g with 05 untouched, and "5 " stops at the space when 5 has already replaced
    // 05. Among the refused numbers, 1e999 is beyond the range of a double, a lone minus or comma
    // is no number, and 1.234,5 uses both separators.
    const QList<Keyed> entries = {
        {"txtClockFrequency", "39000001", {}, "39000001", false},
        refused("txtClockFrequency", "12,5", "39000001"),
        refused("txtClockFrequency", "0,25", "39000001"),
        refused("txtClockFrequency", "2.5E-05", "39000001"),
        refused("txtClockFrequency", "9,5E-6", "39000001"),
        refused("txtClockFrequency", "-0,001", "39000001"),
        pasted("txtClockFrequency", "3,75", "39000001"),
        {"txtInactivity", "120", {}, "120", false},
        refused("txtInactivity", "12,5", "120"),
        refused("txtInactivity", "0,25", "120"),
        refused("txtInactivity", "70000", "120"),
        pasted("txtInactivity", "3,75", "120"),
        {"txtOutputAverage", "250", {}, "250", false},
        refused("txtOutputAverage", "70000", "250"),
        refused("txtOutputAverage", "1e999", "250"),
        refused("txtOutputAverage", "-", "250"),
        refused("txtOutputAverage", ",", "250"),
        refused("txtOutputAverage", "", "250"),
        refused("txtOutputAverage", "12,5", "250"),
        refused("txtOutputAverage", "2.5E-05", "250"),
        pasted("txtOutputAverage", "12 GPM", "250"),
        {"txtCarrierFrequency", "38400", {}, "38400", false},
        refused("txtCarrierFrequency", "24999", "38400"),
        refused("txtCarrierFrequency", "70000", "38400"),
        {"txtLowFlowCutOff", "12,5", {}, "12.5", false},
        refused("txtLowFlowCutOff", "-", "12.5"),
        refused("txtLowFlowCutOff", ",", "12.5"),
        refused("txtLowFlowCutOff", "70000", "12.5"),
        refused("txtLowFlowCutOff", "1.234,5", "12.5"),
        pasted("txtLowFlowCutOff", "1.234,5", "12.5"),
        {"txtPressRef", "-0,001", {}, "-0.001", false},
        refused("txtPressRef", "1e999", "-0.001"),
        {"txtLinAlpha", "2.5E-05", {}, "2.5E-05", false},
        {"txtPressCoeff", "9,5E-6", {}, "9.5E-6", false},
        {"txtMeterSN", "SN-7", {}, "SN-7", false},
        pasted("txtMeterSN", "SN\t7", "SN-7"),
        pasted("txtMeterSN", "{7}", "SN-7"),
        refused("txtBusID", "051", "05"),
        refused("txtBusID", "g1", "05"),
        refused("txtBusID", "5 ", "5"),
        pasted("txtComment", QString(330, u'x'), QString()),
        pasted("txtComment", QStringLiteral("a\tb"), QString()),
        {"txtComment", nullptr, comment, comment, false},
    };
    // Each message names the field.
    const QHash<QString, QString> fields = {
        {"txtClockFrequency", "Clock Frequency"}, {"txtInactivity", "Inactivity Timeout"},
        {"txtOutputAverage", "Output Average"},   {"txtCarrierFrequency", "Carrier Frequency"},
        {"txtLowFlowCutOff", "Low Flow Cutoff"},  {"txtPressRef", "St Pres Ref"},
        {"txtMeterSN", "Meter SN"},               {"txtBusID", "Current BusID"},
        {"txtComment", "Comment"},
    };
    for (const Keyed& k : entries) {
        const QStringList told = enterKeyed(rig, k);
        // A paste is cut to 12 characters in the failure text, since one of them is 330 long.
        const QString entry = k.keys ? QString::fromLatin1(k.keys) : k.paste.left(12);
        auto* line = rig.editor().findChild<QLineEdit*>(QString::fromLatin1(k.box));
        const QString shown = line ? line->text() : rig.control<QTextEdit>(k.box).toPlainText();
        EXPECT_EQ(shown, k.shown) << k.box << " " << entry.toStdString();
        // Has to be an ASSERT, because told[0] is read next.
        ASSERT_EQ(told.size(), k.refused ? 1 : 0)
            << k.box << " " << entry.toStdString() << ": " << told.join(u'\n').toStdString();
        if (k.refused) {
            // A box given a refused entry needs its name in the fields table too: value() returns
            // an empty string for a missing key, and contains() finds that in any text.
            EXPECT_TRUE(told[0].contains(fields.value(k.box))) << told[0].toStdString();
        }
    }
    // Kestrix display rows and the options' numbers, through the real options dialog.
    test::FakeSecretStore secrets;
    // The pointer turns null by itself if the dialog is deleted on closing.
    QPointer<frmOptions> options = new frmOptions(*rig.main, secrets, PasswordHash(1000));
    options->show();
    // Keyboard focus takes effect in the active window, so the dialog is made active before
    // anything is typed into it.
    QApplication::setActiveWindow(options);
    auto& tabs = *options->findChild<QTabWidget*>(QStringLiteral("oTab"));
    // A control on a hidden tab page cannot take the focus, so the page is brought to the front
    // first.
    tabs.setCurrentWidget(tabs.findChild<QWidget*>(QStringLiteral("tabKestrixDisplay")));
    QTest::mouseClick(options->findChild<QPushButton*>(QStringLiteral("cmdKestrixNew")),
                      Qt::LeftButton);
    auto& row = *options->findChild<QLineEdit*>(QStringLiteral("txtKestrix_0"));
    auto& dialogs = rig.fixture.services.dialogs;
    dialogs.clear();
    row.setFocus();
    QTest::keyClicks(&row, "Flow");
    // Both pastes go in at the cursor after "Flow". The second would make 4 + 25 = 29 characters
    // against a limit of 20, and it is refused whole, not cut to fit.
    for (const QString& put : {QStringLiteral("a\tb"), QString(25, u'k')}) {
        QGuiApplication::clipboard()->setText(put);
        row.paste();
    }
    // Sent as a key event that carries its own text, because keyClicks passes characters through
    // Latin-1, which has no omega.
    QTest::sendKeyEvent(QTest::Click, &row, Qt::Key_unknown, QString::fromUtf8("\u03A9"),
                        Qt::NoModifier);
    EXPECT_EQ(row.text(), "Flow");
    // Exactly three messages in the order of the attempts, which also shows that typing "Flow"
    // brought none.
    EXPECT_EQ(dialogs.prompts(),
              (QStringList{"Kestrix Display line 1 takes only characters the ZEQ can hold: a tab "
                           "is none of them, so nothing was put in.",
                           "Kestrix Display line 1 holds at most 20 characters: with this it would "
                           "hold 29, so nothing was put in.",
                           QString::fromUtf8("Kestrix Display line 1 takes only characters the "
                                             "ZEQ can hold: \"\u03A9\" is none of them, so "
                                             "nothing was put in.")}));
    // Saved before the dialog is cancelled further down. The row must outlive that Cancel, as the
    // check for one display row at the end shows.
    QTest::mouseClick(options->findChild<QPushButton*>(QStringLiteral("cmdKestrixSave")),
                      Qt::LeftButton);
    const struct {
        const char* box;
        const char* keys;
        const char* field;
    } spins[] = {
        {"spnAnswerTime", "6000", "Answer Time"},     {"spnAnswerTime", "45", "Answer Time"},
        {"txtLoginTimeout", "6000", "Login Timeout"}, {"txtLoginTimeout", "99999", "Login Timeout"},
        {"txtLoginTimeout", "-5", "Login Timeout"},   {"txtLoginTimeout", "1,5", "Login Timeout"},
    };
    for (const auto& spin : spins) {
        auto& box = *options->findChild<QSpinBox*>(QString::fromLatin1(spin.box));
        // Each entry in the list is refused, so the value found here is what the box must hold
        // again afterwards, and the next entry for the same box starts from it.
        const int was = box.value();
        dialogs.clear();
        test::focusWidget(box);
        box.selectAll();
        test::typeUntilTold(box, QString::fromLatin1(spin.keys), dialogs);
        if (dialogs.prompts().isEmpty()) QTest::keyClick(&box, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(box.value(), was) << spin.box << " " << spin.keys;
        ASSERT_EQ(dialogs.prompts().size(), 1) << spin.box << " " << spin.keys;
        // The message must also say that the old value stays, not just that the new one is wrong.
        EXPECT_TRUE(dialogs.prompts()[0].contains(QStringLiteral("so %1 keeps").arg(spin.field)))
            << dialogs.prompts()[0].toStdString();
    }
    options->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();

    const QString path = QDir(rig.fixture.home).filePath("entries.tvp");
    ASSERT_TRUE(rig.editor().SaveProfile(1, path)) << rig.editor().storeFailure().toStdString();
    rig.state().bLoggedIn = true;
    ASSERT_TRUE(rig.press(kWrite, "Profile synch complete")) << rig.main->statusText().toStdString();
    Profile saved;
    ASSERT_TRUE(saved.LoadProfileFromXMLFile(path, false));
    // The same checks run on the saved file and on the device's profile. Each expected value is
    // the last accepted entry for its box, so a refused entry that slipped through would show
    // here.
    for (Profile* p : {&saved, rig.device->profile().get()}) {
        const char* where = p == &saved ? "the file" : "the device";
        const auto meter = p->Meters()->Item(1);
        // This value also shows a loss of precision: in single precision, where numbers of this
        // size are 4 apart, 39000001 would come back as 39000000.
        EXPECT_EQ(p->ClockFrequency(), 39000001) << where;
        EXPECT_EQ(p->InactivityTimeout(), 120) << where;
        EXPECT_EQ(p->OutputAverage(), 250) << where;
        EXPECT_EQ(p->CarrierFrequency(), 38400) << where;
        EXPECT_EQ(p->LowFlowCutOff(), 12.5) << where;
        // Exact comparison holds although -0.001 has no exact binary form, because the same
        // decimal text always reads as the same double.
        EXPECT_EQ(meter->Fluid()->ReferencePressure(), -0.001) << where;
        EXPECT_EQ(meter->Linearization()->Alpha(), 2.5E-05) << where;
        EXPECT_EQ(meter->Fluid()->PressureCoefficient(), 9.5E-06) << where;
        EXPECT_EQ(meter->SerialNumber(), "SN-7") << where;
        EXPECT_EQ(meter->Comment_All(), comment) << where;
        ASSERT_EQ(p->KestrixDisplay_Count(), 1) << where;
        // The row comes back padded with blanks to 80 characters: "Flow" and 76 spaces.
        EXPECT_EQ(p->KestrixDisplay_Get(0), QStringLiteral("Flow").leftJustified(80)) << where;
    }
}

// Tries an omega against two barriers: the comment box, which refuses it typed or pasted, and the
// write, which must stop if the text got into the box another way. The test then mends the comment
// and expects the same synch to go through.
TEST(TypedEntries, ACommentTheDeviceCannotHoldIsNeverWritten) {
    TransferRig rig;
    rig.state().bLoggedIn = true;
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    const QString omega = QString::fromUtf8("\u03A9");
    auto& comment = rig.control<QTextEdit>("txtComment");
    comment.setFocus();
    QTest::keyClicks(&comment, "T ");
    QTest::sendKeyEvent(QTest::Click, &comment, Qt::Key_unknown, omega, Qt::NoModifier);
    QApplication::processEvents();
    // The paste mixes an omega with a character the box would take. It is refused as a whole, so
    // the 5 does not appear either.
    QGuiApplication::clipboard()->setText(omega + QStringLiteral("5"));
    comment.paste();
    QApplication::processEvents();
    EXPECT_EQ(comment.toPlainText(), "T ") << "refused where typed and where pasted";
    // One message for the key and one for the paste. The size is asserted first because the next
    // line reads the first message.
    ASSERT_EQ(rig.fixture.services.dialogs.prompts().size(), 2);
    EXPECT_TRUE(rig.fixture.services.dialogs.prompts()[0].startsWith("Comment takes only"));

    // A comment from a file holds what it holds; the write names it and writes nothing.
    comment.setPlainText(QStringLiteral("from a file ") + omega);
    // Taken before the attempt, to show afterwards that the device still holds the same profile.
    const QString deviceGuid = rig.device->profile()->GUID();
    ASSERT_TRUE(rig.press(kWrite, "Profile synch stopped"));
    EXPECT_EQ(rig.main->statusText().toStdString(),
              ("Profile synch stopped: the Meter 01 Comment holds \"" + omega +
               "\", which the ZEQ cannot hold; nothing was written to the ZEQ. "
               "The edits are still in the editor, not saved.")
                  .toStdString());
    EXPECT_EQ(rig.device->profile()->GUID(), deviceGuid);
    EXPECT_EQ(rig.received("P0=Erase All"), 0);
    // The device's own profile is backed up before the synch stops, which accounts for the one
    // row. A second row would mean that the edited profile was stored although the device never
    // got it.
    EXPECT_EQ(test::storedProfileRows(rig.database), 1)
        << "the device's backup alone: no text the device lacks";

    // Mended, the write goes through, and device and history hold the same comment.
    comment.setPlainText(QStringLiteral("from a file"));
    ASSERT_TRUE(rig.press(kWrite, "Profile synch complete")) << rig.main->statusText().toStdString();
    Profile stored;
    ASSERT_TRUE(stored.LoadProfileFromDb_GUID(rig.database, rig.profile().GUID()));
    // Device and history are compared with each other in full, and the typed text only by its
    // start, which allows for anything that follows it in Comment_All.
    EXPECT_EQ(rig.device->profile()->Meters()->Item(1)->Comment_All(),
              stored.Meters()->Item(1)->Comment_All());
    EXPECT_TRUE(stored.Meters()->Item(1)->Comment_All().startsWith("from a file"));
}

}  // namespace
}  // namespace zeq
