/*
 * Shows the stored profiles in a grid and acts on the selected ones: load, export, delete, or
 * exchange with the remote store. A refresh copies the check boxes into m_query, builds a
 * statement from it, reads the records and fills the grid, keeping a copy of the query as m_shown.
 * The first show loads the settings and runs the first query; closing saves them. The row actions
 * read the profile id from column 0, so a query must put it there. The size hint and the resize
 * code share the same geometry helpers and have to agree.
 */
#include "app/settings/frmHistory.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QListWidget>
#include <QScrollBar>
#include <QSqlQuery>
#include <algorithm>

#include "app/base/FilePickers.h"
#include "app/base/ProgramState.h"
#include "app/base/WaitCursor.h"
#include "app/base/modCommonRoutines.h"
#include "app/services/MessageStyle.h"
#include "app/services/Services.h"
#include "app/settings/HistoryDeletion.h"
#include "app/settings/HistoryRecords.h"
#include "app/settings/HistorySettings.h"
#include "app/settings/modRemote.h"
#include "common/AnsiFile.h"
#include "common/SettingsStore.h"
#include "common/SqlConnection.h"
#include "common/SqlSteps.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "profile/HistorySchema.h"
#include "profile/Profile.h"
#include "ui_frmHistory.h"
#include "widgets/FlexGrid.h"
#include "widgets/ScreenPlacement.h"

namespace zeq {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kGapPixels = 5;

// The list's cell: its widest offered entry, check box included, and an entry's height.
QSize entryCell(const QListWidget& list) {
    QSize cell(0, 0);
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    for (int i = 0; i < list.count(); ++i) {
        // Hidden entries take up no cell, so a long caption among them must not widen it.
        if (list.item(i)->isHidden()) continue;
        const QSize entry = list.itemDelegate()->sizeHint(option, list.model()->index(i, 0));
        cell = cell.expandedTo(entry);
    }
    // The view leaves its spacing on both sides of an entry, so it counts twice in each direction.
    return cell + QSize(2 * list.spacing(), 2 * list.spacing());
}

// The height that shows every offered entry at `width`, in as many columns as fit.
int listHeight(const QListWidget& list, int width) {
    const QSize cell = entryCell(list);
    int entries = 0;
    for (int i = 0; i < list.count(); ++i) entries += list.item(i)->isHidden() ? 0 : 1;
    const int inside = width - 2 * list.frameWidth();
    // A list with nothing offered can have a cell width of 0, and a narrow window can hold less
    // than one cell. Both count as one column, which also keeps the next division from dividing by
    // zero.
    const int columns = std::max(1, cell.width() > 0 ? inside / cell.width() : 1);
    // Rounds up: 10 entries in 3 columns make (10 + 2) / 3 = 4 rows.
    const int rows = (entries + columns - 1) / columns;
    // The view starts a new column for an entry that would end on its last pixel row.
    return rows * cell.height() + 1 + 2 * list.frameWidth();
}

// The blanks make the column wider, as the grid sizes it by its header. A timestamp header comes
// to 4 + 9 + 4 + 22 = 39 characters, a Guid header to 53, or 68 as the last column. Code that
// compares a header with a field name has to trim it first.
QString headerText(const QString& field, bool last) {
    QString text = QStringLiteral("    ") + field + QStringLiteral("    ");
    if (field == QStringLiteral("timestamp")) text += QString(22, u' ');
    if (field == QStringLiteral("Guid")) text += QString(last ? 56 : 41, u' ');
    return text;
}

// The grid's generic order: cells that both read as numbers compare as numbers, others as text
// (a serial number such as "3E450" is no number a double holds).
bool genericLess(const QString& a, const QString& b) {
    // Read as numbers, "9" comes before "10"; compared as text, "10" would come first.
    const auto x = modCommonRoutines::NumericValue(a);
    const auto y = modCommonRoutines::NumericValue(b);
    if (x && y) return *x < *y;
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

}  // namespace

frmHistory::frmHistory(WindowHost window, Host host, QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::frmHistory>()),
      m_window(std::move(window)),
      m_host(std::move(host)) {
    ui->setupUi(this);
    ui->grdSummary->setFixedCols(0);
    // Entries that are not offered are hidden rather than left out, so item i of the list stays
    // entry i of HistoryQuery and of its ticked array. RegLoad and takeTicks rely on that.
    for (const HistoryQuery::Entry& e : HistoryQuery::entries()) {
        auto* item = new QListWidgetItem(e.caption, ui->lstFields);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setHidden(!e.offered());
    }
    // Every column offered shows, entries running down and on into the next column.
    QListWidget& list = *ui->lstFields;
    list.setFlow(QListView::TopToBottom);
    list.setWrapping(true);
    list.setResizeMode(QListView::Adjust);
    // The list is laid out to hold every entry: a scroll bar would only take their room.
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(ui->cmdRefresh, &QPushButton::clicked, this, &frmHistory::cmdRefresh_Click);
    connect(ui->cmdLoad, &QPushButton::clicked, this, &frmHistory::cmdLoad_Click);
    connect(ui->cmdImport, &QPushButton::clicked, this, &frmHistory::cmdImport_Click);
    connect(ui->cmdExport, &QPushButton::clicked, this, &frmHistory::cmdExport_Click);
    connect(ui->cmdDelete, &QPushButton::clicked, this, &frmHistory::cmdDelete_Click);
    connect(ui->cmdRetrieve, &QPushButton::clicked, this, &frmHistory::cmdRetrieve_Click);
    connect(ui->cmdStore, &QPushButton::clicked, this, &frmHistory::cmdStore_Click);
    connect(ui->grdSummary->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            &frmHistory::grdSummary_HeaderDblClick);
    // Double-clicking a cell loads the profile; the cell's row and column are dropped, and
    // cmdLoad_Click asks the grid for its current row.
    connect(ui->grdSummary, &QTableWidget::cellDoubleClicked, this, &frmHistory::cmdLoad_Click);
}

frmHistory::~frmHistory() = default;

void frmHistory::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again. Without this flag a later show would
    // reload the settings over the user's ticks and move the window.
    if (m_loaded) return;
    m_loaded = true;
    Form_Load();
    // Only the first query tells how wide the columns are, so the window places itself then.
    if (parentWidget()) ScreenPlacement::openInside(*this, *parentWidget());
}

QSize frmHistory::sizeHint() const {
    // Every column whole and every row, with the buttons and the column list below.
    const FlexGrid& grid = *ui->grdSummary;
    // The row header takes width only while it is shown.
    int columns = grid.verticalHeader()->isHidden() ? 0 : grid.verticalHeader()->width();
    for (int c = 0; c < grid.columnCount(); ++c) columns += grid.columnWidth(c);
    const int margins = 2 * grid.frameWidth();
    // Room for both scroll bars is included whether or not they are needed, so that one appearing
    // covers no cell.
    const int gridWidth = columns + margins + grid.verticalScrollBar()->sizeHint().width();
    const int gridHeight = grid.horizontalHeader()->sizeHint().height() +
                           grid.verticalHeader()->length() + margins +
                           grid.horizontalScrollBar()->sizeHint().height();
    // The list at least one column of entries wide.
    const int bandWidth = panelLeft() + listLeft() + entryCell(*ui->lstFields).width() +
                          2 * ui->lstFields->frameWidth() + grid.x();
    const int width = std::max(gridWidth + 2 * grid.x(), bandWidth);
    return {width, grid.y() + gridHeight + kGapPixels + bandHeight(width) + grid.y()};
}

// right() is the last pixel inside the rectangle, hence the 1: buttons at x 10 and 80 wide end at
// 89, and the panel starts at 95.
int frmHistory::panelLeft() const {
    return ui->bxControls->geometry().right() + 1 + kGapPixels;
}

// Relative to the panel, not to the window: the list begins one gap to the right of the Refresh
// button.
int frmHistory::listLeft() const {
    return ui->cmdRefresh->width() + kGapPixels;
}

// The list width computed here must equal the one resizeEvent gives the list, or the number of
// columns, and with it the height, would be wrong. The tallest of the buttons, the Refresh button
// and the list decides.
int frmHistory::bandHeight(int width) const {
    const int listWidth = width - ui->grdSummary->x() - panelLeft() - listLeft();
    return std::max({ui->bxControls->height(), ui->cmdRefresh->height(),
                     listHeight(*ui->lstFields, listWidth)});
}

// cmdLoad_Click ends with close(), so loading a profile saves the settings here too.
void frmHistory::closeEvent(QCloseEvent* event) {
    RegSave();
    QWidget::closeEvent(event);
}

// The dates and criteria must be set before the window is first shown, since they are copied into
// the query only here. RegLoad has to come before the refresh, which reads the ticks back from the
// check boxes and would otherwise find them all clear.
void frmHistory::Form_Load() {
    m_query.DateStart = DateStart;
    m_query.DateEnd = DateEnd;
    m_query.CriteriaType = CriteriaType;
    m_query.CriteriaData = CriteriaData;
    RegLoad();
    cmdRefresh_Click();
}

void frmHistory::RegLoad() {
    HistorySettings::RegLoad(SettingsStore(), m_window.state.sRegBase, m_query);
    for (int i = 0; i < HistoryQuery::kEntries; ++i)
        ui->lstFields->item(i)->setCheckState(m_query.ticked[size_t(i)] ? Qt::Checked
                                                                        : Qt::Unchecked);
}

// The ticks are taken from the list first, so changes made since the last refresh are saved as
// well.
void frmHistory::RegSave() {
    takeTicks();
    SettingsStore store;
    HistorySettings::RegSave(store, m_window.state.sRegBase, m_query);
}

void frmHistory::takeTicks() {
    for (int i = 0; i < HistoryQuery::kEntries; ++i)
        m_query.ticked[size_t(i)] = ui->lstFields->item(i)->checkState() == Qt::Checked;
}

void frmHistory::report(const QString& where, const std::exception& e) {
    m_window.state.LogError(QStringLiteral("Error in frmHistory:") + where + kCrLf + errorDescription(e));
}

// A failing query is logged and goes no further, so the buttons that end with a refresh need no
// handling of their own for it.
void frmHistory::cmdRefresh_Click() {
    takeTicks();
    try {
        loadFields(m_query.buildQuery());
    } catch (const std::exception& e) {
        report(QStringLiteral("loadFields"), e);
    }
}

// The records are read before anything changes: if that throws, the grid and m_shown both keep the
// previous result and still match. m_shown is a copy because m_query can move on while the grid
// still shows the old columns.
void frmHistory::loadFields(const HistoryQuery::Statement& statement) {
    const HistoryRecords records = HistoryRecords::read(m_host.databaseLocation(), statement);
    m_shown = m_query;
    fillGrid(records.fields, records.rows);
}

void frmHistory::fillGrid(const QStringList& fields, const QList<QStringList>& rows) {
    FlexGrid& grid = *ui->grdSummary;
    grid.setUpdatesEnabled(false);
    // Drops the old records and leaves only the header row, before the columns change.
    grid.setRows(1);
    QStringList headers;
    for (qsizetype i = 0; i < fields.size(); ++i)
        headers << headerText(fields[i], i == fields.size() - 1);
    grid.setFormatString(headers.join(u'|'));
    // The rows must be in place before the columns are widened, as their texts set the width.
    grid.AddRows(rows);
    // A header sized for its field name would cut longer values (company names).
    grid.widenColumnsToText();
    grid.setUpdatesEnabled(true);
}

// Sorts the rows already shown, without a new query. Columns are looked up in m_shown, the query
// the grid was filled from; a column that belongs to no entry is ignored.
void frmHistory::grdSummary_HeaderDblClick(int column) {
    FlexGrid& grid = *ui->grdSummary;
    const int entry = m_shown.entryOfGridColumn(column);
    if (entry < 0) return;
    const bool isDate = grid.TextMatrix(0, column).trimmed() == QStringLiteral("timestamp");
    // Timestamps are not compared as text: their column sorts by the ids in column 0 instead.
    const int key = isDate ? 0 : column;
    // Only a second double-click on the same entry turns the direction round. After a descending
    // sort by one entry, choosing another sorts that one descending too. The comparison needs the
    // old iSortBy, so the new one is stored last.
    if (entry == m_query.iSortBy) m_query.bSortAscending = !m_query.bSortAscending;
    sortGrid(key, m_query.bSortAscending);
    m_query.iSortBy = int16_t(entry);
}

// Copies the cell texts out, sorts the copies and writes them back. Row 0 is the header and stays
// where it is, so record r of the copy belongs in grid row r + 1.
void frmHistory::sortGrid(int keyColumn, bool ascending) {
    FlexGrid& grid = *ui->grdSummary;
    QList<QStringList> rows;
    for (int32_t r = 1; r < grid.Rows(); ++r) {
        QStringList row;
        for (int32_t c = 0; c < grid.Cols(); ++c) row << grid.TextMatrix(r, c);
        rows << row;
    }
    // Descending order swaps the two operands instead of reversing the result, so rows with equal
    // keys keep their present order in both directions.
    std::stable_sort(rows.begin(), rows.end(), [&](const QStringList& a, const QStringList& b) {
        return ascending ? genericLess(a[keyColumn], b[keyColumn])
                         : genericLess(b[keyColumn], a[keyColumn]);
    });
    for (qsizetype r = 0; r < rows.size(); ++r)
        for (qsizetype c = 0; c < rows[r].size(); ++c)
            grid.setTextMatrix(int32_t(r + 1), int32_t(c), rows[r][c]);
}

// Row 0 is the header, so it and anything below count as no selection and give an empty text,
// which the callers test for.
QString frmHistory::selectedId() const {
    const FlexGrid& grid = *ui->grdSummary;
    return grid.Row() <= 0 ? QString() : grid.TextMatrix(grid.Row(), 0);
}

bool frmHistory::loginChecked() {
    if (m_window.state.bLoggedIn) return true;
    m_window.services.dialogs.MsgBox(QStringLiteral("Please Login First"), MessageStyle::vbInformation,
                              QString());
    return false;
}

void frmHistory::cmdLoad_Click() {
    const QString id = selectedId();
    // With no row selected the user is not asked about replacing the profile.
    if (id.isEmpty() || !m_host.confirmReplaceProfile()) return;
    m_host.loadProfile(4, id);
    close();
}

// Reads the file into a temporary Profile and saves that to the history database; the profile open
// in the program is not touched here. An empty path ends the import without a message.
void frmHistory::cmdImport_Click() {
    const QString path = modCommonRoutines::GetProfileFileName(m_window.services.fileDialog,
                                                               QStringLiteral("Load Profile"));
    if (path.isEmpty()) return;
    Profile profile;
    if (!profile.LoadProfileFromXMLFile(path, false)) {
        m_window.services.dialogs.MsgBox(QStringLiteral("Unable to load profile from the file: ") + path,
                                  MessageStyle::vbExclamation, QString());
        return;
    }
    if (profile.SaveProfileToDb(m_host.databaseLocation()))
        m_window.statusLine(QStringLiteral("Imported profile: ") + path);
    else
        m_window.services.dialogs.MsgBox(QStringLiteral("Unable to save profile to the database."),
                                  MessageStyle::vbExclamation, QString());
}

// Writes the profile as the database holds it, not as the grid shows it: the row supplies only the
// id.
void frmHistory::cmdExport_Click() {
    const QString id = selectedId();
    if (id.isEmpty()) return;
    const QString path = modCommonRoutines::GetProfileFileName(m_window.services.fileDialog,
                                                               QStringLiteral("Export Profile As"));
    if (path.isEmpty()) return;
    Profile profile;
    if (!profile.LoadProfileFromDb_ID(m_host.databaseLocation(), ValueText::toInt32(id))) {
        m_window.services.dialogs.MsgBox(QStringLiteral("Unable to load profile from the database."),
                                  MessageStyle::vbExclamation, QString());
        return;
    }
    QString error;
    // Characters the code page lacks are to be written as numeric references, which an XML reader
    // turns back into the characters.
    if (!AnsiFile::write(path, profile.ProfileToXml(), Cp1252::Unmappable::NumericReference,
                         &error)) {
        m_window.services.dialogs.MsgBox(
            QStringLiteral("Unable to write the file: ") + path + kCrLf + error,
            MessageStyle::vbExclamation, QString());
        return;
    }
    m_window.statusLine(QStringLiteral("Exported profile: ") + path);
}

void frmHistory::cmdDelete_Click() {
    FlexGrid& grid = *ui->grdSummary;
    if (grid.Row() <= 0) return;
    try {
        // A selection can be made in either direction: from row 7 up to row 4 gives 4 to 7. The
        // lower bound of 1 keeps the header out when the selection reaches row 0.
        const int32_t first = std::max(1, std::min(grid.Row(), grid.RowSel()));
        const int32_t last = std::max(grid.Row(), grid.RowSel());
        QList<qint64> ids;
        for (int32_t r = first; r <= last; ++r) {
            const qint64 id = qint64(ValueText::toDouble(grid.TextMatrix(r, 0)));
            // A profile shown in several rows counts once, so ids 12, 12 and 13 are announced as 2
            // stored profiles.
            if (!ids.contains(id)) ids << id;
        }
        // The history is the backup of every state a device was in: nothing goes unasked.
        const QString what = ids.size() == 1 ? QStringLiteral("1 stored profile")
                                             : QStringLiteral("%1 stored profiles").arg(ids.size());
        // The second button, No, is the default, so pressing Enter by habit deletes nothing. Any
        // answer but Yes leaves without a refresh.
        if (m_window.services.dialogs.MsgBox(
                QStringLiteral("Delete %1 from the history? This cannot be undone.").arg(what),
                MessageStyle::vbYesNo + MessageStyle::vbQuestion + MessageStyle::vbDefaultButton2,
                QString()) != MessageStyle::vbYes)
            return;
        HistoryDeletion::deleteProfiles(m_host.databaseLocation(), ids);
    } catch (const std::exception& e) {
        report(QStringLiteral("cmdDelete_Click"), e);
    }
    // Runs after a failure as well, so the grid shows what the database holds now.
    cmdRefresh_Click();
}

// Fetches the profiles of one serial number: the one of the selected profile, looked up in the
// database because the grid need not show that column, or one the user types in when no row is
// selected.
void frmHistory::cmdRetrieve_Click() {
    if (!loginChecked()) return;
    QString serial;
    const QString id = selectedId();
    const QString location = m_host.databaseLocation();
    // The wait cursor lasts until the function returns, so it covers the final refresh too.
    const WaitCursor hourglass;
    try {
        if (!id.isEmpty()) {
            if (location.isEmpty())
                throw VbError::service(QStringLiteral("Empty database location"));
            QString error;
            const auto connection = HistorySchema::open(location, &error);
            if (!connection) throw VbError::service(error);
            // Declared after the connection and so destroyed before it, as Qt requires of a query.
            // Both are gone before the remote exchange begins.
            QSqlQuery query(connection->db());
            SqlSteps::prepare(query,
                              QStringLiteral("SELECT ZEQSerialNumber FROM profile WHERE id = ?"));
            query.addBindValue(qint64(ValueText::toDouble(id)));
            SqlSteps::exec(query);
            if (!query.next())
                throw VbError::service(QStringLiteral("Profile %1 is not in the database").arg(id));
            serial = query.value(0).toString();
        } else {
            // A cancelled box and an empty entry both give an empty text, and end the command
            // without an error or a refresh.
            serial = m_window.services.dialogs
                         .InputBox(QStringLiteral("ZEQ Serial Number to Retrieve:"),
                                   QStringLiteral("Retrieve Profiles"), QString())
                         .value_or(QString());
            if (serial.isEmpty()) return;
        }
        remoteStore().retrieveProfiles(serial, location);
    } catch (const std::exception& e) {
        report(QStringLiteral("cmdRetrieve_click"), e);
    }
    cmdRefresh_Click();
}

// Sends only the profile of the current row, even when several rows are selected. Without a
// selection it ends before the login is checked, so no message appears.
void frmHistory::cmdStore_Click() {
    const QString id = selectedId();
    if (id.isEmpty() || !loginChecked()) return;
    const WaitCursor hourglass;
    remoteStore().SendProfiles(id, m_host.databaseLocation());
}

// Built anew for each command, so the address is read from the settings every time and a change
// there takes effect with the next command.
modRemote frmHistory::remoteStore() const {
    modRemote remote(m_window.state, m_window.services.dialogs,
                     {m_window.logError(), m_window.statusLine});
    remote.setAddress(modRemote::storeAddress(SettingsStore(), m_window.state.sRegBase));
    remote.setTimeout(remoteTimeout);
    return remote;
}

void frmHistory::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The grid takes what the buttons and the whole column list below it leave.
    FlexGrid& grid = *ui->grdSummary;
    const int margin = grid.x();
    // The entries' size follows the face the style gives the list once shown.
    ui->lstFields->setGridSize(entryCell(*ui->lstFields));
    // The band is measured first, as its height depends on the window's width and decides what is
    // left for the grid.
    const int band = bandHeight(width());
    // With a height of 600, a margin of 10 and a band of 150, top is 440; a grid starting at 30 is
    // then 440 - 5 - 30 = 405 high. In a window too low for both, the band stops at the grid's top
    // edge and the grid shrinks to nothing.
    const int top = std::max(grid.y(), height() - margin - band);
    grid.resize(std::max(0, width() - 2 * margin), std::max(0, top - kGapPixels - grid.y()));
    ui->bxControls->move(ui->bxControls->x(), top);
    ui->bxList->setGeometry(panelLeft(), top, std::max(0, width() - margin - panelLeft()), band);
    // Placed in the panel's own coordinates, so the panel must get its new width first.
    ui->lstFields->setGeometry(listLeft(), 0, std::max(0, ui->bxList->width() - listLeft()), band);
}

}  // namespace zeq
