#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "app/reports/ReportLists.h"
#include "app/reports/ReportSheet.h"
#include "app/reports/ReportWorkbook.h"
#include "profile/Profile.h"

namespace zeq::test {

// The editor's lists as the editor fills them.
ReportLists editorLists();
// A fixture profile (tests/fixtures/...), loaded through the profile document.
std::unique_ptr<Profile> loadProfile(const QString& fixture);
// A workbook from the shipped report template.
ReportWorkbook shippedWorkbook();
QString shippedDataFolder();

// What a cell shows, as text: a text as it is, numbers as value texts, "" for an empty cell.
QString cellText(const ReportSheet& sheet, const QString& a1);
// The standard output of a command-line tool (pdftotext, unzip...); empty when it fails.
QString runTool(const QString& program, const QStringList& arguments);
// True when every cell of the range is greyed.
bool isGrey(const ReportSheet& sheet, const QString& range);

}  // namespace zeq::test
