#include "tools/zeqsim/SimDevice.h"

namespace zeq::sim {

QList<SimDevice::Reply> SimDevice::answer(const SimCodec::Request& request) {
    QByteArray items;
    for (const SimCodec::Item& item : request.items) {
        if (item.letter == 'P') items += answerProfileItem(item, request.meter);
    }
    if (items.isEmpty()) return {};
    return {Reply{request.meter, items}};
}

QByteArray SimDevice::answerProfileItem(const SimCodec::Item& item, const QByteArray& meter) {
    if (item.value == "?" || item.value.startsWith("?:")) {
        return SimCodec::item('P', item.id, value(item.id, meter));
    }
    setValue(item.id, meter, item.value);
    return SimCodec::item('P', item.id, "OK");
}

}  // namespace zeq::sim
