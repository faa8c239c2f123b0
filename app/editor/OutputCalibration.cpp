/*
 * Drives the device's analog and frequency outputs from the calibration grids, their edit boxes,
 * scroll bars and buttons. The calibration and test controls share the same routines: each slot
 * passes an output's controls, its number and the bus id box to use into sendRow, liveSend, nudge
 * or setFrequency. A value first goes through sendable, which drops text that is no number, then
 * mayDrive must grant the login and the link, and only then does send issue the request. The
 * values corrected by sendable are written back even when mayDrive refuses.
 */
#include "app/editor/OutputCalibration.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include "app/base/LoginTimer.h"
#include "app/base/ProgramState.h"
#include "app/base/modCommonRoutines.h"
#include "app/editor/EditorGrids.h"
#include "app/editor/EditorHost.h"
#include "app/editor/frmSimpleView.h"
#include "app/editor/modGridRoutines.h"
#include "app/services/Services.h"
#include "link/TVcomm.h"
#include "widgets/FlexGrid.h"

namespace zeq {

namespace {

constexpr int kAnalogOutputs = 4;
constexpr int kFrequencyOutputs = 2;
constexpr int kLevelCol = 1;
constexpr int kCountsCol = 2;
// Parameter ids: analog output n is 25 + n, frequency output n 23 + n.
constexpr int kAnalogBaseId = 25;
// Frequency outputs take ids 24 and 25 and analog outputs 26 to 29, so a third frequency output
// would collide with analog output 1.
constexpr int kFrequencyBaseId = 23;
const QString kDeviceLevel = QStringLiteral("00");

// The text as it is sent: "0" for a negative number, nothing for no number.
std::optional<QString> sendable(const QString& text) {
    // Only a negative value is replaced: "-5" becomes "0", while "12" goes on as the text it was.
    const std::optional<double> value = modCommonRoutines::NumericValue(text);
    if (!value) return std::nullopt;
    return *value < 0 ? QStringLiteral("0") : text;
}

}  // namespace

OutputCalibration::OutputCalibration(frmSimpleView& editor, EditorHost& main)
    : QObject(&editor),
      m_editor(editor),
      m_main(main),
      m_busId(control<QLineEdit>(QStringLiteral("txtBusID"))),
      m_busIdCal(control<QLineEdit>(QStringLiteral("txtBusIDCal"))) {
    // Entry 0 is an empty placeholder, so that an output's number is also its index. Its pointers
    // are null, so loops and slots must start at 1.
    m_cal = m_test = {Output{}};
    for (int n = 1; n <= kAnalogOutputs; ++n) {
        m_cal.append({control<FlexGrid>(QStringLiteral("grdAnalogCal"), n),
                      control<QLineEdit>(QStringLiteral("txtgrdAnalogCal"), n),
                      control<QScrollBar>(QStringLiteral("scrlAnal"), n),
                      control<QLabel>(QStringLiteral("lblAnalOut"), n)});
        // The test outputs have no caption label; sendRow and liveSend check for the null before
        // calling showCounts.
        m_test.append({control<FlexGrid>(QStringLiteral("grdAnalogCalTest"), n),
                       control<QLineEdit>(QStringLiteral("txtgrdAnalogCalTest"), n),
                       control<QScrollBar>(QStringLiteral("scrlAnalTest"), n), nullptr});
    }
    // Has to come after the loop, since the connections take their boxes and bars from the filled
    // lists.
    connectControls();
}

// Number 0 looks up the bare name, any other the name with its suffix, such as "scrlAnal_3".
template <typename T>
T* OutputCalibration::control(const QString& name, int n) const {
    return &m_editor.control<T>(n == 0 ? name : name + u'_' + QString::number(n));
}

void OutputCalibration::connectControls() {
    using Button = QAbstractButton;
    // The grids' own send signals run the same slots as the buttons connected below.
    connect(&m_editor.grids(), &EditorGrids::SendAnalCal, this,
            &OutputCalibration::cmdSendAnalCal_Click);
    connect(&m_editor.grids(), &EditorGrids::SendAnalCalTest, this,
            &OutputCalibration::cmdSendAnalCalTest_Click);
    for (int n = 1; n <= kAnalogOutputs; ++n) {
        connect(control<Button>(QStringLiteral("cmdSendAnalCal"), n), &Button::clicked, this,
                [this, n] { cmdSendAnalCal_Click(n); });
        connect(control<Button>(QStringLiteral("cmdSendAnalCalTest"), n), &Button::clicked, this,
                [this, n] { cmdSendAnalCalTest_Click(n); });
        // textChanged also fires when code sets the text, not just on typing, so a setText on one
        // of these boxes runs the live send as well.
        connect(m_cal[n].box, &QLineEdit::textChanged, this,
                [this, n] { txtgrdAnalogCal_Change(n); });
        connect(m_test[n].box, &QLineEdit::textChanged, this,
                [this, n] { txtgrdAnalogCalTest_Change(n); });
        connect(m_cal[n].bar, &QScrollBar::valueChanged, this, [this, n] { scrlAnal_Change(n); });
        connect(m_test[n].bar, &QScrollBar::valueChanged, this,
                [this, n] { scrlAnalTest_Change(n); });
    }
    for (int n = 1; n <= kFrequencyOutputs; ++n) {
        connect(control<Button>(QStringLiteral("cmdFreqOut"), n), &Button::clicked, this,
                [this, n] { cmdFreqOut_Click(n); });
        connect(control<Button>(QStringLiteral("cmdFreqOuttst"), n), &Button::clicked, this,
                [this, n] { cmdFreqOuttst_Click(n); });
    }
    connect(control<Button>(QStringLiteral("cmdCopyAnalCaltoTest")), &Button::clicked, this,
            &OutputCalibration::cmdCopyAnalCaltoTest_Click);
    connect(control<Button>(QStringLiteral("cmdAnalTest")), &Button::clicked, this,
            &OutputCalibration::cmdAnalTest_Click);
}

QString OutputCalibration::LoginNeeded() {
    return QStringLiteral("Please login to set the outputs of the ZEQ.");
}

bool OutputCalibration::mayDrive() {
    // The login is checked first, so a user who is not logged in never takes the link. When the
    // link is refused the result is false too, but no status text is set here.
    if (!modCommonRoutines::UseLogin(m_main.state(), m_main.services().timers)) {
        m_main.setStatusText(LoginNeeded());
        return false;
    }
    return m_main.state().linkOwner.takeForReply(LinkJob::OutputCalibration);
}

// The value is dereferenced unchecked, so callers must pass text that sendable has returned.
void OutputCalibration::send(const QLineEdit& busId, int parameterId, const QString& value) {
    m_main.comm().RequestCal(busId.text(), kDeviceLevel, ProfileParameterID(parameterId),
                             *modCommonRoutines::NumericValue(value));
}

void OutputCalibration::showCounts(QLabel& caption, const FlexGrid& grid, const QString& counts,
                                   const QString& level) {
    // The unit comes from the level column's header: a capital V anywhere in it gives "Vdc",
    // anything else "ma". Counts "819" at level "4" under a header without V read "DAC counts 819
    // = 4ma".
    const QString unit =
        grid.TextMatrix(0, kLevelCol).contains(u'V') ? QStringLiteral("Vdc") : QStringLiteral("ma");
    caption.setText(QStringLiteral("DAC counts ") + counts + QStringLiteral(" = ") + level + unit);
}

// Selects from column 0 to the counts column. RowSel is read before the column changes and put
// back after it, so that a selection over several rows is kept.
void OutputCalibration::selectRow(FlexGrid& grid) {
    const int32_t rowSel = grid.RowSel();
    grid.setCol(0);
    grid.setRowSel(rowSel);
    grid.setColSel(kCountsCol);
    grid.SetFocus();
}

void OutputCalibration::sendRow(const Output& output, int n, const QLineEdit& busId) {
    FlexGrid& grid = *output.grid;
    const int32_t row = grid.Row();
    const std::optional<QString> value = sendable(grid.TextMatrix(row, kCountsCol));
    // Without a number nothing changes: no cell is written, nothing is sent and the selection
    // stays.
    if (!value) return;
    grid.setTextMatrix(row, kCountsCol, *value);
    // A refusal skips only the caption and the request; the corrected cell stays and the row is
    // selected again either way.
    if (mayDrive()) {
        if (output.lblAnalOut)
            showCounts(*output.lblAnalOut, grid, *value, grid.TextMatrix(row, kLevelCol));
        send(busId, kAnalogBaseId + n, *value);
    }
    selectRow(grid);
}

void OutputCalibration::cmdSendAnalCal_Click(int n) {
    sendRow(m_cal.at(n), n, *m_busId);
}

void OutputCalibration::cmdSendAnalCalTest_Click(int n) {
    sendRow(m_test.at(n), n, *m_busIdCal);
}

void OutputCalibration::liveSend(const Output& output, int n, const QLineEdit& busId) {
    QLineEdit& box = *output.box;
    const FlexGrid& grid = *output.grid;
    const std::optional<QString> value = sendable(box.text());
    // The box also edits other columns, and only an entry in the counts column may reach the
    // output; typing a level sends nothing.
    if (!value || grid.Col() != kCountsCol) return;
    // setText runs this routine again through textChanged. In that nested run the text is already
    // "0" and equals the value, so the recursion stops one level down.
    if (*value != box.text()) {
        // The box's own change sends the 0 once; this change sends it again.
        box.setText(*value);
    }
    if (!mayDrive()) return;
    // The grid supplies only the level here; the counts come from the box, whose text is the
    // newest value.
    if (output.lblAnalOut)
        showCounts(*output.lblAnalOut, grid, box.text(), grid.TextMatrix(grid.Row(), kLevelCol));
    send(busId, kAnalogBaseId + n, box.text());
}

void OutputCalibration::txtgrdAnalogCal_Change(int n) {
    liveSend(m_cal.at(n), n, *m_busId);
}

void OutputCalibration::txtgrdAnalogCalTest_Change(int n) {
    liveSend(m_test.at(n), n, *m_busIdCal);
}

void OutputCalibration::nudge(const Output& output, int n, const QLineEdit& busId) {
    // The box lies over a cell whose value is about to change, and sendRow reads the grid rather
    // than the box, so the box is put away first.
    if (output.box->isVisible()) output.box->hide();
    // Putting the bar back to rest runs this again, which sends the new value a second time.
    modGridRoutines::GridOffsetSelectedRow(*output.bar, *output.grid, 1, 10, 100,
                                           m_main.services().keyboard);
    // Sends what the offset left in the current row; counts below zero are written back and sent
    // as 0.
    sendRow(output, n, busId);
}

void OutputCalibration::scrlAnal_Change(int n) {
    nudge(m_cal.at(n), n, *m_busId);
}

void OutputCalibration::scrlAnalTest_Change(int n) {
    nudge(m_test.at(n), n, *m_busIdCal);
}

void OutputCalibration::setFrequency(int n, const QLineEdit& busId, QString value) {
    // Asked before the status text is set, so the message of a missing login is not overwritten by
    // one announcing a new frequency.
    if (!mayDrive()) return;
    m_main.setStatusText(QStringLiteral("Setting Frequency Output ") + QString::number(n) +
                         QStringLiteral(" to ") + value);
    send(busId, kFrequencyBaseId + n, value);
}

void OutputCalibration::cmdFreqOut_Click(int n) {
    FlexGrid& grid = *control<FlexGrid>(QStringLiteral("grdFreqOut"), n);
    const std::optional<QString> value = sendable(grid.TextMatrix(grid.Row(), kCountsCol));
    if (!value) return;
    // Written before permission is asked, so a negative entry shows as 0 even when nothing is
    // sent.
    grid.setTextMatrix(grid.Row(), kCountsCol, *value);
    setFrequency(n, *m_busId, *value);
    selectRow(grid);
}

// The test counterpart of cmdFreqOut_Click: the value comes from a box instead of a grid row, and
// the request goes to the test panel's bus id.
void OutputCalibration::cmdFreqOuttst_Click(int n) {
    QLineEdit& box = *control<QLineEdit>(QStringLiteral("txtFOtst"), n);
    const std::optional<QString> value = sendable(box.text());
    if (!value) return;
    box.setText(*value);
    setFrequency(n, *m_busIdCal, *value);
    box.setFocus();
}

void OutputCalibration::cmdCopyAnalCaltoTest_Click() {
    for (int n = 1; n <= kAnalogOutputs; ++n) {
        const FlexGrid& cal = *m_cal[n].grid;
        FlexGrid& test = *m_test[n].grid;
        // The row count is matched first so that every copied row has a place and surplus test
        // rows go. Columns are not adjusted, so the test grid needs at least as many as its
        // source. Row 0 is copied too.
        test.setRows(cal.Rows());
        for (int32_t r = 0; r < cal.Rows(); ++r)
            for (int32_t c = 0; c < cal.Cols(); ++c) test.setTextMatrix(r, c, cal.TextMatrix(r, c));
    }
    m_test[1].grid->SetFocus();
}

void OutputCalibration::cmdAnalTest_Click() {
    QWidget& panel = *control<QWidget>(QStringLiteral("frameCalTest"));
    // isHidden reads the panel's own state; isVisible would also be false while a parent is
    // hidden, and the toggle would then go the wrong way.
    const bool show = panel.isHidden();
    panel.setVisible(show);
    if (show) panel.raise();
}

}  // namespace zeq
