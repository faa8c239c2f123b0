#pragma once

#include <QLockFile>
#include <QString>

namespace zeq {

// Tells whether another copy of the program runs: the first copy holds a lock file in the user's
// runtime folder for its whole life; a copy that cannot take it is a second one.
class InstanceLock {
public:
    // `folder` empty: the user's runtime folder.
    explicit InstanceLock(const QString& folder = QString());

    bool firstCopy() const { return m_first; }
    // "Software\Talvora\ZEQ\Base", or "...\Base2" for a second copy.
    QString sRegBase() const;

private:
    QLockFile m_lock;
    bool m_first;
};

}  // namespace zeq
