#pragma once

#include <QList>
#include <QString>

#include "profile/ProfileParameterID.h"

namespace zeq {

// What the tries of one read-all brought, laid over one another. A line that loses a frame now
// and then may lose one of every stream of a long profile, so that no try comes whole; but the
// device streams the same items in the same order every time, so each try is its stream less
// what the line lost, and the items of all tries, in the stream's order, are its stream.
//
// An item is known by its meter and id and, for a table's row or an id a stream carries more than
// once (a meter's comment lines), by its value too; rows and lines are numbered in their value.
// Where two tries each lack what the other holds at one place, the rows of one table go in their
// numbers' order; any other two items there could go either way, and such tries are not laid over
// one another, nor are tries with two items in another order, nor tries that carry an item more
// than once (a table that holds a row twice) unless both carry it as often.
//
// Tries in which an item both hold differs (a value, or a row or line of one number), the clock
// aside, are of different moments: the device changed between them, and they are not laid over
// one another either.
class ReadAllTries {
public:
    struct Item {
        QString meter;
        ProfileParameterID ipid{0};
        QString value;
        bool repeat = false;  // its frame repeated the one before it
    };
    enum class Fit {
        Laid,     // laid over what the tries before brought
        Unfit,    // no certain order of the two: what was gathered is left as it was
        Changed,  // of another moment than the tries before (changed()): left as it was too
    };

    void clear() { m_items.clear(); }
    // Lays a try's `items`, without those whose frame repeated the one before, over what the
    // earlier tries brought.
    Fit gather(const QList<Item>& items);
    // The stream as the tries gathered so far bring it, in the stream's order.
    const QList<Item>& items() const { return m_items; }
    // The item that differed at the last Changed: as the tries before held it, and as the try.
    struct Change {
        Item before;
        Item now;
    };
    const Change& changed() const { return m_changed; }

private:
    QList<Item> m_items;
    Change m_changed;
};

}  // namespace zeq
