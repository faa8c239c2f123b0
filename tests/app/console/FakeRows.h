/*
 * Holds a console's rows and send text in plain arrays, so that a CommandBuilder can run without a
 * window. The builder reads and writes through the CommandRows interface, and a write that changes
 * a text calls back into the builder's change handler. A test may also fill the arrays directly,
 * which raises no event.
 */
#pragma once

#include <array>

#include "app/console/CommandBuilder.h"
#include "app/console/CommandRows.h"

namespace zeq::test {

// Rows without widgets: a write that changes a text box raises its change event, as the
// window's text boxes do.
class FakeRows : public CommandRows {
public:
    struct Row {
        QString text;
        bool textShown = true;
        int index = -1;
        QString comboText;
    };

    // While this is null, writes through the setters store their text and raise nothing.
    CommandBuilder* builder = nullptr;
    std::array<Row, RowCount> suffixes;
    std::array<Row, RowCount> fields;
    QString send;

    std::optional<QString> suffixText(int k) const override {
        return valid(k) ? std::optional<QString>(suffixes[k].text) : std::nullopt;
    }
    void setSuffixText(int k, const QString& text) override {
        // Unchanged text returns before the event, so a handler that writes back what is already
        // there does not set off another round.
        if (!valid(k) || suffixes[k].text == text) return;
        // Stored before the event, so that the handler reads the new text.
        suffixes[k].text = text;
        if (builder) builder->txtSfx_Change(int16_t(k));
    }
    bool suffixTextShown(int k) const override { return valid(k) && suffixes[k].textShown; }
    std::optional<QString> fieldText(int k) const override {
        return valid(k) ? std::optional<QString>(fields[k].text) : std::nullopt;
    }
    void setFieldText(int k, const QString& text) override {
        if (!valid(k) || fields[k].text == text) return;
        fields[k].text = text;
        if (builder) builder->txtField_Change(int16_t(k));
    }
    std::optional<int> suffixIndex(int k) const override {
        return valid(k) ? std::optional<int>(suffixes[k].index) : std::nullopt;
    }
    std::optional<int> fieldIndex(int k) const override {
        return valid(k) ? std::optional<int>(fields[k].index) : std::nullopt;
    }
    std::optional<QString> fieldComboText(int k) const override {
        return valid(k) ? std::optional<QString>(fields[k].comboText) : std::nullopt;
    }
    QString sendText() const override { return send; }
    void setSendText(const QString& text) override { send = text; }

private:
    // Keeps a row number outside the arrays from being used as an index: getters then answer
    // nullopt or false, and setters do nothing.
    static bool valid(int k) { return k >= 0 && k < RowCount; }
};

}  // namespace zeq::test
