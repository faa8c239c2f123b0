/*
 * Builds what the report tests start from and the probes they check results with. One half
 * supplies the list texts, a profile loaded from a fixture and a workbook made from the template
 * in the source tree's data folder. The other half reads back a cell's text, a range's fill or a
 * tool's output. A profile that does not load comes back as null and a failed tool as empty text,
 * so the calling test has to check for both.
 */
#include "tests/app/reports/ReportFixtures.h"

#include <QProcess>

#include "app/reports/CellText.h"
#include "app/reports/modReport.h"
#include "tests/support/TestPaths.h"

namespace zeq::test {

ReportLists editorLists() {
    const QStringList units{"GPM",
                            "LPM",
                            "CFM",
                            "Cubic Meter / Min",
                            "CC/Min",
                            "PPH",
                            "PPM",
                            "Kg/Min",
                            "Kg/Hr",
                            "Celsius",
                            "Fahrenheit",
                            "Frequency Sum",
                            "Quadrature",
                            "Pressure",
                            "Pressure Differential",
                            "PPS"};
    return ReportLists{
        {"Turbine (Liquid)", "Turbine (Gas)", "Laminar", "Vortex Shedder (Analog, Gas)",
         "Thermal Mass", "Turbine (Liquid - Auto Viscosity)", "QLX"},
        units,
        units,
        {"PSIA", "PSIG"}};
}

std::unique_ptr<Profile> loadProfile(const QString& fixture) {
    auto profile = std::make_unique<Profile>();
    if (!profile->LoadProfileFromXMLFile(fixturePath(fixture))) return nullptr;
    return profile;
}

QString shippedDataFolder() {
    return QStringLiteral(ZEQ_SOURCE_DIR "/data");
}

ReportWorkbook shippedWorkbook() {
    return ReportWorkbook::Add(shippedDataFolder() + QLatin1Char('/') +
                               modReport::TemplateFileName);
}

QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // waitForFinished also gives false when the program could not be started, so a missing tool, a
    // run of over 60 seconds and a non-zero exit code all end in the same empty text.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString cellText(const ReportSheet& sheet, const QString& a1) {
    // a1 must be an address that parses, such as B127, since the result is dereferenced at once.
    return CellText::display(sheet.value(*CellAddress::parse(a1)), QStringLiteral("General"));
}

bool isGrey(const ReportSheet& sheet, const QString& range) {
    const CellRange r = *CellRange::parse(range);
    // Both corners belong to the range, so A10:C34 means 25 rows of 3 columns.
    for (int32_t row = r.first.row; row <= r.last.row; ++row)
        for (int32_t c = r.first.column; c <= r.last.column; ++c)
            if (sheet.format({row, c}).interiorColorIndex != CellFormat::Grey) return false;
    return true;
}

}  // namespace zeq::test
