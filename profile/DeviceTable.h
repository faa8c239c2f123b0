#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace zeq {

// The device form of one table of a profile, whatever its class: the point count, the 1-based
// read cursor, emptying before a receive, the next point to send ("k:x:y", k from 0; empty past
// the last) and appending one received point. The codec and the write order drive every table
// through it.
struct DeviceTable {
    std::function<int32_t()> count;
    std::function<int16_t()> cursor;
    std::function<void(int16_t)> setCursor;
    std::function<void()> clear;
    std::function<QString()> next;
    std::function<bool(const QString&)> load;
    std::shared_ptr<void> keep;  // the table object, alive while the view is used

    // A table that is not at its end: it holds points and the cursor is not past the last.
    bool hasNext() const { return count() != 0 && cursor() <= count(); }

    // The main table of any point-table class.
    template <typename T>
    static DeviceTable of(const std::shared_ptr<T>& table) {
        T* t = table.get();
        return {[t] { return int32_t(t->Count()); },
                [t] { return t->Index(); },
                [t](int16_t i) { t->setIndex(i); },
                [t] { t->Clear(); },
                [t] { return t->PointToStringDelimited(QStringLiteral(":")); },
                [t](const QString& v) { return t->LoadRS485Points(v); },
                table};
    }

    // The calibration table of an analog channel.
    template <typename T>
    static DeviceTable calibrationOf(const std::shared_ptr<T>& table) {
        T* t = table.get();
        return {[t] { return int32_t(t->Count_Cal()); },
                [t] { return t->Index_Cal(); },
                [t](int16_t i) { t->setIndex_Cal(i); },
                [t] { t->Clear_Cal(); },
                [t] { return t->PointToStringDelimited_Cal(QStringLiteral(":")); },
                [t](const QString& v) { return t->LoadRS485Points_Cal(v); },
                table};
    }
};

}  // namespace zeq
