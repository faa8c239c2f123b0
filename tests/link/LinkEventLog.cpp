#include "LinkEventLog.h"

#include "link/TVcomm.h"

namespace zeq::test {

namespace {
QString joined(std::initializer_list<QString> args) {
    return QStringList(args).join(u'|');
}
QString number(auto value) {
    return QString::number(int32_t(value));
}
}  // namespace

LinkEventLog::LinkEventLog(TVcomm& comm, QStringList& log, bool watch) {
    TVcomm* c = &comm;
    auto add = [&log](const QString& name, const QString& args) { log.append(name + u':' + args); };
    QObject::connect(c, &TVcomm::commReceived, [add](auto b, auto m, auto t) {
        add("commReceived", joined({b, m, t}));
    });
    QObject::connect(c, &TVcomm::commReceivedBad, [add](auto b, auto f) {
        add("commReceivedBad", joined({b, f}));
    });
    QObject::connect(c, &TVcomm::sendError, [add](auto b, auto d) {
        add("sendError", joined({b, d}));
    });
    QObject::connect(c, &TVcomm::Offline, [add](auto b) { add("Offline", b); });
    QObject::connect(c, &TVcomm::CalOk, [add](auto b, auto m, auto id) {
        add("CalOk", joined({b, m, number(id)}));
    });
    QObject::connect(c, &TVcomm::Profile, [add](auto b, auto m, auto v, auto id) {
        add("Profile", joined({b, m, v, number(id)}));
    });
    QObject::connect(c, &TVcomm::ProfileReadAll, [add](auto b, auto m, auto) {
        add("ProfileReadAll", joined({b, m}));
    });
    QObject::connect(c, &TVcomm::ProfileOk, [add](auto b, auto m, auto id) {
        add("ProfileOk", joined({b, m, number(id)}));
    });
    QObject::connect(c, &TVcomm::ProfileWriteAllFinished, [add](auto b, auto m) {
        add("ProfileWriteAllFinished", joined({b, m}));
    });
    QObject::connect(c, &TVcomm::Status, [add](auto b, auto m, auto s, auto id) {
        add("Status", joined({b, m, s, number(id)}));
    });
    QObject::connect(c, &TVcomm::StatusReport,
                     [add](auto b, auto m, auto v, auto eu, auto n, auto block, auto mask) {
                         add("StatusReport", joined({b, m, v, eu, n, number(block), mask}));
                     });
    QObject::connect(c, &TVcomm::ProfileProgress, [add](auto i, auto s) {
        add("ProfileProgress", joined({number(i), s}));
    });
    QObject::connect(c, &TVcomm::CommandReceived, [add](auto h, auto t) {
        add("CommandReceived", joined({h, t}));
    });
    QObject::connect(c, &TVcomm::UseReportMask, [add] { add("UseReportMask", ""); });
    QObject::connect(c, &TVcomm::DoNotUseReportMask, [add] { add("DoNotUseReportMask", ""); });
    QObject::connect(c, &TVcomm::CalDataReceived,
                     [add](auto i, auto) { add("CalDataReceived", number(i)); });
    QObject::connect(c, &TVcomm::CalDataIDReceived, [add](auto i, auto id) {
        add("CalDataIDReceived", joined({number(i), id}));
    });
    QObject::connect(c, &TVcomm::CalDataClearedDataPoints,
                     [add](auto i) { add("CalDataClearedDataPoints", number(i)); });
    QObject::connect(c, &TVcomm::CalDataClearedALL,
                     [add](auto i) { add("CalDataClearedALL", number(i)); });
    QObject::connect(c, &TVcomm::CalDataEOF, [add](auto i) { add("CalDataEOF", number(i)); });
    QObject::connect(c, &TVcomm::replyIgnored, [add](auto b, auto d) {
        add("replyIgnored", joined({b, d}));
    });
    if (watch) QObject::connect(c, &TVcomm::WatchComm, [add](auto d) { add("WatchComm", d); });
}

QStringList LinkEventLog::entries(const QStringList& log, const QString& prefix) {
    QStringList found;
    for (const QString& entry : log) {
        if (entry.startsWith(prefix)) found.append(entry);
    }
    return found;
}

}  // namespace zeq::test
