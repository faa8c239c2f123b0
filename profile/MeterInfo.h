#pragma once

#include <QSqlDatabase>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <pugixml.hpp>

#include "common/XmlWriter.h"
#include "common/cStringHandler.h"
#include "profile/HistoryRow.h"
#include "profile/ReportRows.h"
#include "profile/udtReportItem.h"

namespace zeq {

class cls_Fluid;
class cls_Linearization;
class cls_TemperatureInput;

// One meter of a profile: identity, four comment lines of up to 80 characters, its report
// table with the two report masks (25 rows in the old report style, 39 in the new), and its
// linearization, fluid and temperature input.
class MeterInfo : public ReportRows {
public:
    MeterInfo();

    const QString& ModelNumber() const { return m_modelNumber; }
    void setModelNumber(const QString& value) { m_modelNumber = value; }
    const QString& SerialNumber() const { return m_serialNumber; }
    void setSerialNumber(const QString& value) { m_serialNumber = value; }
    // The id of the meter's history row; set by saveToDb.
    qint64 iD() const { return m_iD; }
    void setiD(qint64 value) { m_iD = value; }
    int16_t MeterType() const { return m_meterType; }
    void setMeterType(int16_t value) { m_meterType = value; }

    // The owned parts; a caller may put its own in place.
    const std::shared_ptr<cls_Linearization>& Linearization() const { return m_linearization; }
    void setLinearization(std::shared_ptr<cls_Linearization> part) {
        m_linearization = std::move(part);
    }
    const std::shared_ptr<cls_Fluid>& Fluid() const { return m_fluid; }
    void setFluid(std::shared_ptr<cls_Fluid> part) { m_fluid = std::move(part); }
    const std::shared_ptr<cls_TemperatureInput>& TemperatureInput() const {
        return m_temperatureInput;
    }
    void setTemperatureInput(std::shared_ptr<cls_TemperatureInput> part) {
        m_temperatureInput = std::move(part);
    }

    // The meter's id in the device; a one-character id gets a leading "0".
    QString IDinZEQ() const;
    void setIDinZEQ(const QString& value);

    // The cursor of rs485Comment; the let takes 0 to 3 only.
    int16_t Comment_Index() const { return m_commentIndex; }
    void setComment_Index(int16_t value);
    // The characters the four comment lines hold, 80 each.
    static constexpr qsizetype CommentLength = 320;
    // The four lines joined without separator; the let cuts the text into lines of 80.
    QString Comment_All() const;
    void setComment_All(const QString& text);
    // Lines 0 to 3; other indexes read empty and are ignored by the let.
    QString Comment(int16_t index) const;
    void setComment(int16_t index, const QString& text);
    // "c:line" for the line at the cursor c, then the cursor advances. A cursor outside 0 to 3
    // raises Subscript out of range.
    QString rs485Comment();

    // The <MeterInfo> element at one TAB; empty (after "Error in MeterInfo:xml") on a failure.
    void xml(XmlWriter& out);
    QString xml() { return XmlWriter::textOf(*this); }
    // Fills the meter from a <MeterInfo> element; the report style must be set first. A failure
    // shows "Error in MeterInfo:LoadXML" and leaves the rest unread.
    void LoadXML(const pugi::xml_node& oMI);
    // `Rs` is the meter's new row in table "meter" (HistoryRow::insertNew); the meter and its
    // parts write their columns and child rows keyed by its id, then the meter stores the row
    // and iD holds its id. False after "Error in MeterInfo:saveToDb" or a part's own message:
    // the caller's transaction must then be rolled back.
    bool saveToDb(qint64 iPID, HistoryRow& Rs, QSqlDatabase& conn);
    // Fills the meter and its parts from a stored meter row; a column holding no value is
    // skipped. Another failure shows "Error in MeterInfo:LoadRecordset" and ends the load.
    void LoadRecordset(qint64 iPID, const HistoryRow& Rs, QSqlDatabase& conn);
    // The fingerprint, part of the profile checksum; only meter "01" adds its fluid.
    QString toString();

    // Report table (row indexes are enuReportList's meter rows).
    bool OldReportStyle() const { return m_oldReportStyle; }
    // Grows the 25 old-style rows to 39 or shrinks 39 to 25, keeping rows 0 to 24 whole; the
    // size of the table decides, and the masks are not touched.
    void setOldReportStyle(bool value);
    // "XXXXXXXX:XXXXXXXX"; a mask beyond 32 bits raises Overflow.
    QString ReportMasks() const;
    // The bits of mask 1 and of mask 2 that the meter's rows (both styles) stand for.
    static int32_t RowBits1();
    static int32_t RowBits2();

private:
    QString m_modelNumber;
    QString m_serialNumber;
    qint64 m_iD = 0;
    int16_t m_meterType = 0;
    QString m_idInZEQ;
    std::array<QString, 4> m_comments;
    int16_t m_commentIndex = 0;
    bool m_oldReportStyle = false;
    std::shared_ptr<cls_Linearization> m_linearization;
    std::shared_ptr<cls_Fluid> m_fluid;
    std::shared_ptr<cls_TemperatureInput> m_temperatureInput;
    cStringHandler m_builder;
};

}  // namespace zeq
