#pragma once

#include <QString>
#include <optional>

namespace zeq {

// The widgets the builder reads and writes: five header-suffix rows and five field rows, each a
// text box and a combo box, and the send box. Writing a text box raises its change event when
// the text changes, as typing does. The console window implements it over its controls.
class CommandRows {
public:
    static constexpr int RowCount = 5;

    virtual ~CommandRows() = default;

    // Row k's text box; nothing for a row that does not exist.
    virtual std::optional<QString> suffixText(int k) const = 0;
    virtual void setSuffixText(int k, const QString& text) = 0;
    virtual bool suffixTextShown(int k) const = 0;
    virtual std::optional<QString> fieldText(int k) const = 0;
    virtual void setFieldText(int k, const QString& text) = 0;
    // The chosen index of row k's combo box (-1 for none); the text it shows.
    virtual std::optional<int> suffixIndex(int k) const = 0;
    virtual std::optional<int> fieldIndex(int k) const = 0;
    virtual std::optional<QString> fieldComboText(int k) const = 0;

    virtual QString sendText() const = 0;
    virtual void setSendText(const QString& text) = 0;
};

}  // namespace zeq
