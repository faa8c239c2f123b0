/*
 * Builds the text of a console command from its definition and the values in the rows, and keeps
 * entries within their limits. A change handler bounds the entry, has CreateCommand join header,
 * suffixes and fields into the send text, and where needed lets calcChecksum work on that finished
 * text. The values used are also stored in currentCmd. bBuilding is set during a build so that row
 * changes made by the build do not start another.
 */
#include "app/console/CommandBuilder.h"

#include "app/base/modCommonRoutines.h"
#include "app/console/CommandRows.h"
#include "app/console/ConsoleNumbers.h"
#include "app/console/ConsoleTrap.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "common/modTVIcommon.h"

namespace zeq {

namespace {

// Runs one step of a build; a failing step is skipped without a report.
template <typename Step>
void skipOnFailure(Step step) {
    // The steps assign their result only after the conversion returns, so a failed conversion
    // leaves the value as it was entered.
    try {
        step();
    } catch (const std::exception&) {
    }
}

bool sentAsHex(const udtCmdField& element) {
    // A value already shown in hex needs no conversion; one held as hex but shown otherwise does.
    return element.numericBase == CmdBase::Hex && element.defaultView != CmdBase::Hex;
}

QString checksumOf(const QString& text, int16_t fixedLength) {
    return fixedLength == 2 ? modTVIcommon::SumChecksum(text) : modTVIcommon::CRC16(text);
}

}  // namespace

std::optional<QString> CommandBuilder::suffixValue(int k) const {
    // A text element gives its text, any other the index of its choice as a decimal number. No
    // value at all means the element is left out.
    const udtCmdField& element = currentCmd.headerSuffix[k];
    if (element.isText) return m_rows.suffixText(k);
    const auto index = m_rows.suffixIndex(k);
    return index ? std::optional<QString>(QString::number(*index)) : std::nullopt;
}

std::optional<QString> CommandBuilder::fieldValue(int k) const {
    if (currentCmd.fields[k].isText) return m_rows.fieldText(k);
    const auto index = m_rows.fieldIndex(k);
    return index ? std::optional<QString>(QString::number(*index)) : std::nullopt;
}

void CommandBuilder::CreateCommand() {
    if (bBuilding) return;
    bBuilding = true;
    // A header outside the checksum is held back here and prepended after the fields, so
    // appendField never sums it.
    QString text = currentCmd.includeHeaderInChecksum ? currentCmd.header : QString();
    for (int k = 0; k < currentCmd.headerSuffix.size(); ++k) {
        std::optional<QString> value = suffixValue(k);
        if (!value) continue;
        if (sentAsHex(currentCmd.headerSuffix[k])) {
            skipOnFailure([&] { value = ConsoleNumbers::hexFormOrSame(*value); });
        }
        // A suffix is stored in the form sent, after the hex conversion; a field is stored as
        // entered, before conversion and padding.
        currentCmd.headerSuffix[k].value = *value;
        text += *value;
    }
    for (int k = 0; k < currentCmd.fields.size(); ++k) appendField(k, text);
    if (!currentCmd.includeHeaderInChecksum) text.prepend(currentCmd.header);
    m_rows.setSendText(text);
    bBuilding = false;
}

void CommandBuilder::appendField(int k, QString& text) {
    udtCmdField& field = currentCmd.fields[k];
    // Sums what has been joined so far, before this field's own separator is added, and puts the
    // result in the row, where fieldValue picks it up below.
    if (field.displayName == u"Checksum") {
        skipOnFailure([&] {
            const QString checksum = checksumOf(text, field.fixedLength);
            if (m_rows.fieldText(k) != checksum) m_rows.setFieldText(k, checksum);
        });
    }
    // Added before the value is looked up, so a field without a value still keeps its place in the
    // command.
    text += field.prefixCharacter.isEmpty() ? currentCmd.fieldSeparator : field.prefixCharacter;
    const std::optional<QString> value = fieldValue(k);
    if (!value) return;
    field.value = *value;
    QString sent = *value;
    if (sentAsHex(field)) skipOnFailure([&] { sent = ConsoleNumbers::hexFormOrSame(sent); });
    // Length 4, pad "0" and "1F" give "001F". A longer value is not cut.
    if (field.fixedLength > sent.size() && !field.padLeading.isEmpty()) {
        sent.prepend(QString(field.fixedLength - sent.size(), field.padLeading[0]));
    }
    text += sent;
}

void CommandBuilder::calcChecksum() {
    ConsoleTrap::run(m_logError, QStringLiteral("calcChecksum"), [&] {
        const QString send = m_rows.sendText();
        if (send.isEmpty() || currentCmd.fieldCount < 1) return;
        // A position counted from 1, as the -1 in the mid call below shows. An empty suffix that
        // is shown gives 0 and raises the error, which ConsoleTrap handles.
        const qsizetype start =
            m_rows.suffixTextShown(0) ? m_rows.suffixText(0).value_or(QString()).size() : 1;
        if (start < 1) throw VbError(5, QStringLiteral("Invalid procedure call or argument"));
        const int last = currentCmd.fieldCount - 1;
        // Leaves off the checksum and one character before it: of 10 characters with a checksum of
        // 2, the first 7 are summed when start is 1.
        const qsizetype length = send.size() - currentCmd.fields[last].fixedLength - 1;
        if (length < 0) return;
        m_rows.setFieldText(
            last, checksumOf(send.mid(start - 1, length), currentCmd.fields[last].fixedLength));
    });
}

QString CommandBuilder::boundedEntry(const udtCmdField& element, const QString& entry) {
    switch (element.defaultView) {
        case CmdBase::Decimal: {
            // A text beyond a double is no number, as any other: the field takes its minimum.
            const auto value = modCommonRoutines::NumericValue(entry);
            // With limits 1 and 10, "abc" and "0" become "1", "25" becomes "10", and "7" stays as
            // typed.
            if (!value || *value < element.min) return ValueText::fromDouble(element.min);
            if (*value > element.max) return ValueText::fromDouble(element.max);
            return entry;
        }
        case CmdBase::Hex: {
            // The limits are numbers, so the entry is compared in decimal and only a replacement
            // is turned into hex.
            if (!modTVIcommon::IsHex(entry)) return ConsoleNumbers::hexForm(element.min);
            const double value = ValueText::toDouble(modTVIcommon::HexToDecimal(entry));
            if (value > element.max) return ConsoleNumbers::hexForm(element.max);
            if (value < element.min) return ConsoleNumbers::hexForm(element.min);
            return entry;
        }
        case CmdBase::Text:
            break;
    }
    return entry;
}

void CommandBuilder::txtSfx_Change(int16_t k) {
    if (k < 0 || k >= currentCmd.headerSuffix.size()) return;
    ConsoleTrap::run(m_logError, QStringLiteral("txtSfx_Change"), [&] {
        const QString entry = m_rows.suffixText(k).value_or(QString());
        const QString bounded = boundedEntry(currentCmd.headerSuffix[k], entry);
        if (bounded != entry) m_rows.setSuffixText(k, bounded);
        CreateCommand();
        if (bHasChecksum) calcChecksum();
    });
}

void CommandBuilder::txtField_Change(int16_t k) {
    // The bBuilding test drops the change that appendField causes by writing a checksum into its
    // row.
    if (bBuilding || k < 0 || k >= currentCmd.fields.size()) return;
    ConsoleTrap::run(m_logError, QStringLiteral("txtField_Change"), [&] {
        const QString entry = m_rows.fieldText(k).value_or(QString());
        const QString bounded = boundedEntry(currentCmd.fields[k], entry);
        if (bounded != entry) m_rows.setFieldText(k, bounded);
        CreateCommand();
        // The last field is where calcChecksum writes; computing again on its change would have
        // the checksum answer its own update.
        if (bHasChecksum && k < currentCmd.fieldCount - 1) calcChecksum();
    });
}

void CommandBuilder::cmbsfx_Change(int16_t) {
    CreateCommand();
}

void CommandBuilder::cmbField_Change(int16_t k) {
    const auto text = m_rows.fieldComboText(k);
    if (!text) return;
    // A new text is written to the field, whose change then leads to txtField_Change; an equal
    // text would change nothing, so the handler is called directly.
    if (m_rows.fieldText(k) != *text) {
        m_rows.setFieldText(k, *text);
    } else {
        txtField_Change(k);
    }
}

}  // namespace zeq
