#pragma once

#include <QString>
#include <QTableWidgetItem>

namespace zeq {

// A grid cell made with its text and alignment in place. Item data kept as roles cost a list and
// a variant per cell, which a fill of ten thousand rows paid for every cell; a text set later
// goes through the item's own data too, so the model hears of the change.
class FlexGridCell : public QTableWidgetItem {
public:
    FlexGridCell(const QString& text, Qt::Alignment alignment);

    QVariant data(int role) const override;
    void setData(int role, const QVariant& value) override;
    QTableWidgetItem* clone() const override { return new FlexGridCell(*this); }

private:
    QString m_text;
    Qt::Alignment m_alignment;
};

}  // namespace zeq
