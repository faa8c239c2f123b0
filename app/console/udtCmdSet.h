#pragma once

#include <QList>
#include <QString>
#include <cstdint>

// The console's command-set records, filled from the command-set file. Plain values: a copy
// carries its texts and lists whole, and records compare member by member. Every list counts
// from 0.
namespace zeq {

// How a value is shown (defaultView) or sent (numericBase).
enum class CmdBase : int32_t { Decimal = 0, Hex = 1, Text = 2 };

// One entry of a list element.
struct udtCmdItem {
    QString value;
    QString displayName;

    friend bool operator==(const udtCmdItem&, const udtCmdItem&) = default;
};

// One header suffix or field of a command or reply.
struct udtCmdField {
    QString displayName;
    int16_t position = 0;  // the widget row
    QString value;         // the current value; for a list, the chosen index as decimal text
    CmdBase defaultView = CmdBase::Decimal;
    CmdBase numericBase = CmdBase::Decimal;
    double min = 0;
    double max = 0;
    QList<udtCmdItem> items;
    bool isList = false;
    bool isText = false;
    int16_t fixedLength = 0;
    QString padLeading;
    QString prefixCharacter;

    friend bool operator==(const udtCmdField&, const udtCmdField&) = default;
};

// The format of one reply.
struct udtCmdResponse {
    QString displayName;
    QString header;
    QString fieldSeparator;
    QList<udtCmdField> headerSuffix;
    QList<udtCmdField> fields;

    friend bool operator==(const udtCmdResponse&, const udtCmdResponse&) = default;
};

struct udtCmd {
    QString displayName;
    QString header;
    QList<udtCmdField> headerSuffix;
    int16_t suffixCount = 0;
    QList<udtCmdField> fields;
    int16_t fieldCount = 0;
    QString fieldSeparator;
    udtCmdResponse response;
    bool hasChecksum = false;
    bool includeHeaderInChecksum = false;

    friend bool operator==(const udtCmd&, const udtCmd&) = default;
};

struct udtCmdSet {
    QString displayName;
    QList<udtCmd> commands;
    // The commands' own replies at their commands' indexes, then the set-level ones.
    QList<udtCmdResponse> responses;
    QString eot;

    friend bool operator==(const udtCmdSet&, const udtCmdSet&) = default;
};

}  // namespace zeq
