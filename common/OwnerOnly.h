#pragma once

#include <QString>

namespace zeq {

// Files and folders the program makes for itself in the user's home (settings, history
// database, logs, fluid store) are the user's alone: folders 0700, files 0600. Files the user
// picks keep the usual permissions and never come here.
class OwnerOnly {
public:
    // Makes the folders missing on the way to and including `folder`, each one made 0700
    // (folders there already keep theirs); false when `folder` does not exist afterwards.
    static bool makeFolder(const QString& folder);
    // The file readable and writable by its owner alone.
    static bool restrict(const QString& file);
    // The folder open to its owner alone.
    static bool restrictFolder(const QString& folder);
};

}  // namespace zeq
