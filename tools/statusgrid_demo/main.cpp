// Shows a status grid with sample items: values in several number formats, units, counts and
// one hidden row. --screenshot FILE saves the window as an image and quits.
#include <QApplication>
#include <QCommandLineParser>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

#include "statusgrid/tviStatora.h"

namespace {

// One row of the grid. The value and the counts are texts, passed to the grid as they stand
// together with the number format.
struct SampleItem {
    const char* name;
    int16_t format;
    const char* value;
    const char* eu;
    const char* counts;
};

// The position here is the item's index in the grid. The hidden item has to stay last, because
// main hides the row at the last index.
constexpr SampleItem kSamples[] = {
    {"Flow Rate", 2, "125.4567", "GPM", "41235"},
    {"Total", 0, "1234567.8", "GAL", "88210"},
    {"Frequency Out 1", 3, "512.25", "Hz", "512"},
    {"Frequency Out 2", 3, "511.9", "Hz", "511"},
    {"Temperature", 1, "68.04", "degF", "2048"},
    {"Pressure", 2, "-0.5", "PSIG", "12"},
    {"Viscosity", -1, "0.0000123456789", "cSt", ""},
    {"Roshko", -1, "-1.234567e-12", "", ""},
    {"Strouhal", -1, "123.456", "", ""},
    {"Hidden item", 2, "1", "", ""},
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save the window to <file> and quit."),
                                        QStringLiteral("file"));
    parser.addOption(screenshot);
    parser.process(app);

    zeq::tviStatora grid;
    grid.setWindowTitle(QStringLiteral("Status grid"));
    QStringList names;
    for (const SampleItem& sample : kSamples) names << QString::fromLatin1(sample.name);
    // The names go in before the loop, which asks the grid for its bound.
    grid.setItemList(names);
    // Count() is used as the index of the last item, not as the number of items: for these ten
    // samples the loop needs it to be 9, to stay inside kSamples.
    for (int16_t i = 0; i <= grid.Count(); ++i) {
        const SampleItem& sample = kSamples[i];
        grid.setItemFormat(i, sample.format);
        grid.setItemValue(i, QString::fromLatin1(sample.value));
        grid.setItemEU(i, QString::fromLatin1(sample.eu));
        grid.setItemCounts(i, QString::fromLatin1(sample.counts));
    }
    grid.setRowIsHidden(grid.Count(), true);
    grid.resize(420, 240);
    grid.show();

    if (!parser.isSet(screenshot)) return app.exec();
    const QString file = parser.value(screenshot);
    // The timer fires only once app.exec() below runs, which gives the window 200 ms to be laid
    // out and painted. The lambda refers to locals of main, which outlive that loop.
    QTimer::singleShot(200, &app, [&] {
        const bool saved = grid.grab().save(file);
        if (!saved) std::fprintf(stderr, "Cannot save %s\n", qPrintable(file));
        app.exit(saved ? 0 : 1);
    });
    return app.exec();
}
