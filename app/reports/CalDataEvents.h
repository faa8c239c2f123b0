#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "profile/udtCalData.h"

namespace zeq {

class Profile;
class frmCalData;

// The main window's handlers of the link's calibration-record events: every record received is
// cached in the editor's profile; the calibration records window, while it is open, is driven
// by the answers; the status line says what arrived.
class CalDataEvents {
public:
    struct Host {
        std::function<frmCalData*()> window;                // null while none is open
        std::function<std::shared_ptr<Profile>()> profile;  // the editor's; null without one
        std::function<void(const QString&)> statusLine;
    };

    explicit CalDataEvents(Host host) : m_host(std::move(host)) {}

    void comm_CalDataReceived(int16_t Index, const udtCalData& uCalData);
    void comm_CalDataIDReceived(int16_t Index, const QString& sID);
    void comm_CalDataClearedDataPoints(int16_t Index);
    void comm_CalDataClearedALL(int16_t Index);
    void comm_CalDataEOF(int16_t Index);

private:
    frmCalData* openWindow() const;
    void cleared(const QString& status);

    Host m_host;
};

}  // namespace zeq
