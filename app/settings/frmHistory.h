#pragma once

#include <QString>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/base/WindowHost.h"
#include "app/settings/HistoryQuery.h"
#include "app/settings/RemoteExchange.h"
#include "app/settings/modRemote.h"

namespace Ui {
class frmHistory;
}

namespace zeq {


// "Summary Report": the profiles of the history database, one row per profile and meter, with
// the ticked columns, the options dialog's filters and the remembered order; its buttons load,
// import, export, delete, retrieve and store profiles. A new window serves every use.
class frmHistory : public QWidget {
    Q_OBJECT
public:
    // What the window needs of the rest of the program.
    struct Host {
        std::function<QString()> databaseLocation;  // the editor's database setting
        // The editor's LoadProfile (kind 4: by profile id from the history database).
        std::function<bool(int32_t kind, const QString& source)> loadProfile;
        // Asked before a load replaces the editor's profile: false keeps the window and the
        // editor as they are.
        std::function<bool()> confirmReplaceProfile;
    };

    frmHistory(WindowHost window, Host host, QWidget* parent = nullptr);
    ~frmHistory() override;

    // Filters, set by the creator before the window is shown.
    QString DateStart;
    QString DateEnd;
    QString CriteriaType;
    QString CriteriaData;
    // The time-out of a whole request to the remote store.
    std::chrono::milliseconds remoteTimeout = RemoteExchange::DefaultTimeout;

    void cmdRefresh_Click();
    void cmdLoad_Click();
    void cmdImport_Click();
    void cmdExport_Click();
    void cmdDelete_Click();
    void cmdRetrieve_Click();
    void cmdStore_Click();
    void grdSummary_HeaderDblClick(int column);
    // Wide enough for the grid's columns and high enough for its rows, with the buttons and
    // every entry of the column list below.
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Load();
    // Where the panel of the Refresh button and the column list starts, beside the buttons.
    int panelLeft() const;
    // Where the column list starts in its panel, beside the Refresh button.
    int listLeft() const;
    // The height of the buttons and the whole column list below the grid, at this width.
    int bandHeight(int width) const;
    void RegLoad();
    void RegSave();
    void loadFields(const HistoryQuery::Statement& statement);
    void fillGrid(const QStringList& fields, const QList<QStringList>& rows);
    void sortGrid(int keyColumn, bool ascending);
    // The selected row's profile id text; empty when the header row is current.
    QString selectedId() const;
    bool loginChecked();
    void takeTicks();
    void report(const QString& where, const std::exception& e);
    // The remote store at the settings' address, reporting through this window's host.
    modRemote remoteStore() const;

    std::unique_ptr<Ui::frmHistory> ui;
    WindowHost m_window;
    Host m_host;
    HistoryQuery m_query;
    // The ticks of the statement the grid shows, for the header's column mapping.
    HistoryQuery m_shown;
    bool m_loaded = false;
};

}  // namespace zeq
