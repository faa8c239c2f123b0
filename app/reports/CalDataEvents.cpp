/*
 * Passes incoming calibration records, identifiers and notices to the profile, the calibration
 * window and the status line. The window is asked for anew at each event and skipped unless it is
 * loaded, while the profile takes a record either way. Where an event ends a wait, the wait timer
 * is stopped before the window is refreshed.
 */
#include "app/reports/CalDataEvents.h"

#include "app/reports/CalDataTexts.h"
#include "app/reports/frmCalData.h"
#include "profile/Profile.h"

namespace zeq {

frmCalData* CalDataEvents::openWindow() const {
    frmCalData* window = m_host.window ? m_host.window() : nullptr;
    return window && window->isLoaded() ? window : nullptr;
}

void CalDataEvents::comm_CalDataReceived(int16_t Index, const udtCalData& uCalData) {
    // The shared pointer keeps the profile alive during the call.
    if (const std::shared_ptr<Profile> profile = m_host.profile ? m_host.profile() : nullptr)
        profile->CalDataSet(Index, uCalData);
    frmCalData* window = openWindow();
    if (!window) return;
    // The wait ends before the view, which arms it again for the next record of a sweep.
    window->tmrWaitOff();
    window->refreshDataView(Index, uCalData);
    // A record without a report tag still updates the view but leaves the status line alone.
    if (uCalData.FieldTags.Report.isEmpty()) return;
    const QString shortfall = CalDataTexts::shortfall(uCalData.DataPoints);
    m_host.statusLine(QStringLiteral("Received Kestrix Cal Data (") +
                      CalDataTexts::entryText(Index, uCalData.FieldTags.Item.value(0).Data) + u')' +
                      (shortfall.isEmpty() ? QString() : QStringLiteral(": ") + shortfall));
}

void CalDataEvents::comm_CalDataIDReceived(int16_t Index, const QString& sID) {
    frmCalData* window = openWindow();
    if (!window) return;
    // A first character with code 23 marks the end; the window is told of it, the status line is
    // not.
    const bool endMark = !sID.isEmpty() && sID.at(0).unicode() == 23;
    window->IdentifierReceived(Index, sID);
    if (!endMark)
        m_host.statusLine(QStringLiteral("Received Kestrix Cal Data ID (") +
                          CalDataTexts::entryText(Index, sID) + u')');
}

// The status line is written even when no window is open.
void CalDataEvents::cleared(const QString& status) {
    m_host.statusLine(status);
    if (frmCalData* window = openWindow()) {
        window->tmrWaitOff();
        window->cmdRefresh_Click();
    }
}

void CalDataEvents::comm_CalDataClearedDataPoints(int16_t Index) {
    cleared(QStringLiteral("Received Kestrix Cal Data Points cleared (") + QString::number(Index) +
            u')');
}

void CalDataEvents::comm_CalDataClearedALL(int16_t Index) {
    cleared(QStringLiteral("Received Kestrix Cal ALL Data cleared (") + QString::number(Index) +
            u')');
}

// The index is ignored, because the end concerns the whole load.
void CalDataEvents::comm_CalDataEOF(int16_t) {
    m_host.statusLine(QStringLiteral("Finished loading cal data"));
    if (frmCalData* window = openWindow()) {
        window->tmrWaitOff();
        window->setNormalPointer();
        window->EndRefreshAll();
    }
}

}  // namespace zeq
