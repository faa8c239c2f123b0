#include "LinkTransferRig.h"

#include "tests/profile/SampleProfile.h"
#include "tools/zeqsim/SimCodec.h"

namespace zeq::test {

QByteArray Sent::ack() const {
    return "P" + QByteArray::number(id, 16).toUpper().rightJustified(2, '0') + "=OK}";
}

QByteArray Sent::carried() const {
    return "P" + QByteArray::number(id, 16).toUpper().rightJustified(2, '0') + "=" + value + "}";
}

ParameterRef Sent::rowRef() const {
    return {ProfileParameterID(id), QString::fromLatin1(meter),
            int16_t(value.left(value.indexOf(':')).toInt() + 1)};
}

Sent sentOf(const QByteArray& frame) {
    const qsizetype eq = frame.indexOf('=');
    return {frame.mid(6, eq - 6).toInt(nullptr, 16), frame.mid(3, 2),
            frame.mid(eq + 1, frame.size() - eq - 5)};
}

Sent lastSent(const FakeTransport& link) {
    return sentOf(link.written.back());
}

std::shared_ptr<Profile> twoMeters() {
    auto profile = std::make_shared<Profile>();
    sample::fillProfile(*profile, 2, 2);
    profile->setBusID("01");
    return profile;
}

LinkTransferRig::LinkTransferRig() {
    h.openLink();
    h.socket->onWrite = [this](const QByteArray& frame) {
        if (const auto request = sim::SimCodec::parseRequest(frame)) device.answer(*request);
    };
    QObject::connect(h.comm.get(), &TVcomm::ProfileReadAll,
                     [this](auto, auto, const ProfilePtr& p) { read = p; });
}

bool LinkTransferRig::readAllLast() const {
    const Sent s = lastSent(*h.socket);
    return s.id == 0 && s.value.startsWith("?:");
}

void LinkTransferRig::ack(const QByteArray& bus) {
    const Sent s = lastSent(*h.socket);
    if (!readAllLast()) {
        h.reply(bus + s.meter + s.ack());
        return;
    }
    for (const sim::SimDevice::Reply& reply : device.answer({"01", "00", {{'P', 0, "?:0000"}}}))
        h.reply(bus + reply.meter + reply.items);
}

QList<Sent> writeOrder(const std::shared_ptr<Profile>& profile) {
    LinkTransferRig rig;
    QList<Sent> order;
    rig.h.comm->RequestProfileWriteAll(profile);
    for (int guard = 0; guard < 5000 && rig.h.entries("ProfileWriteAllFinished").isEmpty();
         ++guard) {
        rig.ack();
        if (!rig.readAllLast() && rig.h.entries("ProfileWriteAllFinished").isEmpty())
            order.append(lastSent(*rig.h.socket));
    }
    return order;
}

QList<QByteArray> streamOf(const std::shared_ptr<Profile>& profile) {
    QList<QByteArray> frames;
    for (const Sent& s : writeOrder(profile)) frames.append("01" + s.meter + s.carried());
    return frames;
}

QList<ParameterRef> refs(const QList<Sent>& frames) {
    QList<ParameterRef> list;
    for (const Sent& s : frames) list.append(s.ref());
    return list;
}

}  // namespace zeq::test
