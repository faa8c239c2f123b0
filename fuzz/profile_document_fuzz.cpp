// Profile documents from outside (files, the remote store): any bytes must load or be refused
// with a message, never crash.
#include <cstddef>
#include <cstdint>

#include "common/Cp1252.h"
#include "common/Notifier.h"
#include "profile/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static zeq::RecordingNotifier notes;
    notes.clear();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    zeq::Profile profile;
    if (profile.LoadProfileFromXML(zeq::Cp1252::decode(bytes))) profile.ProfileToXml();
    return 0;
}
