/*
 * Ties row numbers to Qt controls: a control's place in its list is the row number k that the
 * overrides take, so the lists have to be filled in row order.
 */
#pragma once

#include <QList>

#include "app/console/CommandRows.h"

class QComboBox;
class QLineEdit;

namespace zeq {

// The console window's row controls as the builder sees them.
class CommandRowWidgets : public CommandRows {
public:
    // The class neither creates nor deletes the controls it points to; they have to outlive its
    // use.
    QList<QLineEdit*> txtSfx;
    QList<QComboBox*> cmbsfx;
    QList<QLineEdit*> txtField;
    QList<QComboBox*> cmbField;
    QLineEdit* txtSend = nullptr;

    std::optional<QString> suffixText(int k) const override;
    void setSuffixText(int k, const QString& text) override;
    bool suffixTextShown(int k) const override;
    std::optional<QString> fieldText(int k) const override;
    void setFieldText(int k, const QString& text) override;
    std::optional<int> suffixIndex(int k) const override;
    std::optional<int> fieldIndex(int k) const override;
    std::optional<QString> fieldComboText(int k) const override;
    QString sendText() const override;
    void setSendText(const QString& text) override;
};

}  // namespace zeq
