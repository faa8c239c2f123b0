#pragma once

#include <QList>
#include <QMainWindow>
#include <memory>

#include "app/console/CommandBuilder.h"
#include "app/console/CommandRowWidgets.h"
#include "app/console/CommandSetEdits.h"
#include "app/console/CommandSetFile.h"
#include "app/console/CommandSetReader.h"
#include "app/console/ConsoleHost.h"
#include "app/console/ReplyDecoder.h"
#include "app/console/udtCmdSet.h"

class QAction;
class QLabel;

namespace Ui {
class frmCommand;
}

namespace zeq {

// The "Commands" window: pick a command set and a command, fill its rows, send the built text
// through the link, and read the device's replies decoded in the grid. The main window keeps
// the object; closing hides it, and showing it again loads it anew from the command-set file.
class frmCommand : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int MaxGridRows = 100;

    explicit frmCommand(ConsoleHost host, QWidget* parent = nullptr);
    ~frmCommand() override;

    // Clears the rows, reads the command-set file, rebuilds the set menu, selects the first set.
    void RefreshGui();
    // A console line from the link (its CommandReceived event).
    void ReceiveResponse(QString sCommand, QString sMessage);
    // "Commands" and the main window's caption without the product word, so the port and the
    // profile named are those shown now.
    void showCaption(const QString& mainCaption);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Load();
    void Form_Resize();
    void clearFields();
    void loadCommandSets();
    void refreshCmbSets();
    void mnuSet_Click(int i);
    void cmbCommandSet_Click();
    void refreshList();
    void lstCommands_Click();
    void showElement(const udtCmdField& element, bool field);
    void cmdSendCommand_Click();
    void cmdPasteLast_Click();
    void cmdClearGrid_Click();
    void grdCmd_Scroll();
    void mnuSaveSet_Click();
    void mnuDeleteSet_Click();
    void mnuCopySet_Click();
    void mnuDeleteCmd_Click();
    void mnuCopyCommand_Click();
    void addReplyRow(const QString& row);
    int topRow() const;
    void setTopRow(int row);
    bool rowIsVisible(int row) const;
    void connectRows();
    // What the row boxes and the send box take, typed or pasted: what a command can send.
    void guardRows();

    std::unique_ptr<Ui::frmCommand> ui;
    ConsoleHost m_host;
    modCommonRoutines::ErrorReport m_logError;
    CommandSetFile m_file;
    CommandSetReader m_reader;
    CommandSetEdits m_edits;
    ReplyDecoder m_decoder;
    CommandRowWidgets m_rows;
    CommandBuilder m_builder;
    QList<QLabel*> lblSfx;
    QList<QLabel*> lblField;
    QList<QAction*> mnuSet;  // item 0 is "BlankSet"
    bool m_loaded = false;
    bool m_ownScroll = false;

    QList<udtCmdSet> cmdSets;
    int16_t iSetIndex = 0;
    udtCmdSet currentSet;
    int16_t iCmdIndex = -1;
    QString sLastSentCmd;
    bool bAutoScroll = true;
};

}  // namespace zeq
