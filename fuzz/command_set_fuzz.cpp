// Command-set files from outside: any bytes load or are refused with a reason, never crash; what
// loads is saved to bytes that load again to the same sets (and the same reader's reports), and
// saving those changes nothing.
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/console/CommandSetDocument.h"
#include "app/console/CommandSetReader.h"
#include "common/Notifier.h"

namespace {

struct Read {
    QList<zeq::udtCmdSet> sets;
    QStringList reports;
};

Read readSets(const zeq::CommandSetDocument& document) {
    Read read;
    read.sets = zeq::CommandSetReader([&read](const QString& report) {
                    read.reports << report;
                }).readSets(document);
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static zeq::RecordingNotifier notes;
    notes.clear();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    zeq::CommandSetDocument document;
    if (!document.load(bytes)) return 0;
    const Read first = readSets(document);
    const QByteArray written = document.toBytes();
    zeq::CommandSetDocument again;
    if (!again.load(written)) std::abort();
    const Read second = readSets(again);
    if (second.sets != first.sets || second.reports != first.reports) std::abort();
    if (again.toBytes() != written) std::abort();
    return 0;
}
