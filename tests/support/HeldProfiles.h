#pragma once

#include <QFileInfo>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "common/SqlConnection.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "tests/support/TestPaths.h"
#include "tools/zeqsim/SimDevice.h"

namespace zeq::test {

// The profile rows of the history database at `database`; -1 when it cannot be read.
inline qint64 storedProfileRows(const QString& database) {
    QString error;
    const auto connection = SqlConnection::open(database, &error);
    QSqlQuery q(connection ? connection->db() : QSqlDatabase());
    return q.exec("SELECT COUNT(*) FROM profile") && q.next() ? q.value(0).toLongLong() : -1;
}

// A device the history's tables run over, and how it comes to hold its profile.
struct HeldProfile {
    std::string name;
    // False when no device can hold it.
    std::function<bool(sim::SimDevice&)> hold;
};

// A profile file as a device holds it once this program wrote it: at `bus`, under a GUID.
inline std::shared_ptr<Profile> writtenProfile(const QString& file, const QString& bus) {
    auto profile = std::make_shared<Profile>();
    if (!profile->LoadProfileFromXMLFile(file)) return nullptr;
    profile->setBusID(bus);
    if (profile->GUID().isEmpty())
        profile->setGUID(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    return profile;
}

// Every profile file of the fixtures and of data/ as written to a device, and devices of our
// own: two meters with report items of their own, comment lines shorter than a line.
inline QList<HeldProfile> heldProfiles(const QString& bus) {
    QList<HeldProfile> all;
    for (const QString& file : profileFiles()) {
        all.append({QFileInfo(file).fileName().toStdString(), [file, bus](sim::SimDevice& device) {
                        const auto profile = writtenProfile(file, bus);
                        // A device holds at least one meter, and its GUID goes with the first
                        // one's frames: a profile without meters is no device's.
                        if (!profile || profile->Meters()->Count() == 0) return false;
                        device.holdWritten(profile);
                        return true;
                    }});
    }
    const QString plain = QStringLiteral(ZEQ_SOURCE_DIR "/data/default.tvp");
    const auto holding = [plain, bus](std::function<void(sim::SimDevice&)> more) {
        return [plain, bus, more](sim::SimDevice& device) {
            device.holdWritten(writtenProfile(plain, bus));
            more(device);
            return true;
        };
    };
    all.append({"two meters with report items of their own", holding([](sim::SimDevice& device) {
                    device.setValue(47, "01", "40008507:00000845");
                    device.setValue(47, "02", "40000501:00000801");
                })});
    all.append({"comment lines shorter than 80 characters", holding([](sim::SimDevice& device) {
                    for (const char* line : {"0:Calibrated with water & glycol at 68 F",
                                             "1:Customer: Hydra Test Lab", "2:", "3:Line 3 end"})
                        device.setValue(13, "01", line);
                })});
    return all;
}

}  // namespace zeq::test
