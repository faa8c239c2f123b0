#pragma once

#include <QStringList>
#include <memory>
#include <ostream>

#include "AnswerTimeSetting.h"
#include "FakeTransport.h"
#include "LinkEventLog.h"
#include "ManualScheduler.h"
#include "link/TVcomm.h"

namespace zeq::test {

// A TVcomm on fake transports and a manual clock, with every event it raises written to `log`
// as "name:arg|arg|..." (WatchComm only when `watch` is set), writes included.
struct LinkHarness {
    explicit LinkHarness(bool serial = false, bool watch = false);

    // Connects the chosen transport so sends go out at once.
    void openLink();
    // Feeds a reply frame "$" + body + checksum + CR.
    void reply(const QByteArray& body);
    // The log entries that start with `prefix`.
    QStringList entries(const QString& prefix) const;

    QStringList log;
    std::shared_ptr<ManualScheduler> clock = std::make_shared<ManualScheduler>();
    FakeTransport* serialPort;
    FakeTransport* socket;
    std::unique_ptr<TVcomm> comm;
    std::unique_ptr<LinkEventLog> events;
};

// The access token setting for one test; the default again afterwards.
struct AccessTokenSetting {
    explicit AccessTokenSetting(const QString& token);
    ~AccessTokenSetting();
};

}  // namespace zeq::test
