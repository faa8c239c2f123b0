/*
 * Keeps a cell's text and alignment in two members and answers queries for them directly, while
 * every other role goes to the base item's storage.
 */
#include "widgets/FlexGridCell.h"

namespace zeq {

FlexGridCell::FlexGridCell(const QString& text, Qt::Alignment alignment)
    : m_text(text), m_alignment(alignment) {
    // Leaves out the editable flag, so the view opens no editor on the cell.
    setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
}

QVariant FlexGridCell::data(int role) const {
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return m_text;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(m_alignment);
        default:
            return QTableWidgetItem::data(role);
    }
}

void FlexGridCell::setData(int role, const QVariant& value) {
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // The text it holds already changes nothing, and the model hears of no change.
        if (value.toString() == m_text) return;
        m_text = value.toString();
    }
    if (role == Qt::TextAlignmentRole) m_alignment = Qt::Alignment::fromInt(value.toInt());
    // Comes after the members are set: the base call notifies the model, and a view that then asks
    // data() must get the new text.
    QTableWidgetItem::setData(role, value);
}

}  // namespace zeq
