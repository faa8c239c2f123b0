/*
 * Runs the command console window: pick a set, pick a command, fill in its elements, send it, and
 * read decoded replies in a grid. Data flows from the file through m_reader into cmdSets;
 * currentSet is a working copy of the chosen set, and m_builder.currentCmd a working copy of the
 * chosen command, written back to currentSet when another command is chosen or the set is saved.
 * Choosing a set leads through cmbCommandSet_Click and refreshList to lstCommands_Click, which
 * fills the rows. iSetIndex and iCmdIndex tell which entries the copies belong to, so they must
 * change together with them.
 */
#include "app/console/frmCommand.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScrollBar>

#include "app/base/EntryGuard.h"
#include "app/base/LoginTimer.h"
#include "app/base/ProgramState.h"
#include "app/base/WaitCursor.h"
#include "app/base/modCommonRoutines.h"
#include "app/console/ConsoleTrap.h"
#include "app/services/Services.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "link/TVcomm.h"
#include "ui_frmCommand.h"
#include "widgets/Twips.h"

namespace zeq {

namespace {

QString spaces(const QString& text, int width) {
    return text.leftJustified(width, u' ');
}

template <typename Widget>
QList<Widget*> members(QWidget& form, const QString& name) {
    QList<Widget*> list;
    for (int k = 0; k < CommandRows::RowCount; ++k) {
        // Entry k is the widget named name_k, so index and row number agree; findChild gives null
        // for a name the form does not have.
        list.append(form.findChild<Widget*>(name + u'_' + QString::number(k)));
    }
    return list;
}

}  // namespace

frmCommand::frmCommand(ConsoleHost host, QWidget* parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::frmCommand>()),
      m_host(std::move(host)),
      m_logError(m_host.window.logError()),
      m_file(m_host.shippedFolder, m_host.customFolder, m_host.window.services.dialogs),
      m_reader(m_logError),
      m_edits(m_file, m_logError),
      m_decoder(m_logError),
      m_builder(m_rows, m_logError) {
    ui->setupUi(this);
    // setupUi has to come first, because findChild can only find the widgets it makes. The lists
    // must be full before connectRows and guardRows use them.
    m_rows.txtSfx = members<QLineEdit>(*this, QStringLiteral("txtSfx"));
    m_rows.cmbsfx = members<QComboBox>(*this, QStringLiteral("cmbsfx"));
    m_rows.txtField = members<QLineEdit>(*this, QStringLiteral("txtField"));
    m_rows.cmbField = members<QComboBox>(*this, QStringLiteral("cmbField"));
    m_rows.txtSend = ui->txtSend;
    lblSfx = members<QLabel>(*this, QStringLiteral("lblSfx"));
    lblField = members<QLabel>(*this, QStringLiteral("lblField"));
    // The labels show the command set's names as they stand, never as markup.
    for (QLabel* label : lblSfx + lblField + QList<QLabel*>{ui->lblLastCommand})
        label->setTextFormat(Qt::PlainText);
    // Index 0 holds the form's own entry; refreshCmbSets adds the sets after it, so the menu entry
    // of cmdSets[i] is mnuSet[i + 1].
    mnuSet.append(ui->mnuSet_0);
    // The lower bounds in Form_Resize rest on this minimum: 8055 - 150 = 7905 and 7935 - 4830 =
    // 3105. The menu bar is added because Form_Resize measures the central widget, which does not
    // include it.
    setMinimumSize(Twips::toPixelsX(*this, 8055),
                   Twips::toPixelsY(*this, 7935) + menuBar()->sizeHint().height());

    ui->grdCmd->setFormatString(spaces(QStringLiteral("Command"), 27) + u'|' +
                                spaces(QStringLiteral("Message"), 32) + u'|' + spaces({}, 55) +
                                u'|' + spaces({}, 55) + u'|' + spaces({}, 45) + u'|' +
                                spaces({}, 45) + u'|' + spaces({}, 45));
    connectRows();
    guardRows();
    connect(ui->lstCommands, &QListWidget::currentRowChanged, this,
            [this] { lstCommands_Click(); });
    connect(ui->cmdSendCommand, &QPushButton::clicked, this, [this] { cmdSendCommand_Click(); });
    connect(ui->cmdPasteLast, &QPushButton::clicked, this, [this] { cmdPasteLast_Click(); });
    connect(ui->cmdClearGrid, &QPushButton::clicked, this, [this] { cmdClearGrid_Click(); });
    connect(ui->grdCmd, &FlexGrid::Scroll, this, [this] { grdCmd_Scroll(); });
    connect(ui->mnuSaveSet, &QAction::triggered, this, [this] { mnuSaveSet_Click(); });
    connect(ui->mnuDeleteSet, &QAction::triggered, this, [this] { mnuDeleteSet_Click(); });
    connect(ui->mnuCopySet, &QAction::triggered, this, [this] { mnuCopySet_Click(); });
    connect(ui->mnuDeleteCmd, &QAction::triggered, this, [this] { mnuDeleteCmd_Click(); });
    connect(ui->mnuCopyCommand, &QAction::triggered, this, [this] { mnuCopyCommand_Click(); });
}

frmCommand::~frmCommand() = default;

void frmCommand::connectRows() {
    for (int k = 0; k < CommandRows::RowCount; ++k) {
        const auto row = int16_t(k);
        connect(m_rows.txtSfx[k], &QLineEdit::textChanged, this,
                [this, row] { m_builder.txtSfx_Change(row); });
        connect(m_rows.txtField[k], &QLineEdit::textChanged, this,
                [this, row] { m_builder.txtField_Change(row); });
        connect(m_rows.cmbsfx[k], &QComboBox::currentIndexChanged, this,
                [this, row] { m_builder.cmbsfx_Change(row); });
        connect(m_rows.cmbsfx[k], &QComboBox::editTextChanged, this,
                [this, row] { m_builder.cmbsfx_Change(row); });
        connect(m_rows.cmbField[k], &QComboBox::currentIndexChanged, this,
                [this, row] { m_builder.cmbField_Change(row); });
        connect(m_rows.cmbField[k], &QComboBox::editTextChanged, this,
                [this, row] { m_builder.cmbField_Change(row); });
    }
}

void frmCommand::guardRows() {
    DialogService& dialogs = m_host.window.services.dialogs;
    // The rows are named by their captions, the element each row shows.
    const auto named = [](const QLabel* label) { return [label] { return label->text(); }; };
    for (int k = 0; k < CommandRows::RowCount; ++k) {
        EntryGuard::commandText(*m_rows.txtSfx[k], dialogs, named(lblSfx[k]));
        // lineEdit() is null for a combo box that is not editable, so these must stay editable in
        // the form.
        EntryGuard::commandText(*m_rows.cmbsfx[k]->lineEdit(), dialogs, named(lblSfx[k]));
        EntryGuard::commandText(*m_rows.txtField[k], dialogs, named(lblField[k]));
        EntryGuard::commandText(*m_rows.cmbField[k]->lineEdit(), dialogs, named(lblField[k]));
    }
    EntryGuard::commandText(*ui->txtSend, dialogs, [] { return QStringLiteral("The command"); });
}

void frmCommand::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_loaded) Form_Load();
}

void frmCommand::closeEvent(QCloseEvent* event) {
    m_loaded = false;  // shown again, it loads anew
    // The close is turned into a hide, so the window object and its connections live on.
    hide();
    event->ignore();
}

void frmCommand::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frmCommand::Form_Load() {
    m_loaded = true;
    bAutoScroll = true;
    ui->grdCmd->setRows(1);
    RefreshGui();
    showCaption(m_host.mainCaption ? m_host.mainCaption() : QString());
}

void frmCommand::showCaption(const QString& mainCaption) {
    // The first three characters of the main caption are replaced: "Abc 12" becomes "Commands 12",
    // and an empty caption gives just "Commands".
    setWindowTitle(QStringLiteral("Commands") + mainCaption.mid(3));
}

void frmCommand::Form_Resize() {
    if (isMinimized()) return;
    ConsoleTrap::run(m_logError, QStringLiteral("Form_Resize"), [&] {
        const QWidget& c = *centralWidget();
        const int32_t width = Twips::fromPixelsX(c, c.width());
        const int32_t height = Twips::fromPixelsY(c, c.height());
        // The lower frame fills the window below the upper one, which keeps its place.
        const int32_t fraWidth = std::max(width - 150, 7905);
        const int32_t fraHeight = std::max(height - 4830, 3105);
        ui->FraResponse->resize(Twips::toPixelsX(c, fraWidth), Twips::toPixelsY(c, fraHeight));
        const int32_t gridWidth = fraWidth - 210;
        const int32_t gridHeight = fraHeight - 1230;
        ui->grdCmd->setWidth(gridWidth);
        ui->grdCmd->setHeight(gridHeight);
        const int clearLeft = Twips::toPixelsX(c, gridWidth - 105);
        const int clearTop = Twips::toPixelsY(c, gridHeight + 405);
        ui->cmdClearGrid->move(clearLeft, clearTop);
        ui->lblLastCommand->move(ui->lblLastCommand->x(), clearTop + Twips::toPixelsY(c, 150));
        ui->txtReceive->setGeometry(ui->txtReceive->x(), clearTop + Twips::toPixelsY(c, 360),
                                    Twips::toPixelsX(c, gridWidth - 60), ui->txtReceive->height());
    });
}

void frmCommand::RefreshGui() {
    clearFields();
    loadCommandSets();
    refreshCmbSets();
}

void frmCommand::clearFields() {
    for (int k = 0; k < CommandRows::RowCount; ++k) {
        // showElement only adds items, so the lists of the last command have to go first. Hiding
        // everything lets it show just the rows the new command uses.
        m_rows.cmbField[k]->clear();
        m_rows.cmbsfx[k]->clear();
        for (QWidget* w : std::initializer_list<QWidget*>{m_rows.txtField[k], lblField[k],
                                                          lblSfx[k], m_rows.txtSfx[k],
                                                          m_rows.cmbField[k], m_rows.cmbsfx[k]}) {
            w->hide();
        }
    }
}

void frmCommand::loadCommandSets() {
    const auto document = m_file.getCmdSetFile();
    // When the chosen file does not load, the sets read before stay in use.
    if (document) cmdSets = m_reader.readSets(*document);
}

void frmCommand::refreshCmbSets() {
    ConsoleTrap::run(m_logError, QStringLiteral("refreshCmbSets"), [&] {
        mnuSet[0]->setVisible(true);
        while (mnuSet.size() > 1) delete mnuSet.takeLast();
        {
            const QSignalBlocker blocker(ui->cmbCommandSet);
            ui->cmbCommandSet->clear();
        }
        // Send needs a set: there is no end-of-text to append without one.
        ui->cmdSendCommand->setEnabled(!cmdSets.isEmpty());
        if (cmdSets.isEmpty()) return;
        for (qsizetype i = 0; i < cmdSets.size(); ++i) {
            QAction* item = ui->mnuCommandSet->addAction(
                modCommonRoutines::CaptionText(cmdSets[i].displayName));
            item->setObjectName(QStringLiteral("mnuSet_") + QString::number(i + 1));
            item->setCheckable(true);
            connect(item, &QAction::triggered, this, [this, i] { mnuSet_Click(int(i) + 1); });
            mnuSet.append(item);
            const QSignalBlocker blocker(ui->cmbCommandSet);
            ui->cmbCommandSet->addItem(cmdSets[i].displayName);
        }
        mnuSet[0]->setVisible(false);
        // The old index may lie beyond the new list, and cmbCommandSet_Click uses it to find the
        // entry to uncheck; 0 is valid, as there is at least one set here.
        iSetIndex = 0;
        mnuSet_Click(1);
    });
}

void frmCommand::mnuSet_Click(int i) {
    ui->cmbCommandSet->setCurrentIndex(i - 1);
    cmbCommandSet_Click();
}

void frmCommand::cmbCommandSet_Click() {
    ConsoleTrap::run(m_logError, QStringLiteral("cmbCommandSet_Click"), [&] {
        // Clicking a checkable action flips its tick, so the ticks are set here to match the
        // choice: the old entry is cleared first, then the new one set, which also puts the tick
        // back when both are the same.
        if (iSetIndex + 1 < mnuSet.size()) mnuSet[iSetIndex + 1]->setChecked(false);
        iSetIndex = int16_t(ui->cmbCommandSet->currentIndex());
        if (iSetIndex < 0 || iSetIndex >= cmdSets.size()) return;
        currentSet = cmdSets[iSetIndex];
        ui->fraCommand->setTitle(modCommonRoutines::CaptionText(currentSet.displayName));
        mnuSet[iSetIndex + 1]->setChecked(true);
        QStringList headers;
        for (const udtCmdResponse& response : currentSet.responses) headers << response.header;
        m_host.comm.CommandHeader_Set(headers);
        refreshList();
    });
}

void frmCommand::refreshList() {
    {
        // clear() drops the current row and would call lstCommands_Click, which writes
        // m_builder.currentCmd into currentSet at the old iCmdIndex, by now perhaps a command of
        // another set.
        const QSignalBlocker blocker(ui->lstCommands);
        ui->lstCommands->clear();
        if (iSetIndex < 0) return;
        iCmdIndex = -1;
        if (currentSet.commands.isEmpty()) return;
        for (const udtCmd& command : currentSet.commands) {
            ui->lstCommands->addItem(command.displayName);
        }
        iCmdIndex = 0;
        // lstCommands_Click first stores m_builder.currentCmd at iCmdIndex. Loading command 0 into
        // it beforehand makes that write put back the same command, not one from the previous set.
        m_builder.currentCmd = currentSet.commands[0];
        ui->lstCommands->setCurrentRow(0);
    }
    lstCommands_Click();
}

void frmCommand::lstCommands_Click() {
    // Filling the rows fires the change signals wired in connectRows, so bBuilding stays on until
    // they are filled. The trap returns after a failure too, so the lines that undo these two
    // settings still run.
    m_builder.bBuilding = true;
    ui->fraCommand->setEnabled(false);
    const bool shown = ConsoleTrap::run(m_logError, QStringLiteral("lstCommands_Click"), [&] {
        const WaitCursor wait;
        clearFields();
        if (iCmdIndex >= 0 && iCmdIndex < currentSet.commands.size()) {
            // Keeps what was entered for the command being left, before iCmdIndex moves on.
            currentSet.commands[iCmdIndex] = m_builder.currentCmd;
        }
        iCmdIndex = int16_t(ui->lstCommands->currentRow());
        if (iCmdIndex < 0) return;
        m_builder.currentCmd = currentSet.commands[iCmdIndex];
        m_builder.bHasChecksum = m_builder.currentCmd.hasChecksum;
        // A copy, so the loops work from fixed values even if a change handler touches
        // m_builder.currentCmd.
        const udtCmd command = m_builder.currentCmd;
        for (qsizetype k = 0; k < command.fields.size() && k < CommandRows::RowCount; ++k) {
            lblField[k]->setText(command.fields[k].displayName);
            lblField[k]->show();
            showElement(command.fields[k], true);
        }
        for (qsizetype k = 0; k < command.headerSuffix.size() && k < CommandRows::RowCount; ++k) {
            lblSfx[k]->setText(command.headerSuffix[k].displayName);
            lblSfx[k]->show();
            showElement(command.headerSuffix[k], false);
        }
    });
    ui->fraCommand->setEnabled(true);
    m_builder.bBuilding = false;
    if (!shown || iCmdIndex < 0) return;
    m_builder.CreateCommand();
    if (m_builder.bHasChecksum) {
        // calcChecksum runs after a first build of the command, and a second build follows to take
        // in its result.
        m_builder.calcChecksum();
        m_builder.CreateCommand();
    }
    if (isVisible()) ui->lstCommands->setFocus();
}

// An element in the row of its position: a list in the combo box, a text in the text box.
void frmCommand::showElement(const udtCmdField& element, bool field) {
    const QString routine = QString::fromLatin1(field ? "refreshField" : "refreshSfx") +
                            QString::fromLatin1(element.isList ? "Cmb" : "Txt");
    // Each element is trapped on its own, so a bad one does not keep the others from showing. The
    // row comes from position, not from the order in the list: position 2 uses the widgets ending
    // in _2.
    ConsoleTrap::run(m_logError, routine, [&] {
        const int p = element.position;
        if (p < 0 || p >= CommandRows::RowCount) throw VbError::subscriptOutOfRange();
        QLabel* label = field ? lblField[p] : lblSfx[p];
        QLineEdit* box = field ? m_rows.txtField[p] : m_rows.txtSfx[p];
        QComboBox* combo = field ? m_rows.cmbField[p] : m_rows.cmbsfx[p];
        label->setText(element.displayName);
        if (element.isText) {
            box->setText(element.value);
            box->show();
            combo->hide();
            return;
        }
        box->hide();
        combo->show();
        for (const udtCmdItem& item : element.items) combo->addItem(item.displayName);
        // A list's value is the index of the chosen item, from 0: "1" selects the second, and a
        // value that is no number selects the first.
        const auto chosen = ValueText::tryDouble(element.value);
        const int index = chosen ? ValueText::roundToInt32(*chosen) : 0;
        if (index < 0 || index >= combo->count()) {
            // Adding the first item to an empty box selects it, so the selection is taken back
            // before the error is raised.
            combo->setCurrentIndex(-1);
            throw VbError(380, QStringLiteral("Invalid property value"));
        }
        combo->setCurrentIndex(index);
    });
}

void frmCommand::cmdSendCommand_Click() {
    if (cmdSets.isEmpty() || iSetIndex < 0 || iSetIndex >= cmdSets.size()) return;
    if (!modCommonRoutines::UseLogin(m_host.window.state, m_host.window.services.timers)) {
        if (m_host.window.statusLine)
            m_host.window.statusLine(QStringLiteral("Please login to send commands to the ZEQ."));
        return;
    }
    // The link has to be taken before anything is sent; when that is refused, the click has no
    // effect.
    if (!m_host.window.state.linkOwner.takeForReply(LinkJob::CommandSend)) return;
    // Kept without the end-of-text, so pasting it back and sending it again adds the end-of-text
    // just once.
    sLastSentCmd = ui->txtSend->text();
    m_host.comm.Send(ui->txtSend->text() + cmdSets[iSetIndex].eot);
}

void frmCommand::cmdPasteLast_Click() {
    ui->txtSend->setText(sLastSentCmd);
}

void frmCommand::cmdClearGrid_Click() {
    ui->grdCmd->setRows(1);
}

void frmCommand::grdCmd_Scroll() {
    if (m_ownScroll) return;  // the rows added and dropped, not the user
    // Auto-scroll stays on while the next-to-last row is in view: with 10 rows, header included,
    // row 8 is tested. With fewer than four rows the setting is left as it is.
    if (ui->grdCmd->Rows() >= 4) bAutoScroll = rowIsVisible(ui->grdCmd->Rows() - 2);
}

void frmCommand::ReceiveResponse(QString sCommand, QString sMessage) {
    const ReplyDecoder::Reply reply = m_decoder.ReceiveResponse(currentSet, sCommand, sMessage);
    using Kind = ReplyDecoder::Reply::Kind;
    if (reply.kind == Kind::Empty) return;
    ui->txtReceive->setText(reply.message);
    if (reply.kind == Kind::Unmatched) {
        ui->grdCmd->AddItem(reply.message);
        return;
    }
    if (reply.kind == Kind::Failed) return;
    ui->lblLastCommand->setText(reply.response.displayName);
    // The index was found in this same list, so it fits. The decoded values stay in the working
    // copy; cmdSets is not touched.
    currentSet.responses[reply.index] = reply.response;
    addReplyRow(reply.row);
}

// Keeps the grid at MaxGridRows rows, header included, without moving what the user reads.
void frmCommand::addReplyRow(const QString& row) {
    FlexGrid& grid = *ui->grdCmd;
    const QScopedValueRollback<bool> own(m_ownScroll, true);
    const auto dropOldest = [&] {
        // At most one row goes per call, and it is row 1, the oldest, as row 0 is the header. When
        // it lies above the view the rest move up by one, so top row 5 becomes 4 and the same rows
        // stay in sight.
        if (grid.Rows() <= MaxGridRows) return;
        const int top = topRow();
        grid.RemoveItem(1);
        if (top > 1) setTopRow(top - 1);
    };
    // Trimming runs before the add for rows put in elsewhere, such as unmatched lines, and after
    // it for the new row.
    dropOldest();
    grid.AddItem(row);
    dropOldest();
    if (bAutoScroll) setTopRow(grid.Rows() - 1);
}

// The grid's data rows are its view's rows from 0; row 0 of the grid is the header.
int frmCommand::topRow() const {
    const int viewRow = ui->grdCmd->rowAt(0);
    // rowAt gives -1 when no row lies at the top, as in a grid without data rows.
    return viewRow < 0 ? 1 : viewRow + 1;
}

void frmCommand::setTopRow(int row) {
    if (row < 1) return;
    ui->grdCmd->verticalScrollBar()->setValue(row - 1);
}

bool frmCommand::rowIsVisible(int row) const {
    const FlexGrid& grid = *ui->grdCmd;
    const int y = grid.rowViewportPosition(row - 1);
    // Only the row's top edge counts, so a row cut off at the bottom is still visible.
    return y >= 0 && y < grid.viewport()->height();
}

void frmCommand::mnuSaveSet_Click() {
    if (iCmdIndex >= 0 && iCmdIndex < currentSet.commands.size()) {
        // Takes in the values entered last, which otherwise reach currentSet only when another
        // command is chosen.
        currentSet.commands[iCmdIndex] = m_builder.currentCmd;
    }
    m_edits.saveCmdSet(currentSet);
}

void frmCommand::mnuDeleteSet_Click() {
    m_edits.deleteCmdSet(currentSet.displayName);
    RefreshGui();
}

void frmCommand::mnuCopySet_Click() {
    const QString name = currentSet.displayName;
    m_edits.copyCmdSet(name);
    // The reload selects the first set, so the set that was copied is looked for by name and
    // selected again.
    RefreshGui();
    for (qsizetype i = 1; i < mnuSet.size(); ++i) {
        if (mnuSet[i]->text() == name) {
            mnuSet_Click(int(i));
            return;
        }
    }
}

void frmCommand::mnuDeleteCmd_Click() {
    if (iCmdIndex < 0 || iCmdIndex >= currentSet.commands.size()) return;
    if (!m_edits.deleteCmd(currentSet.displayName, iCmdIndex, m_builder.currentCmd.displayName)) {
        return;
    }
    // Both copies must lose the command: cmdSets would otherwise bring it back when the set is
    // chosen again. refreshList then starts over from the first command.
    currentSet.commands.removeAt(iCmdIndex);
    cmdSets[iSetIndex].commands = currentSet.commands;
    refreshList();
}

void frmCommand::mnuCopyCommand_Click() {
    if (iCmdIndex < 0 || iCmdIndex >= currentSet.commands.size()) return;
    const auto name =
        m_edits.copyCmd(currentSet.displayName, iCmdIndex, m_builder.currentCmd.displayName);
    if (!name) return;
    // The copy holds the values as now entered. It goes to the end, so iCmdIndex and the selection
    // stay valid.
    udtCmd copy = m_builder.currentCmd;
    copy.displayName = *name;
    currentSet.commands.append(copy);
    cmdSets[iSetIndex].commands = currentSet.commands;
    const QSignalBlocker blocker(ui->lstCommands);
    ui->lstCommands->addItem(*name);
}

}  // namespace zeq
