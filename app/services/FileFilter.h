#pragma once

#include <QString>
#include <QStringList>

// The original's file filters, "Description|pattern;pattern|Description|pattern...", in the
// form the Qt file dialog takes: one "Description (pattern pattern)" per pair.
namespace zeq::FileFilter {

// A description that already ends with its patterns in brackets stays as it is; any other gets
// them appended, so the dialog always filters by the pattern half. A last description without
// its pattern is dropped.
QStringList ToNameFilters(const QString& filter);

// The name filter `filterIndex` (1-based) picks; the first for an index outside the list.
QString Selected(const QStringList& nameFilters, int filterIndex);

}  // namespace zeq::FileFilter
