#pragma once

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QToolBar>
#include <memory>

#include "app/services/MessageStyle.h"
#include "app/settings/OperatorLogin.h"
#include "app/settings/PasswordHash.h"
#include "app/shell/MainStatusBar.h"
#include "app/shell/ProfileTransfer.h"
#include "link/ParameterRef.h"
#include "profile/HistorySchema.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "tests/app/connection/PolledMainWindow.h"
#include "tests/app/support/WhenModal.h"

namespace zeq::test {

// The real main window with its editor on bus "05" of a simulated device that holds the shipped
// default profile under its own serial number and GUID, a history database with one operator,
// and every status text recorded in order.
struct TransferRig : PolledMainWindow {
    static inline const QString kDeviceGUID = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    static inline const QString kSerial = QStringLiteral("SIM-0042");

    TransferRig() {
        // The link settings that reach the simulator, read by a new editor and kept by Options.
        storeLinkSettings();
        main->mnuFileNew_Click();
        database = editor().databaseLocation();
        QDir().mkpath(QFileInfo(database).path());
        QString error;
        if (!HistorySchema::createDatabase(database, &error)) throw std::runtime_error("history");
        ProgramState scratch;
        OperatorLogin login(scratch, {}, PasswordHash(1000));
        login.NewUser({"ann", "secret", {"Ann", "Acme"}, database}, [] { return "secret"; });
        auto held = std::make_shared<Profile>();
        held->LoadProfileFromXMLFile(QDir(MainWindowFixture::dataFolder()).filePath("default.tvp"));
        held->setBusID(QStringLiteral("05"));
        held->setZEQSerialNumber(kSerial);
        held->setGUID(kDeviceGUID);
        device->holdWritten(held);
        QObject::connect(&main->sbStatusBar(), &MainStatusBar::statusTextChanged,
                         [this](const QString& text) { statuses.append(text); });
        txtBusID().setText(QStringLiteral("05"));
        // The Write button follows "Enable".
        main->findChild<QCheckBox*>(QStringLiteral("chkLockWrite"))->click();
    }

    QAction& button(int index) const { return *main->tbConnectionsButton(index); }
    bool toolbarEnabled() const { return main->tbConnections().isEnabled(); }
    // Presses a transfer button and waits for the status line to start with `done`.
    bool press(int index, const QString& done, int timeoutMs = 60000) {
        statuses.clear();
        button(index).trigger();
        return waitStatus(done, timeoutMs);
    }
    bool waitStatus(const QString& done, int timeoutMs = 60000) {
        return waitUntil([&] { return main->statusText().startsWith(done); }, timeoutMs);
    }
    // The recorded status texts that are among `expected`, in the order they came.
    QStringList seenOf(const QStringList& expected) const {
        QStringList seen;
        for (const QString& text : statuses)
            if (expected.contains(text)) seen.append(text);
        return seen;
    }
    // The Write button's login prompt answered OK and the operator logged in from Options.
    void loginAtPrompt() {
        fixture.services.dialogs.answer(MessageStyle::vbOK);
        whenModal([](QWidget* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("txtLogin"))->setText("ann");
            dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText("secret");
            dialog->findChild<QPushButton*>(QStringLiteral("cmdLogin"))->click();
            dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        });
    }
    // Does a stored history row hold this GUID?
    bool stored(const QString& guid) const {
        Profile probe;
        return probe.LoadProfileFromDb_GUID(database, guid);
    }
    QString text(const char* box) const { return control<QLineEdit>(box).text(); }
    void setText(const char* box, const QString& value) { control<QLineEdit>(box).setText(value); }
    FlexGrid& grid(const char* name) const { return control<FlexGrid>(name); }
    const SynchHistory& history() const { return main->transfer().history(); }
    // Whether the last frame the device received was the write of `p`.
    bool lastReceivedIs(const ParameterRef& p) {
        const auto& frames = sim.recorder().receivedFrames();
        if (frames.isEmpty() || !frames.last().request) return false;
        const sim::SimCodec::Request& last = *frames.last().request;
        return !last.items.isEmpty() && last.items.first().id == int32_t(p.ipid) &&
               QString::fromLatin1(last.meter) == p.meterID;
    }
    // Frames the device received whose first item starts with `head` ("P0=Erase All").
    qsizetype received(const QByteArray& head) {
        qsizetype n = 0;
        for (const auto& frame : sim.recorder().receivedFrames())
            if (frame.request && !frame.request->items.isEmpty() &&
                itemText(frame.request->items.first()).startsWith(head))
                ++n;
        return n;
    }

    QString database;
    QStringList statuses;
};

}  // namespace zeq::test
