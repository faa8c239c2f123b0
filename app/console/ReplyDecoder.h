#pragma once

#include <QString>
#include <cstdint>

#include "app/base/modCommonRoutines.h"
#include "app/console/udtCmdSet.h"

namespace zeq {

// Decodes a console line from the device with the reply formats of the selected set into one
// TAB-separated row of the reply grid.
class ReplyDecoder {
public:
    explicit ReplyDecoder(modCommonRoutines::ErrorReport logError)
        : m_logError(std::move(logError)) {}

    struct Reply {
        enum class Kind {
            Empty,      // nothing but end-of-text characters: nothing changes
            Unmatched,  // no reply format has the header: the line is added as it stands
            Decoded,    // `row`, with the format at `index` holding the decoded values
            Failed,     // reported; only the receive box shows the line
        };
        Kind kind = Kind::Empty;
        QString message;  // the line without the end-of-text characters
        QString row;
        qsizetype index = -1;
        udtCmdResponse response;
    };

    Reply ReceiveResponse(const udtCmdSet& set, QString sCommand, const QString& sMessage) const;

    // The text converted from how it is sent (`base`) to how it is shown (`view`).
    QString itemView(CmdBase view, CmdBase base, const QString& text) const;

private:
    void decode(const QString& message, udtCmdResponse& response, QString& row) const;
    QString suffixShown(const udtCmdField& suffix, const QString& character) const;
    QString fieldShown(const udtCmdField& field, const QString& value) const;

    modCommonRoutines::ErrorReport m_logError;
};

}  // namespace zeq
