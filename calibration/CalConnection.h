#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <memory>

#include "calibration/Recordset.h"
#include "common/SqlConnection.h"
#include "common/SqlTransaction.h"

namespace zeq {

// The connection one call of the calibration library works on: the caller's open connection,
// used and left open, or, when none is given, one of its own to the library's location that
// closes when the object goes (on failure too).
class CalConnection {
  public:
    // `given` absent (nullptr or an invalid database) opens our own; failure raises VbError.
    explicit CalConnection(QSqlDatabase* given = nullptr);

    QSqlDatabase& db() { return *m_db; }
    Recordset select(const QString& sql, const QVariantList& values = {});
    // Runs a statement; returns the id of the row it inserted, if any. Failure raises VbError.
    qint64 execute(const QString& sql, const QVariantList& values = {});

    // A transaction on this connection, rolled back unless committed; failing to begin or to
    // commit raises VbError.
    std::unique_ptr<SqlTransaction> begin();
    void commit(SqlTransaction& transaction);

  private:
    std::unique_ptr<SqlConnection> m_own;
    QSqlDatabase* m_db;
};

}  // namespace zeq
