// One copy of the program at work on a shared history database, for the test of two copies at
// once (tests/app/settings/ConcurrentHistory_test.cpp): it saves SAVES copies of PROFILE and
// makes USERS operators, interleaved, under names of its own (TAG) and one technician shared by
// every copy, with an operator logged in as the program would have. The exit code is the number
// of writes that failed; each failure is told on standard error.
//
//   history_writer DATABASE PROFILE TAG SAVES USERS ITERATIONS
#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <cstdio>

#include "app/base/ProgramState.h"
#include "app/settings/OperatorLogin.h"
#include "app/settings/PasswordHash.h"
#include "profile/Profile.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7) {
        std::fprintf(stderr, "usage: history_writer DATABASE PROFILE TAG SAVES USERS ITERATIONS\n");
        return 255;
    }
    const QString& database = args[1];
    const QString& tag = args[3];
    const int saves = args[4].toInt();
    const int users = args[5].toInt();
    zeq::Profile profile;
    if (!profile.LoadProfileFromXMLFile(args[2])) return 255;
    profile.setTechName(QStringLiteral("Shared Tech"));

    zeq::ProgramState state;
    state.bLoggedIn = true;
    const auto tell = [](const zeq::OperatorMessage& m) {
        std::fprintf(stderr, "%s\n", qPrintable(m.text));
    };
    zeq::OperatorLogin operators(state, tell, zeq::PasswordHash(args[6].toInt()));
    int failed = 0;
    for (int i = 0; i < std::max(saves, users); ++i) {
        if (i < saves) {
            // A changed profile is stored as a new row.
            profile.setZEQSerialNumber(tag + QStringLiteral("-%1").arg(i));
            if (!profile.SaveProfileToDb(database)) ++failed;
        }
        if (i < users) {
            const QString password = QStringLiteral("pw%1").arg(i);
            const zeq::OperatorLogin::NewUserRequest request{
                tag + QStringLiteral("-user-%1").arg(i),
                password,
                {QStringLiteral("Shared Tech"), tag},
                database};
            if (!operators.NewUser(request, [&] { return password; })) ++failed;
        }
    }
    return std::min(failed, 254);
}
