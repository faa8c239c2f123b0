#pragma once

#include <QString>

namespace zeq {

// The read-only folder of the files shipped with the program (default.tvp, basefluids.xml,
// command sets, report templates, equation lists): "data" beside the program when it exists (the
// build tree keeps a copy there), else the installed one, share/zeq/data of the prefix whose
// bin/ holds the program.
class DataFolder {
public:
    static QString path();                              // for the running program
    static QString path(const QString& programFolder);  // for a program in programFolder
};

}  // namespace zeq
