#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace zeq::test {

// Two linked pseudo-terminals made by socat: what is written to one is read from the other.
class SocatPair {
public:
    SocatPair();
    ~SocatPair();
    SocatPair(const SocatPair&) = delete;
    SocatPair& operator=(const SocatPair&) = delete;

    bool ready() const { return m_ready; }
    QString hostSide() const { return m_dir.filePath("host"); }
    QString deviceSide() const { return m_dir.filePath("device"); }

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
    bool m_ready = false;
};

}  // namespace zeq::test
