// zeqlink: drives the link control from the command line (test tooling).
//   zeqlink read  (--tcp HOST:PORT | --serial DEVICE) --bus ID [--baud N] [--token T]
//                 [--timeout S] --out FILE.tvp
//   zeqlink write (--tcp HOST:PORT | --serial DEVICE) --bus ID [--baud N] [--token T]
//                 [--timeout S] FILE.tvp
// Exit status: 0 done; 1 failed (the control's error text on standard error); 2 bad usage, a
// FILE.tvp that does not load or an --out that cannot be written (named with the reason on
// standard error), or a request the control refused before sending anything (its reason on
// standard error); 3 a write-all that left the device other than written: an end
// after the erase went out (the device's refusal of a step and --timeout's included) with
// parameters not written, or a device that read back other than written after every rewrite
// (what differs listed on standard error); 4 a read-all that did not come whole
// however often it was read again (the profile of the last try is saved; what it lacks, brought
// twice, sent as a value the profile cannot take or changed between reads on standard error). A
// reply the control dropped without ending the transfer (a frame from another bus, junk longer
// than any reply) is named on standard error as a note, and so is the bus id a written device
// answers at when the profile gave it another one.
// --timeout is the control's transfer window: a read-all or write-all ends after so many seconds
// without progress (without it, the control's own windows). --token is stored in the settings
// (options\accesstoken), where the control reads it; without ZEQ_HOME those settings live in a
// temporary folder for the run, so a user's own settings are never changed.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "common/FileFault.h"
#include "common/SettingsStore.h"
#include "link/LinkFrame.h"
#include "link/TVcomm.h"
#include "profile/Profile.h"

using namespace zeq;

namespace {

int fail(const QString& text, int status = 1) {
    std::fprintf(stderr, "zeqlink: %s\n", qPrintable(text));
    return status;
}

void storeOption(const QString& key, const QString& name, const QString& value) {
    SettingsStore().WriteString(SettingsStore::Hive::CurrentUser,
                                SettingsStore::DefaultRoot + QStringLiteral("\\options") + key,
                                name, value);
}

// Why the profile read could not be saved at `path`, found before the read starts; empty when
// it can be. A link to nothing is written at its target.
QString outFault(const QString& path) {
    const auto refused = [&path](const QString& why) {
        return FileFault::named(QStringLiteral("--out"), path, why);
    };
    if (const QString kind = FileFault::notAFile(path); !kind.isEmpty()) return refused(kind);
    const QFileInfo out(path);
    const QString folder = QFileInfo(out.isSymLink() ? out.symLinkTarget() : path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        return refused(out.isSymLink()
                           ? FileFault::whyNotWritten(path)
                           : QStringLiteral("its folder does not exist (") + folder + u')');
    }
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".zeqlink-XXXXXX")));
    if (!probe.open() || (out.exists() && !out.isWritable()))
        return refused(FileFault::whyNotWritten(path));
    return QString();
}

// The end of a read whose profile could not be saved at `path` (it went away during the read;
// status 1): the profile is kept in a file of its own in the temporary folder, which the text
// names with the path and why.
QString notSaved(Profile& read, const QString& path, const QString& why) {
    QString text = QStringLiteral("the profile was read but not saved: ") +
                   FileFault::named(QStringLiteral("--out"), path, why);
    QTemporaryFile kept(QDir::temp().filePath(QStringLiteral("zeqlink-read-XXXXXX.tvp")));
    kept.setAutoRemove(false);
    QString keptWhy;
    if (kept.open()) {
        kept.close();
        if (read.SaveProfileToXMLfile(kept.fileName(), &keptWhy))
            return text + QStringLiteral("; what was read is kept in ") +
                   QDir::toNativeSeparators(kept.fileName());
        QFile::remove(kept.fileName());
    } else {
        keptWhy = FileFault::whyNotWritten(kept.fileName(), kept.errorString());
    }
    return text + QStringLiteral("; nor could it be kept elsewhere: ") +
           FileFault::named(QStringLiteral("File"), kept.fileName(), keptWhy);
}

// Sets the transport up from the options; an empty text when it is ready, else what is wrong.
QString setUpLink(TVcomm& comm, const QCommandLineParser& args) {
    comm.setbaud(args.isSet("baud") ? args.value("baud").toInt() : 115200);
    if (args.isSet("timeout")) {
        bool ok = false;
        const int timeout = args.value("timeout").toInt(&ok);
        if (!ok || timeout < 1 || timeout > 86400)
            return QStringLiteral("--timeout needs a number of seconds, 1 to 86400");
        comm.setTransferWindow(timeout * 1000);
    }
    if (args.isSet("serial")) {
        comm.setSerialPath(args.value("serial"));
        comm.setRS232Connection(true);  // opened by the first request
        return QString();
    }
    const QString target = args.value("tcp");
    const qsizetype colon = target.lastIndexOf(u':');
    bool ok = false;
    const int port = target.mid(colon + 1).toInt(&ok);
    if (colon <= 0 || !ok || port < 1 || port > 32767)
        return QStringLiteral("--tcp needs HOST:PORT, PORT 1 to 32767");
    comm.setRS232Connection(false);
    comm.setRemoteIP(target.left(colon));
    comm.setPort(int16_t(port));
    return QString();
}

int run(QCoreApplication& app, const QCommandLineParser& args) {
    const QStringList positional = args.positionalArguments();
    const QString command = positional.value(0);
    const bool reading = command == QStringLiteral("read");
    if ((!reading && command != QStringLiteral("write")) ||
        args.isSet("tcp") == args.isSet("serial") || !args.isSet("bus") ||
        (reading ? !args.isSet("out") || positional.size() != 1 : positional.size() != 2)) {
        return fail(QStringLiteral("bad usage; see --help"), 2);
    }
    if (reading) {
        if (const QString problem = outFault(args.value("out")); !problem.isEmpty())
            return fail(problem, 2);
    }
    if (args.isSet("token"))
        storeOption(QString(), QStringLiteral("accesstoken"), args.value("token"));

    TVcomm comm;
    if (const QString problem = setUpLink(comm, args); !problem.isEmpty()) return fail(problem, 2);
    const QString bus = args.value("bus");
    int status = 1;
    QString error;
    const auto finish = [&](int code, const QString& text = QString()) {
        status = code;
        error = text;
        app.quit();
    };

    // An early end: `text`, and what a write-all left on the device. Once its Erase All went
    // out the device may be erased, whether or not it heard it, so that end says so too.
    const auto endEarly = [&](const QString& text) {
        const QList<ParameterRef>& left = comm.NotWrittenParameters();
        if (left.isEmpty()) {
            finish(1, text);
        } else {
            finish(3, text + QStringLiteral("\nnot written: ") + ParameterRef::listText(left));
        }
    };
    // Each note once: every try of a read-back may drop the same reply.
    QSet<QString> noted;
    QObject::connect(&comm, &TVcomm::replyIgnored, [&noted](const QString&, const QString& text) {
        if (noted.contains(text)) return;
        noted.insert(text);
        std::fprintf(stderr, "zeqlink note: %s\n", qPrintable(text));
    });
    QObject::connect(&comm, &TVcomm::sendError, [&](const QString&, const QString& text) {
        comm.StopRequesting();
        endEarly(text);
    });
    // A refused request has raised sendError with its reason; nothing was sent.
    const auto refusedUnless = [&](bool accepted) {
        if (!accepted) finish(2, error);
    };

    std::shared_ptr<Profile> profile;
    if (reading) {
        QObject::connect(&comm, &TVcomm::ProfileReadAll, [&](auto, auto, const ProfilePtr& read) {
            QString why;
            if (!read->SaveProfileToXMLfile(args.value("out"), &why)) {
                finish(1, notSaved(*read, args.value("out"), why));
            } else {
                const QString& warning = comm.ReadAllWarning();
                finish(warning.isEmpty() ? 0 : 4, warning);
            }
        });
        QTimer::singleShot(0, [&] { refusedUnless(comm.RequestProfileReadAll(bus)); });
    } else {
        profile = std::make_shared<Profile>();
        // The reason, naming the file, has gone to standard error.
        if (!profile->LoadProfileFromXMLFile(positional.value(1)))
            return fail(QStringLiteral("the profile could not be loaded"), 2);
        profile->setCheckSumOfAllValues(profile->ChecksumActual());
        // Raised once the device read back as written, at the bus id it answers at.
        QObject::connect(&comm, &TVcomm::ProfileWriteAllFinished, [&](const QString& at) {
            if (!LinkFrame::sameBus(at.toLatin1(), bus.toLatin1()))
                std::fprintf(stderr, "zeqlink note: the ZEQ answers at bus %s now\n",
                             qPrintable(at));
            finish(0);
        });
        QTimer::singleShot(0, [&] { refusedUnless(comm.RequestProfileWriteAll(profile, bus)); });
    }
    app.exec();
    if (status != 0) fail(error, status);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir privateHome;
    if (qEnvironmentVariableIsEmpty("ZEQ_HOME"))
        qputenv("ZEQ_HOME", privateHome.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument("command", "read or write");
    parser.addPositionalArgument("file", "the profile to write (write)");
    parser.addOption({"tcp", "The device at HOST:PORT.", "HOST:PORT"});
    parser.addOption({"serial", "The device on the serial DEVICE.", "DEVICE"});
    parser.addOption({"bus", "The device's bus id.", "ID"});
    parser.addOption({"baud", "Serial baud rate (115200).", "N"});
    parser.addOption({"token", "The device access token.", "T"});
    parser.addOption({"timeout",
                      "Seconds without progress before giving up (20 for a read, 40 for a write).",
                      "S"});
    parser.addOption({"out", "Where the profile read is saved (read).", "FILE"});
    parser.process(app);
    return run(app, parser);
}
