/*
 * Matches a device line to one of the selected set's reply formats and turns it into a
 * TAB-separated grid row. ReceiveResponse strips the end-of-text, finds the format by header and
 * hands a copy of it to decode, which writes the values into that copy and builds the row as it
 * goes. The caller's set is not changed; the Reply carries the filled format and its index back.
 */
#include "app/console/ReplyDecoder.h"

#include "app/console/ConsoleNumbers.h"
#include "app/console/ConsoleTrap.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "common/modTVIcommon.h"

namespace zeq {

namespace {

const QString kTab = QStringLiteral("\t");

// The display name of the item a number text picks.
QString itemName(const udtCmdField& element, const QString& number) {
    const int32_t index = ValueText::toInt32(number);
    // Items are picked by position from 0: "1" gives the second item, and an index outside the
    // list makes the whole line fail.
    if (index < 0 || index >= element.items.size()) throw VbError::subscriptOutOfRange();
    return element.items[index].displayName;
}

}  // namespace

ReplyDecoder::Reply ReplyDecoder::ReceiveResponse(const udtCmdSet& set, QString sCommand,
                                                  const QString& sMessage) const {
    Reply reply;
    reply.message = sMessage;
    if (!set.eot.isEmpty()) reply.message.remove(set.eot);
    if (reply.message.isEmpty()) return reply;
    if (sCommand.isEmpty()) sCommand = reply.message.left(1);
    for (qsizetype i = 0; i < set.responses.size(); ++i) {
        if (set.responses[i].header == sCommand) {
            reply.index = i;
            break;
        }
    }
    if (reply.index < 0) {
        reply.kind = Reply::Kind::Unmatched;
        return reply;
    }
    reply.response = set.responses[reply.index];
    const bool decoded = ConsoleTrap::run(m_logError, QStringLiteral("ReceiveResponse"), [&] {
        decode(reply.message, reply.response, reply.row);
    });
    if (decoded) {
        reply.kind = Reply::Kind::Decoded;
    } else {
        reply.kind = Reply::Kind::Failed;
        // decode may have stopped halfway, so the row and the values written so far are thrown
        // away.
        reply.row.clear();
        reply.response = set.responses[reply.index];
    }
    return reply;
}

void ReplyDecoder::decode(const QString& message, udtCmdResponse& response, QString& row) const {
    row = response.displayName + kTab + message;
    if (response.headerSuffix.size() >= 2) {
        for (qsizetype i = 0; i < response.headerSuffix.size(); ++i) {
            udtCmdField& suffix = response.headerSuffix[i];
            // The header is taken to be one character, so suffix i is the character at i + 1: in
            // "A12" the suffixes are "1" and "2".
            suffix.value = message.mid(i + 1, 1);
            row += kTab + suffix.displayName + QStringLiteral(": ") +
                   suffixShown(suffix, suffix.value);
        }
    }
    const QStringList parts = response.fieldSeparator.isEmpty()
                                  ? QStringList{message}
                                  : message.split(response.fieldSeparator);
    if (parts.size() - 1 > response.fields.size()) throw VbError::subscriptOutOfRange();
    // Part 0 holds the header and is skipped. With separator "," the message "A,5,7" puts "5" in
    // fields[0] and "7" in fields[1]; fields beyond the last value are left out of the row.
    for (qsizetype k = 1; k < parts.size(); ++k) {
        udtCmdField& field = response.fields[k - 1];
        field.value = parts[k];
        row += kTab + field.displayName + QStringLiteral(": ") + fieldShown(field, field.value);
    }
}

QString ReplyDecoder::suffixShown(const udtCmdField& suffix, const QString& character) const {
    if (suffix.items.size() == 1) return character;
    if (suffix.items.size() >= 2) {
        return itemView(suffix.defaultView, suffix.numericBase, itemName(suffix, character));
    }
    return itemView(suffix.defaultView, suffix.numericBase, character);
}

QString ReplyDecoder::fieldShown(const udtCmdField& field, const QString& value) const {
    if (field.items.size() >= 2) return itemName(field, value);
    return itemView(field.defaultView, field.numericBase, value);
}

QString ReplyDecoder::itemView(CmdBase view, CmdBase base, const QString& text) const {
    if (view == base) return text;
    QString shown;
    // When view and base differ, the base alone decides: decimal "255" becomes "FF", a hex text
    // becomes decimal, and a text base gives an empty string. A decimal that cannot be converted
    // is logged and shown empty, without failing the line.
    switch (base) {
        case CmdBase::Decimal:
            ConsoleTrap::run(m_logError, QStringLiteral("itemView"),
                             [&] { shown = ConsoleNumbers::hexForm(text); });
            break;
        case CmdBase::Hex:
            shown = modTVIcommon::HexToDecimal(text);
            break;
        case CmdBase::Text:
            break;
    }
    return shown;
}

}  // namespace zeq
