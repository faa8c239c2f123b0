/*
 * Collects named texts in memory and writes them as an .xlsx file through libxlsxwriter. addSheet
 * settles the final sheet name at once, so save can use the stored names as they are and writes
 * the sheets in the order they were added. save builds the book in a scratch folder and touches
 * the target only after the library has closed the book without error.
 */
#include "app/reports/CalDataWorkbook.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>

#include "common/VbError.h"

namespace zeq {

namespace {

// Excel reserves "History" and compares sheet names without regard to case, so both tests ignore
// case.
bool takenName(const QString& name, const QStringList& taken) {
    return taken.contains(name, Qt::CaseInsensitive) ||
           name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0;
}

QString cleaned(const QString& name) {
    QString clean;
    for (const QChar ch : name) {
        const bool bad =
            QStringLiteral(":\\/?*[]").contains(ch) || ch.category() == QChar::Other_Control;
        clean.append(bad ? u'_' : ch);
    }
    while (clean.startsWith(u'\'')) clean.remove(0, 1);
    // Cutting comes between the two apostrophe loops: leading ones do not use up the length, and
    // one that the cut leaves at the end is still removed. A name of apostrophes alone becomes
    // empty, and validSheetName then uses "Sheet".
    clean.truncate(CalDataWorkbook::MaxSheetName);
    while (clean.endsWith(u'\'')) clean.chop(1);
    return clean;
}

// A cell's text as a number when it is written as one, so the sheet can reckon with it.
std::optional<double> number(const QString& cell) {
    bool ok = false;
    const double value = cell.toDouble(&ok);
    return ok && !cell.trimmed().isEmpty() && cell.trimmed() == cell ? std::optional(value)
                                                                     : std::nullopt;
}

VbError failed(const QString& path, const QString& why) {
    return VbError::service(QStringLiteral("%1 cannot be written: %2").arg(path, why));
}

}  // namespace

void CalDataWorkbook::addSheet(const QString& name, const QString& text) {
    // The names already added are passed as taken, so adding "A" twice gives "A" and "A (2)".
    m_sheets.append({validSheetName(name, sheetNames()), text});
}

QStringList CalDataWorkbook::sheetNames() const {
    QStringList names;
    for (const Sheet& sheet : m_sheets) names << sheet.name;
    return names;
}

QString CalDataWorkbook::validSheetName(const QString& name, const QStringList& taken) {
    const QString base = cleaned(name);
    QString candidate = base.isEmpty() ? QStringLiteral("Sheet") : base;
    for (int n = 2; takenName(candidate, taken); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        // The base is shortened to make room for the suffix: " (2)" has 4 characters and leaves 27
        // of the 31, " (10)" leaves 26. Each n gives a new suffix, so the loop ends once a free
        // name is found.
        candidate = (base.isEmpty() ? QStringLiteral("Sheet") : base)
                        .left(MaxSheetName - int(suffix.size())) +
                    suffix;
    }
    return candidate;
}

void CalDataWorkbook::save(const QString& path) const {
    // The library writes its own file; it goes beside the target and replaces it only whole.
    QTemporaryDir scratch(QFileInfo(path).absolutePath() + QStringLiteral("/.xlsx-XXXXXX"));
    if (!scratch.isValid()) throw failed(path, scratch.errorString());
    const QByteArray written = QFile::encodeName(scratch.filePath(QStringLiteral("book.xlsx")));
    lxw_workbook* book = workbook_new(written.constData());
    if (!book) throw failed(path, QStringLiteral("the workbook could not be started"));
    for (const Sheet& sheet : m_sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(book, sheet.name.toUtf8().constData());
        if (!ws) {
            // Closing also frees the book, so it has to happen before the exception leaves the
            // function.
            workbook_close(book);
            throw failed(path, QStringLiteral("the sheet name %1 is refused").arg(sheet.name));
        }
        QStringList lines = sheet.text.split(QStringLiteral("\r\n"));
        if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
        for (qsizetype r = 0; r < lines.size(); ++r) {
            const QStringList cells = lines[r].split(u'\t');
            for (qsizetype c = 0; c < cells.size(); ++c) {
                // An empty cell is left unwritten but still counts as a column: "1", TAB, TAB, "3"
                // fills A and C.
                if (cells[c].isEmpty()) continue;
                const auto row = lxw_row_t(r);
                const auto col = lxw_col_t(c);
                if (const auto value = number(cells[c]))
                    worksheet_write_number(ws, row, col, *value, nullptr);
                else
                    worksheet_write_string(ws, row, col, cells[c].toUtf8().constData(), nullptr);
            }
        }
    }
    // The library writes the file only here, so errors in writing show up in this result. The book
    // is freed either way and must not be used afterwards.
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) throw failed(path, QString::fromUtf8(lxw_strerror(closed)));
    // QFile::rename does not overwrite, so an existing target has to go first. The result is not
    // checked, since the target may not exist, and one that could not be removed makes the rename
    // fail.
    QFile::remove(path);
    if (!QFile::rename(QFile::decodeName(written), path))
        throw failed(path, QStringLiteral("the file could not be put in place"));
}

}  // namespace zeq
