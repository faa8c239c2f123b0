#pragma once

#include <QString>
#include <functional>

namespace zeq {

// A message the operator code has for the operator; the options window shows each kind where it
// belongs (a warning or critical box with the program's title, the status line, the Errors
// window).
struct OperatorMessage {
    enum class Kind {
        Warning,   // message box with the exclamation icon
        Critical,  // message box with the critical icon
        Status,    // panel 1 of the status bar
        Error,     // a row of the Errors window ("Error in ..." CR LF description)
    };

    Kind kind;
    QString text;

    bool operator==(const OperatorMessage&) const = default;
};

using MessageSink = std::function<void(const OperatorMessage&)>;

}  // namespace zeq
