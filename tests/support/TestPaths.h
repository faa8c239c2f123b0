#pragma once

#include <QString>

namespace zeq::test {

// tests/fixtures, from the environment CTest sets (falls back to the source tree layout).
QString fixturePath(const QString& name);
// A fresh empty folder under ZEQ_HOME for one test.
QString freshFolder();

}  // namespace zeq::test
