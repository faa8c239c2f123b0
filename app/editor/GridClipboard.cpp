/*
 * Turns table grids into TAB and CR LF text and such text back into grid rows. Copying reads the
 * grids cell by cell through rowLine; pasting splits the text into lines and passes the cells
 * through numberLine before the target grid's rows are touched, so a raise leaves that grid as it
 * was. isSteamGrid decides whether the header row and number column are left out or expected.
 * Copying and pasting all grids share one entry list and one block shape, so BuildGridString,
 * AllGridsText and the line indexes in pasteBlock must change together.
 */
#include "app/editor/GridClipboard.h"

#include <QStringList>
#include <QWidget>

#include "app/base/NumberEntry.h"
#include "app/editor/modGridRoutines.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "widgets/FlexGrid.h"

namespace zeq {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QChar kTab = u'\t';

// The cells of columns `from` to the last of one row, TAB-joined, CR LF-ended.
QString rowLine(const FlexGrid& grid, int32_t row, int32_t from) {
    QStringList cells;
    for (int32_t c = from; c < grid.Cols(); ++c) cells << grid.TextMatrix(row, c);
    return cells.join(kTab) + kCrLf;
}

// The text's lines without one final CR LF; none for empty text.
QStringList linesOf(QString text) {
    // Only one line end comes off, so a blank last row still counts: "5", CR LF, CR LF gives the
    // lines "5" and "". Splitting empty text would yield one empty line and so paste a blank row,
    // hence the early return.
    if (text.endsWith(kCrLf)) text.chop(kCrLf.size());
    if (text.isEmpty()) return {};
    return text.split(kCrLf);
}

// Repeats because one pass can leave a new match: a TAB and two blanks become a TAB and one blank,
// then the TAB alone. `with` must not contain `pattern`, or the loop never ends.
void replaceAll(QString& text, const QString& pattern, const QString& with) {
    while (text.contains(pattern)) text.replace(pattern, with);
}

// Member 2 of "grdAnalogCal" is the widget "grdAnalogCal_2"; member 0 uses the bare name.
QString objectNameOf(const GridClipboard::Entry& entry) {
    const QString name = QString::fromLatin1(entry.name);
    return entry.member == 0 ? name : name + u'_' + QString::number(entry.member);
}

// A pasted line's cells as the grid keeps numbers, from column `first` of grid row `row` on:
// "12,5" as "12.5", a blank cell as it is. A cell that is not one number raises, naming it, so
// a paste changes nothing unless every cell of it can be kept; cells beyond the grid's columns
// are the grid's to drop.
QString numberLine(const FlexGrid& grid, const QString& line, int32_t row, int32_t first) {
    QStringList cells = line.split(kTab);
    for (qsizetype j = 0; j < cells.size() && first + j < grid.Cols(); ++j) {
        if (cells[j].trimmed().isEmpty()) continue;
        const std::optional<QString> kept = cCrypto::DecimalText(cells[j]);
        // The accepted text must also convert to a finite double; `row` serves only to name the
        // cell in the message.
        if (!kept || !ValueText::tryFiniteDouble(*kept))
            throw VbError::service(cCrypto::NotOneNumber(
                modGridRoutines::CellName(grid, row, first + int32_t(j)), cells[j]));
        cells[j] = *kept;
    }
    return cells.join(kTab);
}

}  // namespace

const QList<GridClipboard::Entry>& GridClipboard::Grids() {
    static const QList<Entry> grids = {
        {"grdAnalogCalTest", 1}, {"grdAnalogCalTest", 2}, {"grdAnalogCalTest", 3},
        {"grdAnalogCalTest", 4}, {"grdPCBOsc", 0},        {"grdViscCoEff", 0},
        {"grdCompCon", 0},       {"grdDensity", 0},       {"grdVisc", 0},
        {"grdPressCoeff", 0},    {"grdVor", 0},           {"grdAnalogOut", 1},
        {"grdFreqOut", 1},       {"grdFreqOut", 2},       {"grdAnalogOut", 2},
        {"grdAnalogOut", 3},     {"grdAnalogOut", 4},     {"grdAnalogCal", 1},
        {"grdAnalogCal", 2},     {"grdAnalogCal", 3},     {"grdAnalogCal", 4},
        {"grdAnalogIn", 1},      {"grdAnalogIn", 2},      {"grdAnalogIn", 3},
        {"grdLin", 0},           {"grdFreqVer", 0},       {"grdPressDiff", 0},
        {"grdPress", 0},         {"grdPCBTemp", 0},       {"grdTemp", 0},
    };
    return grids;
}

FlexGrid* GridClipboard::find(const QWidget& editor, const Entry& entry) {
    return editor.findChild<FlexGrid*>(objectNameOf(entry));
}

FlexGrid* GridClipboard::tableGrid(const QWidget& editor, const QWidget* control) {
    if (!control) return nullptr;
    // The match is by widget identity, so a FlexGrid that is not in the list gives null too.
    for (const Entry& entry : Grids())
        if (FlexGrid* grid = find(editor, entry); grid && grid == control) return grid;
    return nullptr;
}

bool GridClipboard::isSteamGrid(const FlexGrid& grid) {
    return grid.objectName() == QStringLiteral("grdVor");
}

QString GridClipboard::GridText(const FlexGrid& grid) {
    const bool whole = isSteamGrid(grid);
    QString text;
    for (int32_t r = whole ? 0 : 1; r < grid.Rows(); ++r) text += rowLine(grid, r, whole ? 0 : 1);
    return text;
}

QString GridClipboard::BuildGridString(const FlexGrid* grid, const QString& title) {
    if (!grid) return {};
    QString text = kCrLf + title + kCrLf;
    // Row 0 is the header, so it is written first and falls under the same stop rule as the data
    // rows.
    for (int32_t r = 0; r < grid->Rows() && !grid->TextMatrix(r, 1).isEmpty(); ++r)
        text += rowLine(*grid, r, 0);
    return text;
}

QString GridClipboard::AllGridsText(const QWidget& editor, const QString& when) {
    QString text = QStringLiteral("Copied on ") + when + kCrLf;
    for (const Entry& entry : Grids()) {
        // A grid that stands alone is titled with 1, for example "grdVisc", TAB, "1"; blockTarget
        // accepts that because member 0 matches whatever number the title carries.
        const QString title = QString::fromLatin1(entry.name) + kTab +
                              QString::number(entry.member == 0 ? 1 : entry.member);
        // This CR LF, the one ending the row before and the one opening the block make three in a
        // row. PasteAllGrids splits at the first two, and the third becomes the empty line ahead
        // of the title.
        text += kCrLf + BuildGridString(find(editor, entry), title);
    }
    return text;
}

void GridClipboard::PasteGrid(FlexGrid& grid, const QString& text) {
    QStringList lines = linesOf(text);
    const bool steam = isSteamGrid(grid);
    for (qsizetype i = 0; i < lines.size(); ++i)
        lines[i] = numberLine(grid, lines[i], int32_t(steam ? i : i + 1), steam ? 0 : 1);
    if (steam) {
        grid.setRows(0);
        for (const QString& line : lines) grid.AddItem(line);
        return;
    }
    // Row 0, the header, survives while the data rows go; empty text therefore leaves the header
    // alone.
    grid.setRows(1);
    for (qsizetype i = 0; i < lines.size(); ++i)
        grid.AddItem(QString::number(i + 1) + kTab + lines[i]);
}

void GridClipboard::ClearGrid(FlexGrid& grid) {
    if (isSteamGrid(grid)) {
        for (int32_t r = 0; r < grid.Rows(); ++r)
            for (int32_t c = 0; c < grid.Cols(); ++c) grid.setTextMatrix(r, c, QString());
        return;
    }
    // Shrinking to the header first discards the old data; going straight to 2 rows would keep the
    // first data row's text.
    grid.setRows(1);
    grid.setRows(2);
}

QString GridClipboard::Fold(QString text) {
    // The order lets one run of the three suffice: blanks after TABs go first, then blanks leading
    // a line, which may bare a TAB for the last step. A line of only blanks and TABs ends up empty
    // and so can separate blocks.
    replaceAll(text, QStringLiteral("\t "), QStringLiteral("\t"));
    replaceAll(text, QStringLiteral("\r\n "), kCrLf);
    replaceAll(text, QStringLiteral("\r\n\t"), kCrLf);
    return text;
}

void GridClipboard::PasteAllGrids(QWidget& editor, const QString& text) {
    for (const QString& block : Fold(text).split(kCrLf + kCrLf)) {
        const QStringList lines = linesOf(block);
        // A block needs the empty line, the title, the header and at least one row. This also
        // passes over the "Copied on" line, which forms a block of its own.
        if (lines.size() < 4) continue;
        if (FlexGrid* grid = blockTarget(editor, lines[1])) pasteBlock(*grid, lines);
    }
}

FlexGrid* GridClipboard::blockTarget(QWidget& editor, const QString& title) {
    const QStringList fields = title.split(kTab);
    const QString& name = fields[0];
    // A title without a number gets member 0, which only the grids that stand alone can match.
    const int16_t member = fields.size() > 1 ? ValueText::toInt16(fields[1]) : int16_t(0);
    bool known = false;
    for (const Entry& entry : Grids()) {
        if (QString::fromLatin1(entry.name) != name) continue;
        known = true;
        if (entry.member == 0 || entry.member == member) return find(editor, entry);
    }
    if (!known)
        throw VbError(730, QStringLiteral("Control '") + name + QStringLiteral("' not found"));
    // A listed name with an unlisted member, such as "grdAnalogIn" with 4, ends here and its block
    // is skipped without an error.
    return nullptr;
}

void GridClipboard::pasteBlock(FlexGrid& grid, const QStringList& lines) {
    // A block's rows carry their number first; the steam-density grid's hold data only.
    const bool numbered = !isSteamGrid(grid);
    QStringList rows;
    // Index 3 is the first row after the empty line, the title and the header; the text's header
    // is not read. The rows end at the first line holding nothing but TABs and blanks.
    for (qsizetype i = 3; i < lines.size(); ++i) {
        if (QString(lines[i]).remove(kTab).trimmed().isEmpty()) break;
        const int32_t row = int32_t(rows.size() + 1);
        // indexOf gives -1 without a TAB, so `data` is 0 then. For "3", TAB, "12,5" it is 2: the
        // number and its TAB are kept as they are, and only "12,5" is converted, to "12.5".
        const qsizetype data = numbered ? lines[i].indexOf(kTab) + 1 : 0;
        if (numbered && data == 0) {
            rows << lines[i];  // the number alone
            continue;
        }
        rows << lines[i].left(data) + numberLine(grid, lines[i].mid(data), row, numbered ? 1 : 0);
    }
    grid.setRows(1);
    for (const QString& row : rows) grid.AddItem(row);
    grid.Refresh();
}

}  // namespace zeq
