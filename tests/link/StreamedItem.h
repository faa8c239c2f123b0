#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace zeq {
class Profile;
}

namespace zeq::test {

// One item of a read-all stream, as a simulated device holding a profile sends it.
struct StreamedItem {
    QString meter;
    int id;
    QString value;

    // What a device that took `profile` as written streams for a read-all, item by item.
    static QList<StreamedItem> streamOf(const std::shared_ptr<Profile>& profile);
};

}  // namespace zeq::test
