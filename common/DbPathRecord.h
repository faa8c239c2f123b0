#pragma once

#include <QString>

namespace zeq {

// A file path split into five texts (modTVIcommon::SplitPath builds it).
struct DbPathRecord {
    QString FullPath;  // the whole path, unchanged
    QString Dir;       // up to and including the last separator
    QString FileName;  // after the last separator
    QString Drive;     // up to and including the first ":"
    QString Ext;       // from the last "." on, the dot included

    bool operator==(const DbPathRecord&) const = default;
};

}  // namespace zeq
