// Bytes from a device: any stream must be read as frames and console lines, or refused with an
// event or a message, never crash. A read-all runs, so profile items reach the codec too.
#include <cstddef>
#include <cstdint>

#include "common/Notifier.h"
#include "link/LinkScheduler.h"
#include "link/LinkTransport.h"
#include "link/TVcomm.h"

namespace {

class Wire : public zeq::LinkTransport {
public:
    bool open(const QString&, uint16_t, QString*) override { return m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    bool write(const QByteArray&) override { return true; }
    bool setBaudRate(int32_t, QString*) override { return true; }
    void feed(const QByteArray& bytes) { emit received(bytes); }

private:
    bool m_open = false;
};

class Idle : public zeq::LinkTimer {
public:
    void start(int) override {}
    void stop() override {}
    bool isActive() const override { return false; }
};

class NoClock : public zeq::LinkScheduler {
public:
    std::unique_ptr<zeq::LinkTimer> createTimer(std::function<void()>) override {
        return std::make_unique<Idle>();
    }
    int64_t nowMs() const override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static zeq::RecordingNotifier notes;
    notes.clear();
    auto wire = std::make_unique<Wire>();
    Wire* device = wire.get();
    zeq::TVcomm comm(std::make_unique<Wire>(), std::move(wire), std::make_shared<NoClock>());
    comm.CommandHeader_Set({QStringLiteral("A"), QStringLiteral("V")});
    comm.setRemoteIP(QStringLiteral("127.0.0.1"));
    comm.RequestProfileReadAll(QStringLiteral("01"));
    device->feed(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
