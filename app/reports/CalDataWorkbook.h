#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zeq {

// The spreadsheet the calibration records are exported to: one sheet per record, its text
// spread from the top-left cell, one row per line and one column per TAB-separated cell, as a
// pasted text would spread. Written as an .xlsx file.
class CalDataWorkbook {
public:
    // A spreadsheet allows no more than this in a sheet name.
    static constexpr int MaxSheetName = 31;

    // A sheet named after a list entry; the name is made valid and unique when it is added.
    void addSheet(const QString& name, const QString& text);
    QStringList sheetNames() const;

    // Writes the workbook to `path`; raises (VbError::service) with the reason when it cannot.
    void save(const QString& path) const;

    // `name` as a valid sheet name: no : \ / ? * [ ], no apostrophe at either end, at most
    // MaxSheetName characters, not "History"; unique among `taken` without regard to case.
    static QString validSheetName(const QString& name, const QStringList& taken);

private:
    struct Sheet {
        QString name;
        QString text;
    };
    QList<Sheet> m_sheets;
};

}  // namespace zeq
