#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "app/settings/OperatorMessage.h"
#include "app/settings/OperatorTable.h"
#include "app/settings/PasswordHash.h"

namespace zeq {

class ProgramState;

// Operator login and new operators against the history database, without the options window:
// the window passes its boxes in, shows the messages the sink receives and fills its boxes from
// what a login finds. A login sets the program-wide logged-in state; a failed one leaves an
// earlier login in force.
class OperatorLogin {
public:
    // An operator's names, as the boxes "Technician" and "Company" show them.
    struct Names {
        QString technician;
        QString company;
    };
    struct LoginRequest {
        QString login;
        QString password;
        QString database;           // the history database file
        bool applyPending = false;  // Apply is enabled: changes are not saved yet
    };
    struct NewUserRequest {
        QString login;
        QString password;
        Names names;
        QString database;
    };
    // Runs with the operator's names once the login is found, before the state changes: the
    // window fills its boxes and applies itself there.
    using Found = std::function<void(const Names&)>;
    // Asks for the password again (the "Confirm Password" form); empty when not confirmed.
    using Confirm = std::function<QString()>;

    OperatorLogin(ProgramState& state, MessageSink sink, PasswordHash hasher = PasswordHash());

    // True when the operator is logged in. A row still holding the old cipher's text, or a hash
    // of fewer iterations than the hasher's, is rewritten as a new hash once it has matched.
    bool Login(const LoginRequest& request, const Found& found = {});
    // True when the operator was added: the technician and company (found by name or added) and
    // the "User" row are stored together or not at all. It needs a logged-in operator unless
    // the database has none yet. The new operator is not logged in.
    bool NewUser(const NewUserRequest& request, const Confirm& confirm);

private:
    enum class Added { Yes, LoginTaken, LoginNeeded };

    // The operator's names when the login and password match a row of the existing database;
    // raises on failures.
    std::optional<Names> find(const LoginRequest& request);
    // Raises on failures.
    Added addOperator(const NewUserRequest& request);
    // Whether the password matches the stored form; an outdated form is upgraded in place.
    bool matches(OperatorTable& table, const OperatorTable::Row& row, const LoginRequest& request);
    static bool matchesStored(const QString& stored, const LoginRequest& request);
    void tell(OperatorMessage::Kind kind, const QString& text) const;

    ProgramState& m_state;
    MessageSink m_sink;
    PasswordHash m_hasher;
};

}  // namespace zeq
