#include "app/settings/frmHistory.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QSqlQuery>
#include <algorithm>

#include "app/base/FilePickers.h"
#include "app/base/ProgramState.h"
#include "app/base/WaitCursor.h"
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
#include "widgets/Twips.h"

namespace zeq {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int32_t kGridMarginTwips = 200;

QString headerText(const QString& field, bool last) {
    QString text = QStringLiteral("    ") + field + QStringLiteral("    ");
    if (field == QStringLiteral("timestamp")) text += QString(22, u' ');
    if (field == QStringLiteral("Guid")) text += QString(last ? 56 : 41, u' ');
    return text;
}

// The grid's generic order: cells that both read as numbers compare as numbers, others as text.
bool genericLess(const QString& a, const QString& b) {
    const auto x = ValueText::tryDouble(a);
    const auto y = ValueText::tryDouble(b);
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
    for (const HistoryQuery::Entry& e : HistoryQuery::entries()) {
        auto* item = new QListWidgetItem(e.caption, ui->lstFields);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setHidden(!e.offered());
    }
    connect(ui->cmdRefresh, &QPushButton::clicked, this, &frmHistory::cmdRefresh_Click);
    connect(ui->cmdLoad, &QPushButton::clicked, this, &frmHistory::cmdLoad_Click);
    connect(ui->cmdImport, &QPushButton::clicked, this, &frmHistory::cmdImport_Click);
    connect(ui->cmdExport, &QPushButton::clicked, this, &frmHistory::cmdExport_Click);
    connect(ui->cmdDelete, &QPushButton::clicked, this, &frmHistory::cmdDelete_Click);
    connect(ui->cmdRetrieve, &QPushButton::clicked, this, &frmHistory::cmdRetrieve_Click);
    connect(ui->cmdStore, &QPushButton::clicked, this, &frmHistory::cmdStore_Click);
    connect(ui->grdSummary->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            &frmHistory::grdSummary_HeaderDblClick);
    connect(ui->grdSummary, &QTableWidget::cellDoubleClicked, this, &frmHistory::cmdLoad_Click);
}

frmHistory::~frmHistory() = default;

void frmHistory::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_loaded) return;
    m_loaded = true;
    Form_Load();
    // Only the first query tells how wide the columns are, so the window places itself then.
    if (parentWidget()) ScreenPlacement::openInside(*this, *parentWidget());
}

QSize frmHistory::sizeHint() const {
    // Every column whole, with the margin the resize rule leaves beside the grid.
    const FlexGrid& grid = *ui->grdSummary;
    int columns = grid.verticalHeader()->isHidden() ? 0 : grid.verticalHeader()->width();
    for (int c = 0; c < grid.columnCount(); ++c) columns += grid.columnWidth(c);
    const int gridWidth =
        columns + 2 * grid.frameWidth() + grid.verticalScrollBar()->sizeHint().width();
    return {gridWidth + Twips::toPixelsX(*this, kGridMarginTwips), height()};
}

void frmHistory::closeEvent(QCloseEvent* event) {
    RegSave();
    QWidget::closeEvent(event);
}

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

void frmHistory::cmdRefresh_Click() {
    takeTicks();
    try {
        loadFields(m_query.buildQuery());
    } catch (const std::exception& e) {
        report(QStringLiteral("loadFields"), e);
    }
}

void frmHistory::loadFields(const HistoryQuery::Statement& statement) {
    const HistoryRecords records = HistoryRecords::read(m_host.databaseLocation(), statement);
    m_shown = m_query;
    fillGrid(records.fields, records.rows);
}

void frmHistory::fillGrid(const QStringList& fields, const QList<QStringList>& rows) {
    FlexGrid& grid = *ui->grdSummary;
    grid.setUpdatesEnabled(false);
    grid.setRows(1);
    QStringList headers;
    for (qsizetype i = 0; i < fields.size(); ++i)
        headers << headerText(fields[i], i == fields.size() - 1);
    grid.setFormatString(headers.join(u'|'));
    grid.AddRows(rows);
    // A header sized for its field name would cut longer values (company names).
    grid.widenColumnsToText();
    grid.setUpdatesEnabled(true);
}

void frmHistory::grdSummary_HeaderDblClick(int column) {
    FlexGrid& grid = *ui->grdSummary;
    const int entry = m_shown.entryOfGridColumn(column);
    if (entry < 0) return;
    const bool isDate = grid.TextMatrix(0, column).trimmed() == QStringLiteral("timestamp");
    const int key = isDate ? 0 : column;
    if (entry == m_query.iSortBy) m_query.bSortAscending = !m_query.bSortAscending;
    sortGrid(key, m_query.bSortAscending);
    m_query.iSortBy = int16_t(entry);
}

void frmHistory::sortGrid(int keyColumn, bool ascending) {
    FlexGrid& grid = *ui->grdSummary;
    QList<QStringList> rows;
    for (int32_t r = 1; r < grid.Rows(); ++r) {
        QStringList row;
        for (int32_t c = 0; c < grid.Cols(); ++c) row << grid.TextMatrix(r, c);
        rows << row;
    }
    std::stable_sort(rows.begin(), rows.end(), [&](const QStringList& a, const QStringList& b) {
        return ascending ? genericLess(a[keyColumn], b[keyColumn])
                         : genericLess(b[keyColumn], a[keyColumn]);
    });
    for (qsizetype r = 0; r < rows.size(); ++r)
        for (qsizetype c = 0; c < rows[r].size(); ++c)
            grid.setTextMatrix(int32_t(r + 1), int32_t(c), rows[r][c]);
}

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
    if (id.isEmpty() || !m_host.confirmReplaceProfile()) return;
    m_host.loadProfile(4, id);
    close();
}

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
        const int32_t first = std::max(1, std::min(grid.Row(), grid.RowSel()));
        const int32_t last = std::max(grid.Row(), grid.RowSel());
        QList<qint64> ids;
        for (int32_t r = first; r <= last; ++r) {
            const qint64 id = qint64(ValueText::toDouble(grid.TextMatrix(r, 0)));
            if (!ids.contains(id)) ids << id;
        }
        HistoryDeletion::deleteProfiles(m_host.databaseLocation(), ids);
    } catch (const std::exception& e) {
        report(QStringLiteral("cmdDelete_Click"), e);
    }
    cmdRefresh_Click();
}

void frmHistory::cmdRetrieve_Click() {
    if (!loginChecked()) return;
    QString serial;
    const QString id = selectedId();
    const QString location = m_host.databaseLocation();
    const WaitCursor hourglass;
    try {
        if (!id.isEmpty()) {
            if (location.isEmpty())
                throw VbError::service(QStringLiteral("Empty database location"));
            QString error;
            const auto connection = HistorySchema::open(location, &error);
            if (!connection) throw VbError::service(error);
            QSqlQuery query(connection->db());
            SqlSteps::prepare(query,
                              QStringLiteral("SELECT ZEQSerialNumber FROM profile WHERE id = ?"));
            query.addBindValue(qint64(ValueText::toDouble(id)));
            SqlSteps::exec(query);
            if (!query.next())
                throw VbError::service(QStringLiteral("Profile %1 is not in the database").arg(id));
            serial = query.value(0).toString();
        } else {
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

void frmHistory::cmdStore_Click() {
    const QString id = selectedId();
    if (id.isEmpty() || !loginChecked()) return;
    const WaitCursor hourglass;
    remoteStore().SendProfiles(id, m_host.databaseLocation());
}

modRemote frmHistory::remoteStore() const {
    modRemote remote(m_window.state, m_window.services.dialogs,
                     {m_window.logError(), m_window.statusLine});
    remote.setAddress(modRemote::storeAddress(SettingsStore(), m_window.state.sRegBase));
    remote.setTimeout(remoteTimeout);
    return remote;
}

void frmHistory::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int32_t h = frameGeometry().height() * 15;
    const int32_t w = frameGeometry().width() * 15;
    if (h - 2285 > 0) {
        ui->grdSummary->setHeight(h - 2285);
        ui->bxControls->move(ui->bxControls->x(), Twips::toPixelsY(*this, h - 2185));
        ui->bxList->move(ui->bxList->x(), Twips::toPixelsY(*this, h - 2185));
    }
    if (w - kGridMarginTwips > 0) {
        ui->grdSummary->setWidth(w - kGridMarginTwips);
        ui->bxList->move(Twips::toPixelsX(*this, w - 4220), ui->bxList->y());
    }
}

}  // namespace zeq
