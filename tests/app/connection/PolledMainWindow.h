#pragma once

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <memory>

#include "app/editor/frmSimpleView.h"
#include "app/shell/ErrorLog.h"
#include "app/shell/frmError.h"
#include "app/shell/frmMain.h"
#include "common/AnsiFile.h"
#include "link/TVcomm.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "statusgrid/tviStatora.h"
#include "tests/app/shell/MainWindowFixture.h"
#include "tests/app/support/SimulatedBus.h"
#include "tests/app/support/WaitUntil.h"
#include "tests/support/QStringPrinter.h"
#include "widgets/FlexGrid.h"

namespace zeq::test {

// The real main window with its editor, its link talking over TCP to a simulated device on bus
// "05", and the program's timers on a manual clock.
struct PolledMainWindow : SimulatedBus {
    PolledMainWindow() {
        main = fixture.start();
        device = &sim.addDevice("05");
        TVcomm& comm = main->comm();
        comm.setRS232Connection(false);
        comm.setRemoteIP(QStringLiteral("127.0.0.1"));
        comm.setPort(int16_t(port));
        main->show();
        startErrors = errorCount();
    }
    ~PolledMainWindow() { main.reset(); }

    frmSimpleView& editor() const { return *main->frmS(); }
    Profile& profile() const { return *editor().oProfile(); }
    template <class W>
    W& control(const char* name) const {
        W* w = editor().findChild<W*>(QString::fromUtf8(name));
        if (!w) throw std::runtime_error(name);
        return *w;
    }
    QLineEdit& txtBusID() const { return control<QLineEdit>("txtBusID"); }
    QPushButton& cmdConnect() const { return control<QPushButton>("cmdConnect"); }
    tviStatora& grdStatus() const { return control<tviStatora>("grdStatus"); }
    QColor busColour() const { return txtBusID().palette().color(QPalette::Base); }
    ProgramState& state() const { return main->state(); }
    ManualTimerService& timers() { return fixture.services.timers; }

    // A profile file of two meters "01" and "02", loaded into the editor; `setup` enables its
    // report rows.
    void load(const std::function<void(Profile&)>& setup) {
        Profile written;
        written.setBusID(QStringLiteral("05"));
        for (const char* id : {"01", "02"}) {
            auto meter = std::make_shared<MeterInfo>();
            meter->setIDinZEQ(QString::fromLatin1(id));
            written.Meters()->AddMeter(meter);
        }
        written.setOldReportStyle(false);
        setup(written);
        const QString path = QDir(fixture.home).filePath(QStringLiteral("polled.tvp"));
        AnsiFile::write(path, written.ProfileToXml(), Cp1252::Unmappable::Question, nullptr);
        editor().LoadProfile(1, path);
    }
    // Device row 0 "Frequency Out 1" (block 1, 0x100), meter rows 0 "Temperature" (block 1,
    // 0x1) and 26 "Pressure" (block 2, 0x4) of meter 1 loaded: one poll cycle of three
    // answers, ending on block 2, 0x4.
    void loadThreeRows() {
        load([](Profile& profile) {
            profile.ReportItemSetEnabled(0, true);
            auto first = profile.Meters()->Item(1);
            first->ReportItemSetEnabled(0, true);
            first->ReportItemSetEnabled(26, true);
        });
    }
    // The three rows, and the device's scripted answers to them.
    void loadThreeItems() {
        loadThreeRows();
        device->reportItems = {"R01=12.5:Hz:100:100}", "R01=70.123:F:200:1}",
                               "R02=14.7:PSIA:300:4}"};
    }
    // The bus id and sample rate typed, then Connect pressed.
    void connect(const QString& rate = QStringLiteral("250"), bool seconds = false) {
        txtBusID().setText(QStringLiteral("05"));
        control<QLineEdit>("txtLogSampleRate").setText(rate);
        control<QRadioButton>(seconds ? "optLogSampleRate_1" : "optLogSampleRate_0")
            .setChecked(true);
        QTest::mouseClick(&cmdConnect(), Qt::LeftButton);
    }
    // A received item as "P0=?": its letter, decimal id, "=" and value.
    static QByteArray itemText(const sim::SimCodec::Item& item) {
        return item.letter + QByteArray::number(item.id) + '=' + item.value;
    }
    qsizetype framesReceived() { return sim.recorder().receivedFrames().size(); }
    QByteArray lastItems() {
        const auto& frames = sim.recorder().receivedFrames();
        if (frames.isEmpty() || !frames.last().request) return {};
        QByteArray items;
        for (const auto& item : frames.last().request->items) items += itemText(item) + ';';
        return items;
    }
    // The program's clock moved on; the frames that sends reach the device and its answers
    // come back before this returns (or nothing is sent for `quietMs`, or the device leaves the
    // request unanswered for `answerMs`: a loaded machine can take that long to hand on an
    // answer, and only a silent device's test waits it out).
    void advance(int64_t ms, int quietMs = 300, int answerMs = 2000) {
        const qsizetype before = framesReceived();
        timers().advance(ms);
        if (!waitUntil([&] { return framesReceived() > before; }, quietMs)) return;
        waitUntil([&] { return !state().bPollPending; }, answerMs);
        QTest::qWait(20);
    }
    // The grid cell of an item; "<hidden>" while its row is hidden.
    QString cell(int16_t item, int col) const {
        const int16_t row = grdStatus().Item(item).Row;
        return row == 0 ? QStringLiteral("<hidden>")
                        : grdStatus().findChild<FlexGrid*>()->TextMatrix(row, col);
    }

    int32_t errorCount() const {
        frmError* errors = main->errorLog().frmErrorForm();
        return errors ? errors->grdComm().Rows() - 1 : 0;
    }
    // Errors logged since the start (which may report a serial port this machine lacks).
    int32_t errorRows() const { return errorCount() - startErrors; }

    MainWindowFixture fixture;
    std::unique_ptr<frmMain> main;
    sim::SimDevice* device = nullptr;
    int32_t startErrors = 0;
};

}  // namespace zeq::test
