/*
 * Turns a simulated device's read-all answer into a flat list of items, in the order streamed.
 */
#include "StreamedItem.h"

#include "profile/Profile.h"
#include "tools/zeqsim/SimDevice.h"

namespace zeq::test {

QList<StreamedItem> StreamedItem::streamOf(const std::shared_ptr<Profile>& profile) {
    sim::SimDevice device("01");
    device.holdWritten(profile);
    QList<StreamedItem> items;
    // An item such as "P3C=1460.5" has its hex id at 1 and its value from 4: 60 and "1460.5".
    for (const auto& reply : device.answer({"01", "00", {{'P', 0, "?:0000"}}}))
        for (const QByteArray& piece : reply.items.split('}'))
            if (!piece.isEmpty())
                items.append({QString::fromLatin1(reply.meter), piece.mid(1, 2).toInt(nullptr, 16),
                              QString::fromLatin1(piece.mid(4))});
    return items;
}

}  // namespace zeq::test
