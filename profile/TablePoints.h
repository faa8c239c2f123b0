#pragma once

#include <cstdint>

#include "profile/PointTable.h"
#include "profile/XYPoint.h"

namespace zeq {

// The point members every table class offers alike over its main point table; each class adds
// its own device, document, database and fingerprint forms.
class TablePoints {
public:
    void Add(double X, double Y) { m_points.Add(X, Y); }
    XYPoint Item(int16_t vntIndexKey) const { return m_points.Item(vntIndexKey); }
    int32_t Count() const { return m_points.Count(); }
    int16_t Index() const { return m_points.Index(); }
    void setIndex(int16_t index) { m_points.setIndex(index); }
    void Clear() { m_points.Clear(); }

protected:
    explicit TablePoints(int16_t capacity = PointTable::DefaultCapacity) : m_points(capacity) {}

    PointTable m_points;
};

}  // namespace zeq
