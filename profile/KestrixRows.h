#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace zeq {

// One list of fixed-width Kestrix rows (display rows 80 characters, report rows 82) with the
// send cursor of the device transfer. Every row is stored and returned at full width. Numbering
// differs by operation: Get counts from 0, Set and Delete from 1, the device exchange from 0.
class KestrixRows {
public:
    explicit KestrixRows(int16_t width) : m_width(width) {}

    int16_t width() const { return m_width; }
    int16_t Count() const { return m_count; }
    int16_t Room() const { return int16_t(m_places.size()); }
    int16_t sendCursor() const { return m_cursor; }

    // Index < 0: every row followed by CR LF; 0 to Count - 1: that row; else an empty text.
    QString Get(int16_t index = -1) const;
    // Index <= 0 appends; 1 to Count overwrites that row. Returns the row written, or 0 for an
    // index past the last row, which names no row and is refused.
    int16_t Set(const QString& text, int16_t index = -1);
    void Clear();
    // Index < 0 clears; 1 to Count removes that row; other indexes change nothing.
    void Delete(int16_t index = -1);

    // The device transfer. Sending: with the cursor on row 1, each nextMessage gives
    // "n<sep>row" (n from 0) and advances; an empty text past the last row.
    void setSendCursor(int16_t cursor) { m_cursor = cursor; }
    QString nextMessage(const QString& separator);
    // Receiving: emptyForReceive empties the list (room kept); each loadMessage appends the
    // text after the first ":" of "n:row".
    void emptyForReceive() { m_count = 0; }
    bool loadMessage(const QString& value);

private:
    QString fitted(const QString& text) const;
    void append(const QString& text);

    int16_t m_width;
    int16_t m_count = 0;
    int16_t m_cursor = 0;
    QStringList m_places;  // the room: a place for every row number up to it
};

}  // namespace zeq
