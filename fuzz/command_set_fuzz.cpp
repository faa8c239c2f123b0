// Command-set files from outside: any bytes load or are refused with a reason, never crash; a
// loaded document writes back bytes that load again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/console/CommandSetDocument.h"
#include "app/console/CommandSetReader.h"
#include "common/Notifier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static zeq::RecordingNotifier notes;
    notes.clear();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    zeq::CommandSetDocument document;
    if (!document.load(bytes)) return 0;
    zeq::CommandSetReader([](const QString&) {}).readSets(document);
    const QByteArray written = document.toBytes();
    zeq::CommandSetDocument again;
    if (!again.load(written) || again.toBytes() != written) std::abort();
    return 0;
}
