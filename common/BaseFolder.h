#pragma once

#include <QString>

namespace zeq {

// The writable base folder (database/, log/, fluids, custom command sets): $ZEQ_HOME when set,
// else the program's folder when writable, else the user's data folder.
class BaseFolder {
public:
    static QString path();
    static QString subfolder(const QString& name);  // created when missing
    static QString historyDatabasePath();           // database/ZEQ15.db
};

}  // namespace zeq
