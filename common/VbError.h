#pragma once

#include <QString>
#include <exception>
#include <string>

namespace zeq {

// The runtime error a routine raises to its caller: a number and a description.
class VbError : public std::exception {
public:
    enum Number : int {
        Overflow = 6,
        SubscriptOutOfRange = 9,
        TypeMismatch = 13,
        ObjectNotSet = 91,
        InvalidUseOfNull = 94,
        // Failures of outside services (database, files) that have no runtime number.
        ServiceFailure = -2147467259,
    };

    VbError(int number, QString description);

    static VbError overflow();
    static VbError subscriptOutOfRange();
    static VbError typeMismatch();
    static VbError objectNotSet();
    static VbError invalidUseOfNull();
    static VbError service(const QString& description);

    int number() const { return m_number; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    int m_number;
    QString m_description;
    std::string m_what;
};

// The description of any exception as a trapping routine reports it.
QString errorDescription(const std::exception& e);

}  // namespace zeq
