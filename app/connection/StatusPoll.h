#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "app/base/WindowHost.h"
#include "app/connection/StatusHandler.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zeq {

class Profile;
class TVcomm;
class tviStatora;

// The editor's controls of the status block.
struct StatusControls {
    QPushButton& cmdConnect;
    QLineEdit& txtBusID;
    QLineEdit& txtLogSampleRate;
    QRadioButton& optLogSampleRateSeconds;
    tviStatora& grdStatus;
};

// The editor's status polling: connect and disconnect, the poll timer's tick in both report
// styles, and the live answers into the profile and the status grid.
class StatusPoll {
public:
    // `profile` and `meterListNumber` give the editor's profile and shown meter at each call.
    StatusPoll(WindowHost host, TVcomm& comm, StatusControls controls,
               std::function<Profile&()> profile, std::function<int32_t()> meterListNumber);

    // Polling is on.
    bool Connected() const { return m_connected; }
    // Connects when disconnected (the link is the poll's until it disconnects; refused while
    // another job holds it), else disconnects and closes the link's port.
    void cmdConnect_Click();
    // Stops polling without a status text, leaving the port as it is (after a link error).
    void Disconnect();
    // The disconnect steps, whether or not polling runs (before every transfer).
    void StopPoll();

    // One expiry of the poll timer: a request unless an answer is owed (TVcomm::answersOwed). A
    // poll left unanswered for the link's whole wait (TVcomm::pollWaitMs) is asked again; once
    // such a wait passed and three periods brought no answer the link shows as silent.
    void PollTick();
    // The poll request in the current style, to the shown meter.
    void SendPoll();
    // The link is silent (no answer, or the connection went): the next tick may ask again.
    void LinkSilent();
    // The device at `BusID` answered the poll with a frame of no items: it reports nothing the
    // profile's report items ask for.
    void NothingReported(const QString& BusID);

    // The id of the meter the status requests address: the shown meter's, "00" when none.
    QString MeterID() const;

    void updateStatus(const QString& BusID, const QString& meterID, const QString& sText,
                      ProfileParameterID iPID);
    void updateStatusReport(const QString& BusID, const QString& meterID, const QString& sValue,
                            const QString& EU, const QString& Count, int16_t ReportBlock,
                            const QString& BitMask);
    // Runs at the end of each poll cycle, once the next poll is free (the status log's step);
    // its failure is reported as that of the answer's handler.
    void setCycleEnd(std::function<void()> cycleEnd) { m_cycleEnd = std::move(cycleEnd); }
    // The markers of the poll cycle's last answer, for the profile and style as they stand.
    void PresetMarkers();

    // The sample rate in milliseconds; nothing for a text that is no whole number or a rate
    // outside 100 to 6,000,000 ms.
    static std::optional<int32_t> SampleRate(const QString& text, bool seconds);

private:
    void connectPoll();
    void taken(const StatusOutcome& outcome, const char* procedure);
    // The device answered: the link shows as alive.
    void heard();
    StatusScreen screen() const;

    WindowHost m_host;
    TVcomm& m_comm;
    StatusControls m_controls;
    std::function<Profile&()> m_profile;
    std::function<int32_t()> m_meterListNumber;
    StatusHandler m_handler;
    std::function<void()> m_cycleEnd;
    bool m_connected = false;
    // Ticks of the poll timer since the last request went, and since the last answer came.
    int m_sentTicks = 0;
    int m_quietTicks = 0;
    // A request's whole wait passed without an answer since the last answer.
    bool m_waitPassed = false;
    int32_t m_rateMs = 0;
    // The poll without a shown meter has been told once since connect.
    bool m_noMeterTold = false;
};

}  // namespace zeq
