#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

#include "profile/CalDataParamaterID.h"
#include "profile/udtCalData.h"

namespace zeq {

// Builds one calibration record from the device's "D" items 16 to 20 and, when the end mark
// completes it, its two text reports. Counts and cell numbers are checked before anything is
// allocated; an item that fails is dropped and what was stored before stays.
class CalRecordAssembler {
public:
    // The value of one character, code 23, that ends a stream.
    static inline const QString EndMark = QString(QChar(23));

    void reset();
    // One item of the record stream, received at `now`; true when it completed the record.
    bool add(CalDataParamaterID ipid, const QString& sValue, const QDateTime& now);
    const udtCalData& record() const { return m_record; }

private:
    void fieldTagCount(const QString& value, const QDateTime& now);
    void fieldTag(const QString& value);
    void parseFieldTag(const QString& sTag, const QString& sData);
    void columns(const QString& value);
    void points(const QString& value);
    bool cell(const QString& value);
    void CalDataCompileReport();

    udtCalData m_record;
    int32_t m_item = -1;  // the running item counter of the stream
};

}  // namespace zeq
