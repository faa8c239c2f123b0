#pragma once

#include <QDateTime>
#include <QString>

namespace zeq {

class tviStatora;

// The status grid as text for the clipboard.
class StatusCopy {
public:
    // "Status", the serial number and the time; the header line; then one line per shown item:
    // name, value, counts and unit, TAB-separated; every line ends CR LF.
    static QString Text(const tviStatora& grid, const QString& serialNumber, const QString& when);
    // Clears the clipboard and puts the text on it, the time being `now` in the general date form.
    static void CopyStatusToClipboard(const tviStatora& grid, const QString& serialNumber,
                                      const QDateTime& now);
};

}  // namespace zeq
