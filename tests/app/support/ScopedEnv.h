#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace zeq::test {

// An environment variable a test may set or unset, put back as it was when the test ends.
class ScopedEnv {
public:
    explicit ScopedEnv(const char* name)
        : m_name(name), m_saved(qgetenv(name)), m_wasSet(qEnvironmentVariableIsSet(name)) {}
    ~ScopedEnv() {
        if (m_wasSet) {
            qputenv(m_name, m_saved);
        } else {
            qunsetenv(m_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    QByteArray m_saved;
    bool m_wasSet;
};

}  // namespace zeq::test
