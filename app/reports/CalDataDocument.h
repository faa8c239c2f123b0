#pragma once

#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QPageSize>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

#include "profile/udtCalDataTable.h"

namespace zeq {

// The calibration-record report as a document made from its template, our own XML file:
//
//   <CalDataTemplate version='1'>
//     <PageSetup margins='left top right bottom'/>     in points
//     <Body><![CDATA[ HTML ]]></Body>                  the pages' text
//     <Footer><![CDATA[ HTML ]]></Footer>              drawn at the foot of every page
//   </CalDataTemplate>
//
// A named place is written [[Name]] in the body or the footer; filling it replaces what it
// holds and the place then encloses the new text, so it can be filled again.
class CalDataDocument {
public:
    // A missing, unreadable or malformed template is refused (VbError::service) with a
    // description that names the file and the fault.
    static CalDataDocument fromTemplate(const QString& path);

    // Puts the text at the named place (CR LF as a line break). A name the template does not
    // hold raises the word processor's "The requested member of the collection does not exist."
    void SetBookmarkText(const QString& name, const QString& text);
    // The text the named place holds now.
    QString bookmarkText(const QString& name) const;

    // Replaces the place "DataTable" with a table of table.Rows + 1 rows and one column per
    // visible one, filled from `text` (one cell per CR LF-ended line, row by row, headers
    // first): centred, every second row from the first data row shaded, size 10, right-aligned
    // 20 points from the cell's right edge; the header row bold and centred. No visible column
    // raises "Value out of range" and leaves the place empty.
    void InsertDataTable(const udtCalDataTable& table, int32_t columns, const QString& text);

    // The whole text of the pages and of the footer, for the tests of the filling.
    QString bodyText() const { return m_body->toPlainText(); }
    QString footerText() const { return m_footer->toPlainText(); }

    // Writes the PDF whole or not at all; returns the number of pages. Raises
    // (VbError::service) with "PDF <path>: <why>" when it cannot be written (a named pipe or a
    // device in its place included), leaving what stands at `path` as it was.
    int32_t writePdf(const QString& path, const QPageSize& pageSize) const;

private:
    CalDataDocument();
    void findPlaces(QTextDocument& document);
    QTextCursor& place(const QString& name);

    std::unique_ptr<QTextDocument> m_body;
    std::unique_ptr<QTextDocument> m_footer;
    QMarginsF m_margins{54, 54, 54, 54};
    QHash<QString, QTextCursor> m_places;
};

}  // namespace zeq
