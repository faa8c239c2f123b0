#include "app/settings/OperatorLogin.h"

#include <QFileInfo>

#include "app/base/ProgramState.h"
#include "app/settings/cCrypto.h"
#include "common/SqlConnection.h"
#include "common/SqlTransaction.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "profile/HistorySchema.h"

namespace zeq {

namespace {

using Kind = OperatorMessage::Kind;

const QString kCrLf = QStringLiteral("\r\n");
const QString kLoginWhere = QStringLiteral("Error in frmOptions:cmdLogin_Click");
const QString kNewUserWhere = QStringLiteral("Error in frmOptions:cmdNewUser_click");
const QString kEnterBoth = QStringLiteral("Please enter login and password.");
const QString kEmptyLocation = QStringLiteral("Empty database location");

// The old stored form: the password enciphered under the login as a byte list text.
QString cipherText(const QString& password, const QString& login) {
    return cCrypto::StringToByteList(cCrypto::EncryptText(password, login), QStringLiteral("O"));
}

// The ids of the operator's rows are 16-bit integers; a larger one raises Overflow.
qint64 shortId(qint64 id) {
    return ValueText::roundToInt16(double(id));
}

}  // namespace

OperatorLogin::OperatorLogin(ProgramState& state, MessageSink sink, PasswordHash hasher)
    : m_state(state), m_sink(std::move(sink)), m_hasher(hasher) {}

void OperatorLogin::tell(Kind kind, const QString& text) const {
    if (m_sink) m_sink({kind, text});
}

bool OperatorLogin::Login(const LoginRequest& request, const Found& found) {
    if (request.applyPending) {
        tell(Kind::Warning, QStringLiteral("Save changes before logging in."));
        return false;
    }
    if (request.login.isEmpty() || request.password.isEmpty()) {
        tell(Kind::Warning, kEnterBoth);
        return false;
    }
    // While File > New rebuilds the editor the location is being replaced: nothing to say, and
    // no database is made where it pointed.
    if (m_state.bFileNewBusy && !QFileInfo::exists(request.database)) return false;
    if (request.database.isEmpty()) {
        tell(Kind::Error, kLoginWhere + kCrLf + kEmptyLocation);
        return false;
    }
    std::optional<Names> names;
    try {
        names = find(request);
    } catch (const OperatorTable::CannotOpen& e) {
        tell(Kind::Critical, e.description());
        return false;
    } catch (const std::exception& e) {
        tell(Kind::Error, kLoginWhere + kCrLf + errorDescription(e));
        return false;
    }
    if (!names) {
        tell(Kind::Warning, QStringLiteral("User login/password not found"));
        tell(Kind::Status, QStringLiteral("Failed to login as ") + request.login);
        return false;
    }
    if (found) found(*names);
    m_state.bLoggedIn = true;
    m_state.sPassword = request.password;
    m_state.sLogin = request.login;
    tell(Kind::Status, QStringLiteral("Logged in as ") + request.login);
    return true;
}

std::optional<OperatorLogin::Names> OperatorLogin::find(const LoginRequest& request) {
    const auto connection = OperatorTable::connect(request.database);
    OperatorTable table(connection->db());
    for (const OperatorTable::Row& row : table.rowsOf(request.login))
        if (matches(table, row, request)) return Names{row.techName, row.companyName};
    return std::nullopt;
}

bool OperatorLogin::matches(OperatorTable& table, const OperatorTable::Row& row,
                            const LoginRequest& request) {
    if (!matchesStored(row.password, request)) return false;
    if (!m_hasher.outdated(row.password)) return true;
    try {
        table.setPassword(row.id, m_hasher.hash(request.password));
    } catch (const std::exception& e) {
        // The operator is who they say; a database that cannot be written keeps the old form.
        tell(Kind::Error, kLoginWhere + kCrLf + errorDescription(e));
    }
    return true;
}

bool OperatorLogin::matchesStored(const QString& stored, const LoginRequest& request) {
    if (PasswordHash::isHash(stored)) return PasswordHash::verify(request.password, stored);
    const QString cipher = cipherText(request.password, request.login);
    return PasswordHash::constantTimeEquals(cipher.toLatin1(), stored.toLatin1());
}

bool OperatorLogin::NewUser(const NewUserRequest& request, const Confirm& confirm) {
    if (request.login.isEmpty() || request.password.isEmpty()) {
        tell(Kind::Warning, kEnterBoth);
        return false;
    }
    if (!confirm || confirm() != request.password) {
        tell(Kind::Warning, QStringLiteral("Confirmation password did not match original."));
        return false;
    }
    try {
        switch (addOperator(request)) {
            case Added::Yes:
                return true;
            case Added::LoginTaken:
                tell(Kind::Warning, QStringLiteral("That login name has already been taken."));
                break;
            case Added::LoginNeeded:
                tell(Kind::Warning, QStringLiteral("Please login to create a new user."));
                break;
        }
    } catch (const std::exception& e) {
        // No operator was made: said in a box, naming the database when it failed, and kept in
        // the Errors window.
        const auto* failure = dynamic_cast<const VbError*>(&e);
        const QString text =
            kNewUserWhere + kCrLf +
            (failure ? HistorySchema::faultOf(request.database, *failure) : errorDescription(e));
        tell(Kind::Critical, text);
        tell(Kind::Error, text);
    }
    return false;
}

OperatorLogin::Added OperatorLogin::addOperator(const NewUserRequest& request) {
    if (request.database.isEmpty()) throw VbError::service(kEmptyLocation);
    // The slow hash is made before the transaction, so the database is held only for the rows.
    const QString password = m_hasher.hash(request.password);
    const auto connection = OperatorTable::connect(request.database);
    OperatorTable table(connection->db());
    SqlTransaction transaction(connection->db());
    if (!transaction.active()) throw VbError::service(transaction.error());
    // Only the first operator of an install is made without a login.
    if (!m_state.bLoggedIn && table.hasOperators()) return Added::LoginNeeded;
    if (table.loginTaken(request.login)) return Added::LoginTaken;
    const qint64 technician =
        shortId(table.nameId(QStringLiteral("Technician"), request.names.technician));
    const qint64 company = shortId(table.nameId(QStringLiteral("Company"), request.names.company));
    table.addUser(request.login, password, technician, company);
    if (!transaction.commit()) throw VbError::service(transaction.error());
    return Added::Yes;
}

}  // namespace zeq
