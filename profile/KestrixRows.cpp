/*
 * Keeps fixed-width rows in a list that grows in blank steps. m_count marks how many places are in
 * use, and texts pass through fitted() on the way in. The send cursor starts at 0, so it has to be
 * set to 1 before nextMessage() gives anything.
 */
#include "profile/KestrixRows.h"

namespace zeq {

namespace {
const int16_t kRoomStep = 20;
}

QString KestrixRows::fitted(const QString& text) const {
    return text.left(m_width).leftJustified(m_width, u' ');
}

QString KestrixRows::Get(int16_t index) const {
    if (index > m_count - 1) return {};
    if (index >= 0) return m_places[index];
    QString all;
    for (int16_t i = 0; i < m_count; ++i) all += m_places[i] + QStringLiteral("\r\n");
    return all;
}

void KestrixRows::append(const QString& text) {
    if (m_count == m_places.size()) {
        for (int16_t i = 0; i < kRoomStep; ++i) m_places.append(QString(m_width, u' '));
    }
    m_places[m_count++] = fitted(text);
}

int16_t KestrixRows::Set(const QString& text, int16_t index) {
    if (index <= 0) {
        append(text);
        return m_count;
    }
    if (index > m_count) return 0;
    m_places[index - 1] = fitted(text);
    return index;
}

void KestrixRows::Clear() {
    m_count = 0;
    m_cursor = 0;
    m_places.clear();
}

void KestrixRows::Delete(int16_t index) {
    if (index < 0) {
        Clear();
        return;
    }
    if (index == 0 || index > m_count) return;
    m_places.removeAt(index - 1);
    // A blank row goes in after the last kept one so that the room stays the same: with 3 rows in
    // 20 places, Delete(1) leaves 2 rows in 20 places.
    m_places.insert(m_count - 1, QString(m_width, u' '));
    --m_count;
}

QString KestrixRows::nextMessage(const QString& separator) {
    if (m_count == 0 || m_cursor > m_count || m_cursor < 1) return {};
    const QString message = QString::number(m_cursor - 1) + separator + m_places[m_cursor - 1];
    ++m_cursor;
    return message;
}

bool KestrixRows::loadMessage(const QString& value) {
    if (value.isEmpty() || value == QStringLiteral("0")) return false;
    const qsizetype colon = value.indexOf(u':');
    if (colon < 0) return false;
    append(value.mid(colon + 1));
    return true;
}

}  // namespace zeq
