#pragma once

#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>

#include "profile/HistorySchema.h"
#include "profile/Profile.h"
#include "tests/profile/SampleProfile.h"

namespace zeq::bench {

constexpr int kSerialNumbers = 40;

inline QString newDatabase(QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    QString error;
    if (!HistorySchema::createDatabase(path, &error))
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return path;
}

// A history of `size` stored profiles of 40 serial numbers, each with one meter of small tables.
struct History {
    QTemporaryDir dir;
    QString path;
    QString middleGuid;

    explicit History(int size) {
        path = newDatabase(dir, QStringLiteral("history.db"));
        for (int i = 0; i < size; ++i) {
            Profile p;
            sample::fillProfile(p, 1, 5, 2);
            p.setZEQSerialNumber(QStringLiteral("SN-%1").arg(i % kSerialNumbers));
            p.setRTC(QStringLiteral("stored %1").arg(i));
            p.SaveProfileToDb(path);
            if (i == size / 2) middleGuid = p.GUID();
        }
    }
};

// One history of each size, made on first use and kept for the run.
inline History& history(int64_t size) {
    static std::map<int64_t, std::unique_ptr<History>> histories;
    auto& h = histories[size];
    if (!h) h = std::make_unique<History>(int(size));
    return *h;
}

}  // namespace zeq::bench
