#pragma once

#include <QString>
#include <QStringList>

namespace zeq::test {

// tests/fixtures, from the environment CTest sets (falls back to the source tree layout).
QString fixturePath(const QString& name);
// A fresh empty folder under ZEQ_HOME for one test.
QString freshFolder();
// Every profile document (.tvp) of tests/fixtures and of the shipped data/ folder.
QStringList profileFiles();

}  // namespace zeq::test
