#pragma once

#include <QString>
#include <QStringList>

namespace zeq {

// The console reply headers: as registered, joined as ",h1,h2,", and the header being reported.
struct udtCommandDict {
    QStringList arList;
    QString sList;
    QString Current;
};

}  // namespace zeq
