#pragma once

#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>

#include "app/settings/RemoteExchange.h"
#include "common/XmlSource.h"

namespace zeq {

class DialogService;
class Profile;
class ProgramState;
class SettingsStore;

// Profiles exchanged with the remote profile store: every profile the store keeps for a device
// goes into the history database, and one stored profile goes to the store. The logged-in
// operator's login and password travel in the request's query, as the store expects; error
// texts name the server only.
class modRemote {
public:
    using Report = std::function<void(const QString&)>;
    struct Hooks {
        Report logError;    // the Errors window
        Report statusLine;  // the main window's status line
    };

    modRemote(const ProgramState& state, DialogService& dialogs, Hooks hooks);

    // The store's base address ("http://..." or "https://..."), from setting "options\remotestore".
    static QString storeAddress(const SettingsStore& store, const QString& sRegBase);
    void setAddress(const QString& baseAddress) { m_address = baseAddress; }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    // Saves every "//Profile" element of the store's answer at `location` and shows how many
    // there were (and which encoding was followed where the answer's charset disagrees with the
    // list's own); an element that does not load is passed over and named in the Errors window.
    // A failure (no whole answer, an answer that is no profile list) is reported in the Errors
    // window and a message box, saying how many profiles were stored before it.
    void retrieveProfiles(const QString& serialNumber, const QString& location);
    // Sends the stored profile with row id `profileId`; the store's answer goes to the status
    // line. A failure, an answer outside 2xx included, is reported in the Errors window and a
    // message box.
    void SendProfiles(const QString& profileId, const QString& location);

private:
    // What became of the profiles of one answer, and how it was read where the transport's
    // charset disagreed with the list's own encoding.
    struct Tally {
        int found = 0;
        int stored = 0;
        int passedOver = 0;
        QString charsetNote;
    };

    QUrl requestUrl(const QString& page, const QList<QPair<QString, QString>>& query) const;
    void retrieve(const QString& serialNumber, const QString& location, Tally& tally);
    // The list's text, decoded as a profile file is (its byte-order mark or declaration, else the
    // charset the answer names, else code page 1252; text the device cannot hold refused); a
    // list that cannot be read raises.
    static XmlSource::Decoded decodeList(const RemoteExchange::Answer& answer, const QUrl& url,
                                         Tally& tally);
    // Loads one profile of the answer; one that does not load, or loads only in part, is
    // named in the Errors window with the profile library's messages.
    bool loaded(Profile& profile, const QString& xml, const QString& name);
    void send(const QString& profileId, const QString& location);
    void failed(const QString& where, const QString& description);

    const ProgramState& m_state;
    DialogService& m_dialogs;
    Hooks m_hooks;
    QString m_address;
    std::chrono::milliseconds m_timeout = RemoteExchange::DefaultTimeout;
};

}  // namespace zeq
