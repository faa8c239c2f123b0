/*
 * Holds the profile being edited and carries it between the editor's controls, files and the
 * history database, and shows one read from the device. Construction wires controls, grids, entry
 * rules and status polling, then sets the defaults. A load fills a separate Profile, which
 * showProfile swaps in or takes back; a save first stores the controls into the profile through
 * updateZEQFromGUI. These paths share m_profile, m_meterListNumber and m_shownWhole: while
 * m_shownWhole is false, the controls are not stored. Filling controls raises edit signals, so
 * LoadProfile settles the save state last.
 */
#include "app/editor/frmSimpleView.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QCursor>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "app/base/AnsiKeyFilter.h"
#include "app/base/EntryGuard.h"
#include "app/base/LoginTimer.h"
#include "app/base/NumberEntry.h"
#include "app/base/ProgramState.h"
#include "app/base/modCommonRoutines.h"
#include "app/connection/ReportStyle.h"
#include "app/connection/StatusCopy.h"
#include "app/connection/StatusDecimals.h"
#include "app/connection/StatusLogControls.h"
#include "app/connection/StatusLogText.h"
#include "app/connection/StatusPoll.h"
#include "app/editor/EditorGrids.h"
#include "app/editor/EditorHost.h"
#include "app/editor/EditorTransfer.h"
#include "app/editor/FocusHooks.h"
#include "app/editor/OutputCalibration.h"
#include "app/editor/SpinBar.h"
#include "app/editor/TableGraph.h"
#include "app/fluids/FluidControls.h"
#include "app/fluids/ViscosityCalculator.h"
#include "app/fluids/modFluid.h"
#include "app/reports/ReportLists.h"
#include "app/services/ClockService.h"
#include "app/services/MessageStyle.h"
#include "app/services/Services.h"
#include "app/services/TimeStamp.h"
#include "common/AnsiFile.h"
#include "common/BaseFolder.h"
#include "common/SettingsStore.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "link/TVcomm.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "statusgrid/tviStatora.h"
#include "ui_frmSimpleView.h"
#include "widgets/FlexGrid.h"
#include "widgets/TabRows.h"
#include "widgets/Twips.h"

namespace zeq {

namespace {

constexpr int16_t kProgressMax = 255;
constexpr int32_t kResizeMinTwips = 9100;
constexpr int32_t kStatusOffsetTwips = 9370;
constexpr int kVorCells = 11;
constexpr int32_t kVorDesignColTwips = 840;
constexpr int32_t kVorDesignWidthTwips = 5235;
constexpr int32_t kVorGridLeftTwips = 570;
constexpr int32_t kFluidDesignWidthTwips = 5970;
constexpr int32_t kFluidDesignLeftTwips = 3030;
constexpr int32_t kVorBlockDesignWidthTwips = 5850;
constexpr int32_t kFluidToolbarTwips = 1065;
constexpr int32_t kRotorToolbarTwips = 375;

const QString kOptions = QStringLiteral("\\options");

using SH = SettingsStore::Hive;

// A twips geometry helper bound to the editor, whose resize rules are written in twips.
struct TwipsOf {
    const QWidget& ref;
    // Lengths worked out by subtraction can fall below zero, so x turns a negative twips value
    // into 0 pixels; tw goes the other way and sets no limit.
    int x(int32_t twips) const { return Twips::toPixelsX(ref, std::max<int32_t>(0, twips)); }
    int32_t tw(int pixels) const { return Twips::fromPixelsX(ref, pixels); }
};

void setLeft(QWidget& w, int px) {
    w.move(px, w.y());
}
void setWidth(QWidget& w, int px) {
    w.resize(std::max(0, px), w.height());
}

// The VB-style error raised when a control array member or list position does not exist.
VbError noSuchElement(int index) {
    // Built for RegLoad, which throws it when a stored option number has no radio button; the
    // index goes into the text.
    return VbError::service(QStringLiteral("Control array element '") + QString::number(index) +
                            QStringLiteral("' doesn't exist"));
}

// Data columns share the grid's width beside the row numbers. When a header is wider than its
// share and the headers fit together, each column gets its header's width and an equal part of
// the rest, so every header reads whole. A column too narrow for a ten-character number gets the
// condensed face of the grid's font.
void fitColumns(FlexGrid& grid) {
    constexpr int32_t kNumberColTwips = 450;
    constexpr int32_t kScrollBarTwips = 330;
    constexpr int kCellMarginPixels = 8;
    // With no column left after the fixed ones, the function stops before it divides by dataCols
    // or takes the maximum of an empty list.
    const int32_t dataCols = grid.Cols() - grid.FixedCols();
    if (dataCols <= 0) return;
    const int32_t room = grid.Width() - kNumberColTwips * grid.FixedCols() - kScrollBarTwips;
    if (grid.FixedCols() == 1) grid.setColWidth(0, kNumberColTwips);
    // Example: 3780 twips with one fixed and two data columns leave 3780 - 450 - 330 = 3000, a
    // share of 1500 each. In a very narrow grid the share stops at 300, and the columns may then
    // run past the grid's width.
    const int32_t share = std::max<int32_t>(300, room / dataCols);
    const auto headerWidths = [&grid] {
        QList<int32_t> widths;
        for (int32_t c = grid.FixedCols(); c < grid.Cols(); ++c)
            widths.append(Twips::fromPixelsX(
                grid,
                grid.horizontalHeader()->fontMetrics().horizontalAdvance(grid.TextMatrix(0, c)) +
                    kCellMarginPixels));
        return widths;
    };
    QList<int32_t> headers = headerWidths();
    const auto spareRoom = [&] {
        return room - std::accumulate(headers.begin(), headers.end(), int32_t(0));
    };
    if (spareRoom() < 0) {
        // Headers that cannot fit side by side take the condensed face first.
        QFont font = grid.horizontalHeader()->font();
        font.setStretch(QFont::Condensed);
        grid.horizontalHeader()->setFont(font);
        // Measured again in the condensed face; spareRoom reads headers by reference, so the call
        // below sees the new widths.
        headers = headerWidths();
    }
    const int32_t spare = spareRoom();
    // Continuing the example, headers of 1000 and 1800 twips leave 200 spare, and 1800 exceeds the
    // share of 1500, so the widths become 1000 + 100 and 1800 + 100. If the headers do not fit
    // even condensed, spare is negative and each column gets the plain share.
    const bool byHeaders = spare >= 0 && *std::max_element(headers.begin(), headers.end()) > share;
    int32_t narrowest = share;
    for (int32_t c = grid.FixedCols(); c < grid.Cols(); ++c) {
        const int32_t width = byHeaders ? headers[c - grid.FixedCols()] + spare / dataCols : share;
        grid.setColWidth(c, width);
        narrowest = std::min(narrowest, width);
    }
    const int numberWidth =
        grid.fontMetrics().horizontalAdvance(QStringLiteral("-1234.5678")) + kCellMarginPixels;
    if (Twips::toPixelsX(grid, narrowest) < numberWidth) {
        QFont font = grid.font();
        font.setStretch(QFont::Condensed);
        grid.setFont(font);
    }
}

// A caption wider than its label takes the condensed face, then smaller letters, so it reads
// whole; a caption that fits keeps the window's face.
void fitLabelText(QLabel& label) {
    constexpr qreal kSmallestPointSize = 6.5;
    // Starts from the parent's font and not the label's, so a short caption that follows a long
    // one gets its full size back. The size falls by half a point while it is above 6.5, so from
    // 8.25 the steps are 7.75, 7.25, 6.75 and, at the least, 6.25.
    QFont font = label.parentWidget() ? label.parentWidget()->font() : label.font();
    const auto fits = [&] {
        return QFontMetrics(font).horizontalAdvance(label.text()) <= label.width();
    };
    if (!fits()) font.setStretch(QFont::Condensed);
    while (!fits() && font.pointSizeF() > kSmallestPointSize)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    label.setFont(font);
}

// A list box narrower than its longest entry shows the entries in the condensed face.
void fitComboEntries(QComboBox& box) {
    if (box.sizeHint().width() <= box.width()) return;
    QFont font = box.font();
    font.setStretch(QFont::Condensed);
    box.setFont(font);
}

}  // namespace

// The order matters. setupUi creates the widgets the rest refers to; m_poll must exist before
// createStatusLog registers its cycle end; collectControls fills the numbered lists that
// setupGrids and connectHandlers walk; m_grids must be set before TableGraph connects to its
// PlotGrid signal. Form_Load comes last because Initialize calls handlers and uses the poll, and
// creates the first m_profile.
frmSimpleView::frmSimpleView(EditorHost& main, QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::frmSimpleView>()),
      m_main(main),
      m_state(main.state()),
      m_services(main.services()),
      m_transfer(std::make_unique<EditorTransfer>(*this, main.state())) {
    ui->setupUi(this);
    // The profile and the meter number are passed as functions, not values: m_profile is still
    // null here, and showProfile replaces it later. The first function must not be called before
    // Initialize has created the profile.
    m_poll = std::make_unique<StatusPoll>(
        main.windowHost(), main.comm(),
        StatusControls{*ui->cmdConnect, *ui->txtBusID, *ui->txtLogSampleRate,
                       *ui->optLogSampleRate_1, *ui->grdStatus},
        [this]() -> Profile& { return *m_profile; }, [this] { return m_meterListNumber; });
    createStatusLog();
    collectControls();
    setupGrids();
    m_grids = new EditorGrids(*this, main);
    new OutputCalibration(*this, main);
    m_graph = new TableGraph(*this, main);
    connectHandlers();
    connectEntryRules();
    Form_Load();
}

// The child widgets are deleted by the QWidget base, after this class's own members are gone, so a
// focus hook left in place could call into members that no longer exist. m_main and its link are
// still used here and must outlive the editor.
frmSimpleView::~frmSimpleView() {
    // Leaving a field while the window goes runs no entry rule.
    qDeleteAll(findChildren<FocusHooks*>());
    // The editor's timers, its hold of the link and the port end with it; nothing ticks for a
    // window that is gone.
    m_poll->Disconnect();
    m_main.comm().setPortOpen(false);
}

void frmSimpleView::createStatusLog() {
    m_logControls =
        new StatusLogControls(LogControls{*ui->txtLogPath, *ui->cmdLogBrowse, *ui->txtLogSampleRate,
                                          *ui->optLogSampleRate_1, *ui->cmbLogStop,
                                          *ui->txtLogSampleMax, *ui->cmdLogStart, *ui->cmdLogStop,
                                          *ui->cmdLogView, *ui->cmdLogWatch, *ui->pbLog},
                              StatusLogHost{m_state,
                                            m_services,
                                            [this] { return m_poll->Connected(); },
                                            [this] { m_poll->cmdConnect_Click(); },
                                            [this] { return BuildLogHeader(); },
                                            [this] { return BuildLogLine(); },
                                            {},
                                            {}},
                              *this, this);
    // LogStep is called at the end of a poll cycle and only while logging is on, so without
    // polling no log line is started from here.
    m_poll->setCycleEnd([this] {
        StatusLog& log = m_logControls->log();
        if (log.bLogging()) log.LogStep();
    });
}

QString frmSimpleView::BuildLogHeader() {
    m_poll->PresetMarkers();
    return StatusLogText(oLineBuilder).BuildLogHeader(*m_profile, m_meterListNumber);
}

QString frmSimpleView::BuildLogLine() {
    return StatusLogText(oLineBuilder)
        .BuildLogLine(*m_profile, m_meterListNumber, modTime::TimeStamp(m_services.clock));
}

void frmSimpleView::collectControls() {
    auto combo = [this](const QString& name) { return findChild<QComboBox*>(name); };
    auto grid = [this](const QString& name) { return findChild<FlexGrid*>(name); };
    // Element 0 is a null placeholder, so the index equals the number in the widget's name:
    // cmbAnalogOut[3] is cmbAnalogOut_3. Loops over these lists therefore start at 1. findChild
    // gives null for a name the form does not have.
    auto groupOf = [](auto lookup, const QString& base, int count) {
        QList<decltype(lookup(QString()))> list{nullptr};
        for (int n = 1; n <= count; ++n) list.append(lookup(base + u'_' + QString::number(n)));
        return list;
    };
    cmbFreqOut1 = groupOf(combo, QStringLiteral("cmbFreqOut1"), 2);
    cmbAnalogOut = groupOf(combo, QStringLiteral("cmbAnalogOut"), 4);
    cmbAnalogIn = groupOf(combo, QStringLiteral("cmbAnalogIn"), 3);
    grdFreqOut = groupOf(grid, QStringLiteral("grdFreqOut"), 2);
    grdAnalogOut = groupOf(grid, QStringLiteral("grdAnalogOut"), 4);
    grdAnalogCal = groupOf(grid, QStringLiteral("grdAnalogCal"), 4);
    grdAnalogIn = groupOf(grid, QStringLiteral("grdAnalogIn"), 3);
    grdAnalogCalTest = groupOf(grid, QStringLiteral("grdAnalogCalTest"), 4);
    auto radio = [this](const QString& name) { return findChild<QRadioButton*>(name); };
    // The outer index is the output and the inner one the signal type: optAnalType[2][3] is the
    // widget optAnal2Type_3. Outer element 0 is an empty list, which keeps the count starting from
    // 1.
    optAnalType = {{}};
    for (int n = 1; n <= 4; ++n)
        optAnalType.append(groupOf(radio, QStringLiteral("optAnal%1Type").arg(n), 3));
    optAnalINType = {{}};
    for (int n = 1; n <= 3; ++n)
        optAnalINType.append(groupOf(radio, QStringLiteral("optAnal%1INType").arg(n), 3));
}

void frmSimpleView::setupGrids() {
    const QString point = QStringLiteral("IDX|GPM|Hz");
    const QString calibration = QStringLiteral("IDX|GPM|Counts");
    const std::initializer_list<std::pair<FlexGrid*, QString>> formats = {
        {ui->grdPCBOsc, QStringLiteral("IDX|Counts|Hertz")},
        {ui->grdPCBTemp, QStringLiteral("IDX|Counts|Fahrenheit")},
        {ui->grdTemp, QStringLiteral("IDX|Counts|Fahrenheit")},
        {ui->grdPressDiff, QStringLiteral("IDX|Counts|Inches in H2O")},
        {ui->grdPress, QStringLiteral("IDX|Counts|PSIA")},
        {ui->grdFreqVer, QStringLiteral("IDX|Roshko|Freq Ratio")},
        {ui->grdLin, point},
        {ui->grdDensity, QStringLiteral("IDX|Fahrenheit|Pounds/Gal")},
        {ui->grdVisc, QStringLiteral("IDX|Fahrenheit|Viscosity")},
        {ui->grdPressCoeff, QStringLiteral("IDX|Coefficient")},
        {ui->grdViscCoEff, QStringLiteral("IDX|V")},
        {ui->grdCompCon, QStringLiteral("IDX|A|B|C|D")},
    };
    // These headings are only the start: the handlers for meter type, method, outputs, inputs and
    // signal type rewrite some cells of row 0 later, among them those of grdLin and grdFreqVer.
    for (const auto& [grid, format] : formats) grid->setFormatString(format);
    for (FlexGrid* grid : grdFreqOut + grdAnalogOut + grdAnalogIn)
        if (grid) grid->setFormatString(point);
    for (FlexGrid* grid : grdAnalogCal + grdAnalogCalTest)
        if (grid) grid->setFormatString(calibration);
    // Runs after the headings above are set, since fitColumns measures them. grdVor is left out
    // because its column widths are set on their own below, and grids inside grdStatus are not
    // sized here.
    for (FlexGrid* grid : findChildren<FlexGrid*>())
        if (grid != ui->grdVor && !ui->grdStatus->isAncestorOf(grid)) fitColumns(*grid);
    // The design gives the tab strips no room to grow: one too narrow for its tabs wraps them.
    for (QTabWidget* tabs : findChildren<QTabWidget*>())
        if (TabRows::needed(*tabs)) new TabRows(*tabs);
    for (QComboBox* box : findChildren<QComboBox*>()) fitComboEntries(*box);
    // The steam-density table: 11 by 11 cells, all data.
    FlexGrid& vor = *ui->grdVor;
    // Both counts are one too high while the fixed row and column are removed, then drop to 11,
    // which leaves rows and columns 0 to 10 as data.
    vor.setRows(kVorCells + 1);
    vor.setCols(kVorCells + 1);
    vor.setFixedRows(0);
    vor.setFixedCols(0);
    vor.setRows(kVorCells);
    vor.setCols(kVorCells);
    // Eleven columns of 840 twips come to 9240, more than the 5235 the grid is given when
    // minimized, so only part of the columns shows until the table is maximized.
    for (int c = 0; c < kVorCells; ++c) vor.setColWidth(c, kVorDesignColTwips);
}

void frmSimpleView::connectHandlers() {
    using CI = void (QComboBox::*)(int);
    // The typed pointer picks the int form of activated. This signal comes only from a choice by
    // the user, so code that calls setCurrentIndex must call the matching _Click handler itself,
    // as Initialize does.
    const CI activated = &QComboBox::activated;
    connect(ui->cmbMeterType, activated, this, &frmSimpleView::cmbMeterType_Click);
    // cmbLinMethod_Click only changes captions; the edit is marked by a second connection further
    // down.
    connect(ui->cmbLinMethod, activated, this, &frmSimpleView::cmbLinMethod_Click);
    connect(ui->cmbPress, activated, this, &frmSimpleView::cmbPress_Click);
    connect(ui->cmbFluid, activated, this, &frmSimpleView::cmbFluid_Click);
    // Typing a fluid name is an edit; nothing is loaded. Enter neither adds the name to the list
    // nor picks an entry, and the completion keeps case: names that differ in case are
    // different fluids.
    ui->cmbFluid->setInsertPolicy(QComboBox::NoInsert);
    ui->cmbFluid->completer()->setCaseSensitivity(Qt::CaseSensitive);
    // Unlike activated, this signal also comes when code changes the text, so loading a fluid or a
    // profile marks the editor as changed until saving is disabled again.
    connect(ui->cmbFluid, &QComboBox::editTextChanged, this, [this] { m_state.EnableSave(); });
    // Every choice the profile stores is an edit, those whose handlers do nothing else too.
    for (QComboBox* list : {ui->cmbLinMethod, ui->cmbLinUnit, ui->cmbAlphaEU, ui->cmbTempType,
                            ui->cmbTempEU, ui->cmbPCBTempEU, ui->cmbPressDiff})
        connect(list, activated, this, [this] { m_state.EnableSave(); });
    QList<QAbstractButton*> ticks{ui->chkRotorBEnable};
    for (int n = 1; n <= 2; ++n)
        ticks.append(findChild<QAbstractButton*>(QStringLiteral("chkFOAccumulation_%1").arg(n)));
    for (int n = 1; n <= 4; ++n)
        ticks.append(findChild<QAbstractButton*>(QStringLiteral("chkAOAccumulation_%1").arg(n)));
    for (int in = 1; in < optAnalINType.size(); ++in)
        for (int k = 1; k < optAnalINType[in].size(); ++k) ticks.append(optAnalINType[in][k]);
    // clicked and not toggled: a button set by code does not count as an edit.
    for (QAbstractButton* tick : ticks)
        connect(tick, &QAbstractButton::clicked, this, [this] { m_state.EnableSave(); });
    for (int n = 1; n < cmbFreqOut1.size(); ++n)
        connect(cmbFreqOut1[n], activated, this, [this, n] { cmbFreqOut1_Click(n); });
    for (int n = 1; n < cmbAnalogOut.size(); ++n)
        connect(cmbAnalogOut[n], activated, this, [this, n] { cmbAnalogOut_Click(n); });
    for (int n = 1; n < cmbAnalogIn.size(); ++n)
        connect(cmbAnalogIn[n], activated, this, [this, n] { cmbAnalogIn_Click(n); });
    for (int out = 1; out < optAnalType.size(); ++out)
        for (int k = 1; k < optAnalType[out].size(); ++k)
            connect(optAnalType[out][k], &QRadioButton::clicked, this,
                    [this, out, k] { optAnalType_Click(out, k); });
    connect(ui->cmdConnect, &QPushButton::clicked, this, &frmSimpleView::cmdConnect_Click);
    connect(ui->grdStatus, &tviStatora::RightClick, this, &frmSimpleView::grdStatus_RightClick);
    connect(ui->cmdStAdjust, &QPushButton::clicked, this, &frmSimpleView::cmdStAdjust_Click);
    connect(ui->cmdAdjustStrouhal, &QPushButton::clicked, this,
            &frmSimpleView::cmdAdjustStrouhal_Click);
    connect(ui->txtStAdjGoal, &QLineEdit::textChanged, this, &frmSimpleView::txtStAdjChange);
    connect(ui->txtStAdjMeasured, &QLineEdit::textChanged, this, &frmSimpleView::txtStAdjChange);
    connect(ui->cmdViscosityCalculate, &QPushButton::clicked, this,
            &frmSimpleView::cmdViscosityCalculate_Click);
    connect(ui->cmdVorMaximize, &QPushButton::clicked, this, &frmSimpleView::cmdVorMaximize_Click);
    connect(ui->cmdVorMinimize, &QPushButton::clicked, this, &frmSimpleView::cmdVorMinimize_Click);
    // The tables block and the viscosity calculator share one place on the liquid tab.
    connect(ui->cmdLiqBlkShrink, &QPushButton::clicked, this,
            [this] { setWidth(*ui->blkLiqTables, TwipsOf{*this}.x(3000)); });
    // Back at 5565 twips, the tables cover the place that 3000 left free for the calculator.
    connect(ui->cmdViscCalcHide, &QPushButton::clicked, this,
            [this] { setWidth(*ui->blkLiqTables, TwipsOf{*this}.x(5565)); });
    for (QComboBox* fluidCombo : {ui->cmbFluid})
        FocusHooks::install(
            *fluidCombo, [this] { showFluidButtons(); }, [this] { showNoButtons(); });
    for (QComboBox* rotorCombo : {ui->cmbAlphaEU, ui->cmbLinMethod, ui->cmbLinUnit})
        FocusHooks::install(
            *rotorCombo, [this] { showRotorButtons(); }, [this] { showNoButtons(); });
}

void frmSimpleView::connectEntryRules() {
    // The reference is to the state's own string, so the callbacks below keep working after this
    // function returns. One string is enough for all boxes, because only the box with the focus
    // needs its entry text, which record stores on entering.
    QString& focusText = m_state.sFocusText;
    auto record = [&focusText](QLineEdit* box) {
        return [&focusText, box] { focusText = box->text(); };
    };
    auto save = [this] { m_state.EnableSave(); };
    auto numericFilter = [&focusText](QLineEdit* box) {
        AnsiKeyFilter::install(*box, [box, &focusText](int16_t key) {
            return cCrypto::FilterNumericKey(key, *box, focusText);
        });
    };
    // textChanged also comes for text set by code, so filling these boxes from a profile enables
    // saving; LoadProfile settles that at its end.
    auto formatOnChange = [this](QLineEdit* box, modCommonRoutines::NumberKind kind) {
        connect(box, &QLineEdit::textChanged, this, [this, box, kind] {
            m_state.EnableSave();
            modCommonRoutines::FormatNumericTextBox(*box, kind);
        });
    };

    // Bus ids. A character that is no hexadecimal digit goes on to the box's entry rule, which
    // refuses it in words; the filter drops the control keys and puts the focus text back on Esc.
    AnsiKeyFilter::install(*ui->txtBusID, [this, &focusText](int16_t key) {
        // typed keeps the key as it arrived. For G, 71, a 0 from the filter is replaced by 71, so
        // the entry rule gets to refuse it; for Esc, 27, a 0 stays 0, because 27 is below 32.
        const int16_t typed = key;
        const bool character = typed >= 32 && typed != 127;
        const int16_t passed = cCrypto::FilterHexKey(key, *ui->txtBusID, focusText);
        return passed == 0 && character ? typed : passed;
    });
    connect(ui->txtBusID, &QLineEdit::textChanged, this, &frmSimpleView::txtBusID_Change);
    connect(ui->txtBusIDNew, &QLineEdit::textChanged, this, &frmSimpleView::txtBusIDNew_Change);
    // A one-character id goes through PadTo2 only when the box is left, so it does not change
    // while a second digit is being typed. The new text runs txtBusID_Change, which also copies it
    // to the box for the new bus id.
    FocusHooks::install(*ui->txtBusID, record(ui->txtBusID), [this] {
        QString text = ui->txtBusID->text();
        if (text.size() == 1) ui->txtBusID->setText(cCrypto::PadTo2(text));
    });

    // Plain boxes: every change is an edit.
    for (QLineEdit* box :
         {ui->txtZEQModelNumber, ui->txtZEQSerialNumber, ui->txtMeterModelNumber, ui->txtMeterSN,
          ui->txtLinRefTemp, ui->txtStandPress, ui->txtStandTemp, ui->txtUnivGasCon})
        connect(box, &QLineEdit::textChanged, this, save);
    connect(ui->txtComment, &QTextEdit::textChanged, this, save);
    formatOnChange(ui->txtClockFrequency, modCommonRoutines::NumberKind::WholeNumber);

    numericFilter(ui->txtCarrierFrequency);
    formatOnChange(ui->txtCarrierFrequency, modCommonRoutines::NumberKind::WholeNumber);
    FocusHooks::install(*ui->txtCarrierFrequency, record(ui->txtCarrierFrequency));

    for (QLineEdit* box : {ui->txtLowFlowCutOff, ui->txtFreqRatioErrRange, ui->txtErrorTimer,
                           ui->txtFreqRatioErrDisplayPercentage, ui->txtFreqRatioErrOutputFreq,
                           ui->txtDiaThroat, ui->txtDiaUpstream}) {
        numericFilter(box);
        formatOnChange(box, modCommonRoutines::NumberKind::Decimal);
        FocusHooks::install(*box, record(box));
    }

    // Rotor fields: the rotor buttons while they have the focus.
    for (QLineEdit* box : {ui->txtLinAlpha, ui->txtRotorAMin, ui->txtRotorBMin, ui->txtRotorAMax,
                           ui->txtRotorBMax}) {
        numericFilter(box);
        formatOnChange(box, modCommonRoutines::NumberKind::Decimal);
        auto entered = record(box);
        FocusHooks::install(
            *box,
            [this, entered] {
                showRotorButtons();
                entered();
            },
            [this] { showNoButtons(); });
    }

    // Fluid pressure correction: formatted, no range.
    for (QLineEdit* box : {ui->txtPressRef, ui->txtPressCoeff}) {
        numericFilter(box);
        formatOnChange(box, modCommonRoutines::NumberKind::Decimal);
        auto entered = record(box);
        FocusHooks::install(
            *box,
            [this, entered] {
                showFluidButtons();
                entered();
            },
            [this] { showNoButtons(); });
    }

    // Averages and inactivity: every key press is an edit; leaving moves the spin bar.
    const std::initializer_list<std::pair<QLineEdit*, SpinBar*>> spun = {
        {ui->txtOutputAverage, ui->scrlOutputAverage},
        {ui->txtInputAverage, ui->scrlInputAverage},
        {ui->txtInactivity, ui->scrlInactivity},
    };
    // Plain copies, not structured bindings: clang cannot capture those.
    for (const auto& pair : spun) {
        QLineEdit* b = pair.first;
        SpinBar* s = pair.second;
        AnsiKeyFilter::install(*b, [this, b, &focusText](int16_t key) {
            m_state.EnableSave();
            return cCrypto::FilterNumericKey(key, *b, focusText);
        });
        // follow blocks the bar's signals, so leaving the box does not write back into it. In the
        // other direction, Change writes the bar's number into the box as text.
        FocusHooks::install(*b, record(b), [b, s] { s->follow(*b); });
        connect(s, &SpinBar::Change, this, [this, b](int value) {
            b->setText(QString::number(value));
            m_state.EnableSave();
        });
    }
    ui->scrlOutputAverage->setBounds(0, 999);
    ui->scrlInputAverage->setBounds(0, 999);
    ui->scrlInactivity->setBounds(0, 9999);
    ui->scrlInactivity->setPageStep(60);
    // Must come after the setBounds calls: guardEntries copies Min and Max from the bars, and a
    // bar starts out with bounds 0 to 0.
    guardEntries();
}

void frmSimpleView::guardEntries() {
    DialogService& dialogs = m_services.dialogs;
    const auto named = [](QWidget* field) {
        return [field] { return EditorTransfer::fieldName(*field); };
    };
    // Whole numbers, within what the profile stores and the spin bars offer.
    const struct {
        QLineEdit* box;
        int32_t low, high;
    } wholeNumbers[] = {
        {ui->txtClockFrequency, std::numeric_limits<int32_t>::min(),
         std::numeric_limits<int32_t>::max()},
        {ui->txtCarrierFrequency, 25000, 65000},
        {ui->txtOutputAverage, ui->scrlOutputAverage->Min(), ui->scrlOutputAverage->Max()},
        {ui->txtInputAverage, ui->scrlInputAverage->Min(), ui->scrlInputAverage->Max()},
        {ui->txtInactivity, ui->scrlInactivity->Min(), ui->scrlInactivity->Max()},
    };
    for (const auto& w : wholeNumbers)
        EntryGuard::wholeNumber(*w.box, dialogs, named(w.box), w.low, w.high);
    // Decimal numbers the profile stores: the 16-bit boxes within 0 to 65535. Only those the
    // profile may leave without a value (the diameters) or store as 0 (the standard
    // conditions) may be left empty.
    const auto range16 = [](bool emptyAllowed) {
        // The flag is captured by value because the check outlives this function. The limits are
        // the same for both forms; the flag only decides whether an empty box is a fault.
        return [emptyAllowed](const QString& text) {
            return cCrypto::RangeFault(text, 0, 65535, emptyAllowed);
        };
    };
    const auto anyNumber = [](bool emptyAllowed) {
        return [emptyAllowed](const QString& text) {
            return cCrypto::NumberFault(text, emptyAllowed);
        };
    };
    const struct {
        const char* name;
        EntryGuard::Check check;
    } stored[] = {
        {"txtLowFlowCutOff", range16(false)},
        {"txtFreqRatioErrRange", range16(false)},
        {"txtErrorTimer", range16(false)},
        {"txtFreqRatioErrDisplayPercentage", range16(false)},
        {"txtFreqRatioErrOutputFreq", range16(false)},
        {"txtDiaThroat", range16(true)},
        {"txtDiaUpstream", range16(true)},
        {"txtLinAlpha", range16(false)},
        {"txtRotorAMin", range16(false)},
        {"txtRotorBMin", range16(false)},
        {"txtRotorAMax", range16(false)},
        {"txtRotorBMax", range16(false)},
        {"txtLinRefTemp", anyNumber(false)},
        {"txtPressCoeff", anyNumber(false)},
        {"txtPressRef", anyNumber(false)},
        {"txtUnivGasCon", anyNumber(false)},
        {"txtStandPress", anyNumber(true)},
        {"txtStandTemp", anyNumber(true)},
    };
    // These boxes are looked up by name at run time, so renaming one in the form means changing
    // the table too; the compiler will not notice.
    for (const auto& d : stored) {
        auto& box = control<QLineEdit>(d.name);
        EntryGuard::decimal(box, dialogs, named(&box), d.check);
    }
    // Numbers the calculators, the output test and the status log take, not the profile.
    for (const char* name :
         {"txtStAdjMeasured", "txtStAdjGoal", "txtViscCalcT1", "txtViscCalcV1", "txtViscCalcT2",
          "txtViscCalcV2", "txtViscCalcTmin", "txtViscCalcTmax", "txtFOtst_1", "txtFOtst_2",
          "txtLogSampleRate", "txtLogSampleMax"}) {
        auto& box = control<QLineEdit>(name);
        EntryGuard::decimal(box, dialogs, named(&box));
    }
    for (QLineEdit* box : {ui->txtBusID, ui->txtBusIDNew})
        EntryGuard::busId(*box, dialogs, named(box));
    // The texts the device is sent take only characters it can hold, the comment as many as
    // the meter holds.
    for (QLineEdit* box : {ui->txtZEQModelNumber, ui->txtZEQSerialNumber, ui->txtMeterModelNumber,
                           ui->txtMeterSN})
        EntryGuard::deviceText(*box, dialogs, named(box));
    // An editable combo box keeps its text in an inner line edit. The rule watches that one, while
    // the field name is taken from the combo box itself.
    EntryGuard::deviceText(*ui->cmbFluid->lineEdit(), dialogs, named(ui->cmbFluid));
    EntryGuard::deviceText(*ui->txtComment, dialogs, named(ui->txtComment),
                           MeterInfo::CommentLength);
}

void frmSimpleView::setBusID(const QString& id) {
    ui->txtBusID->setText(id);
}

// Upper case is forced in two passes. Typing a after 0 gives 0a; the first pass sets 0A and
// returns, and the second finds nothing to change, copies the id to the box for the new bus id and
// marks the edit. Each change of the bus id thus overwrites a new id typed before it.
void frmSimpleView::txtBusID_Change() {
    QLineEdit& box = *ui->txtBusID;
    const QString upper = box.text().toUpper();
    if (upper != box.text()) {
        const int caret = box.cursorPosition();
        box.setText(upper);
        // setText moves the caret to the end, so without this an edit in the middle would make it
        // jump.
        box.setCursorPosition(caret);
        return;  // the change of case runs this handler again
    }
    ui->txtBusIDNew->setText(upper);
    m_state.EnableSave();
}

void frmSimpleView::txtBusIDNew_Change() {
    QLineEdit& box = *ui->txtBusIDNew;
    const QString upper = box.text().toUpper();
    // Reached in the second pass, or in the only one when the text was upper case from the start.
    // The edit is marked here alone, so a change of case counts once.
    if (upper == box.text()) {
        m_state.EnableSave();  // the bus id the profile takes
        return;
    }
    const int caret = box.cursorPosition();
    box.setText(upper);
    box.setCursorPosition(caret);
}

// Setting the defaults runs handlers that enable saving, so saving is turned off afterwards and a
// fresh editor counts as unchanged.
void frmSimpleView::Form_Load() {
    Initialize();
    m_state.DisableSave();
}

// Sets the defaults in one try block: the first exception is logged and the remaining steps are
// skipped. The profile is created first, because SetReportStyle dereferences it further down.
void frmSimpleView::Initialize() {
    try {
        m_profile = std::make_shared<Profile>();
        for (int n = 1; n < cmbFreqOut1.size(); ++n) {
            cmbFreqOut1[n]->setCurrentIndex(0);
            cmbFreqOut1_Click(n);
        }
        for (int n = 1; n < cmbAnalogOut.size(); ++n) {
            cmbAnalogOut[n]->setCurrentIndex(0);
            cmbAnalogOut_Click(n);
        }
        for (int n = 1; n < cmbAnalogIn.size(); ++n) {
            cmbAnalogIn[n]->setCurrentIndex(0);
            cmbAnalogIn_Click(n);
        }
        m_main.fluids().LoadCustomFluids(*ui->cmbFluid, [this] { cmbFluid_Click(); });
        ui->cmbTempType->setCurrentIndex(1);
        ui->cmbTempEU->setCurrentIndex(1);
        ui->cmbPCBTempEU->setCurrentIndex(1);
        ui->cmbMeterType->setCurrentIndex(1);
        // Index 1 selects the second row of kTypes, so this also sets method 4 and with it the
        // Roshko and Strouhal headings of grdLin.
        cmbMeterType_Click();
        ui->cmbLinUnit->setCurrentIndex(2);
        ui->cmbAlphaEU->setCurrentIndex(1);
        ui->cmbPress->setCurrentIndex(1);
        cmbPress_Click();
        ui->lblTechnician->setText(QString());
        ui->lblCompany->setText(QString());
        for (int out = 1; out < optAnalType.size(); ++out) {
            optAnalType[out][1]->setChecked(true);
            optAnalType_Click(out, 1);
        }
        for (int in = 1; in < optAnalINType.size(); ++in) optAnalINType[in][1]->setChecked(true);
        // Has to come before SetReportStyle, which is given the bOldReportStyle read here.
        RegLoad();
        m_main.tbConnectionsButton(4)->setEnabled(false);
        m_main.tbConnectionsButton(5)->setEnabled(false);
        SetReportStyle(m_state.bOldReportStyle);
        sGUIDHistory = QStringList{QString()};
        m_main.tbConnections().setEnabled(true);
        ui->grdCompCon->setTextMatrix(1, 0, QStringLiteral("1"));
        m_main.pbInitialize(kProgressMax);
    } catch (const std::exception& e) {
        reportError(QStringLiteral("Initialize"), QString::fromUtf8(e.what()));
    }
}

// Copies the stored options into labels, boxes, the state and the link; each read names the
// default for a missing entry. An invalid log option throws, and then the entries after it are not
// read and the link is not set up at the end, so the order of the reads decides what a bad entry
// affects.
void frmSimpleView::RegLoad() {
    const SettingsStore registry;
    const QString key = m_state.sRegBase + kOptions;
    TVcomm& comm = m_main.comm();
    try {
        ui->lblCompany->setText(
            registry.ReadString(SH::CurrentUser, key, QStringLiteral("company"), {}));
        ui->lblTechnician->setText(
            registry.ReadString(SH::CurrentUser, key, QStringLiteral("technician"), {}));
        const int32_t powerUp =
            registry.ReadLong(SH::CurrentUser, key, QStringLiteral("powerupmode"), 1);
        // The label shows mode 1 or 2 and nothing else: a stored 0 becomes 1, a stored 7 becomes
        // 2.
        ui->lblPowerUpMode->setText(QString::number(std::clamp(powerUp, 1, 2)));
        ui->lblDisplayCounts->setText(QString::number(
            registry.ReadLong(SH::CurrentUser, key, QStringLiteral("displaycounts"), 0)));
        m_state.sIP = registry.ReadString(SH::CurrentUser, key, QStringLiteral("IP"), {});
        comm.setRemoteIP(m_state.sIP);
        if (registry.ReadLong(SH::CurrentUser, key, QStringLiteral("USEIP"), 0) != 0)
            m_state.bUseIP = true;
        else
            comm.setRS232Connection(true);
        comm.setRemoteIP(m_state.sIP);
        ui->lblCommPort->setText(
            QString::number(registry.ReadLong(SH::CurrentUser, key, QStringLiteral("port"), 1)));
        m_state.lBaud =
            registry.ReadLong(SH::CurrentUser, key, QStringLiteral("Baud"), comm.baud());
        ui->lblDatabaseLocation->setText(registry.ReadString(
            SH::CurrentUser, key, QStringLiteral("database"), BaseFolder::historyDatabasePath()));
        const QString datedLog =
            QDir(BaseFolder::path())
                .filePath(QStringLiteral("log/") +
                          m_services.clock.now().date().toString(QStringLiteral("MM_dd_yyyy")) +
                          QStringLiteral(".txt"));
        const QString logPath =
            registry.ReadString(SH::CurrentUser, key, QStringLiteral("logpath"), {});
        // An empty stored path counts like a missing one and gives a file in the log folder named
        // after the current date.
        ui->txtLogPath->setText(logPath.isEmpty() ? datedLog : logPath);
        const int32_t rateOption =
            registry.ReadLong(SH::CurrentUser, key, QStringLiteral("logsamplerateoption"), 0);
        if (rateOption != 0 && rateOption != 1) throw noSuchElement(rateOption);
        (rateOption == 0 ? ui->optLogSampleRate_0 : ui->optLogSampleRate_1)->setChecked(true);
        ui->txtLogSampleRate->setText(QString::number(
            registry.ReadLong(SH::CurrentUser, key, QStringLiteral("logsamplerate"), 250)));
        const int32_t stop = registry.ReadLong(SH::CurrentUser, key, QStringLiteral("logstop"), 0);
        // Qt takes an index past the end of the list as no selection, so such a value is refused
        // here instead.
        if (stop < 0 || stop >= ui->cmbLogStop->count())
            throw VbError::service(QStringLiteral("Invalid property value"));
        ui->cmbLogStop->setCurrentIndex(stop);
        ui->txtLogSampleMax->setText(registry.ReadString(
            SH::CurrentUser, key, QStringLiteral("logsamplemax"), QStringLiteral("100")));
        m_rememberedLogin =
            registry.ReadLong(SH::CurrentUser, key, QStringLiteral("rememberpswd"), 0) == 1;
        // A stored time below 0 becomes 0, and one above kMaxLoginTimeout becomes that limit.
        m_state.iLoginTimeout =
            std::clamp(registry.ReadLong(SH::CurrentUser, key, QStringLiteral("logintimeout"),
                                         modCommonRoutines::kDefaultLoginTimeout),
                       0, modCommonRoutines::kMaxLoginTimeout);
        m_state.bOldReportStyle = ValueText::toBool(registry.ReadString(
            SH::CurrentUser, key, QStringLiteral("mvarOldReportStyle"), QStringLiteral("False")));
        ui->txtStAdjGoal->setText(registry.ReadString(
            SH::CurrentUser, key, QStringLiteral("StAdjGoal"), QStringLiteral("12.4")));
        // One setting governs three things: the Strouhal adjustment button, the analog test button
        // and the dispense entry of the menu.
        const bool shop =
            registry.ReadLong(SH::CurrentUser, key, QStringLiteral("shopstadjust"), 0) != 0;
        ui->cmdStAdjust->setVisible(shop);
        ui->cmdAnalTest->setVisible(shop);
        m_main.mnuViewDispense().setVisible(shop);
        // The port opens when it is first used, not as the program starts on it.
        comm.setConnection(comm.RS232Connection(), m_state.sIP,
                           ValueText::toInt16(ui->lblCommPort->text()));
        comm.setbaud(m_state.lBaud);
        m_main.setPortCaption(ui->lblCommPort->text());
    } catch (const std::exception& e) {
        reportError(QStringLiteral("RegLoad"), QString::fromUtf8(e.what()));
    }
}

// Only hands the text to LogError; a caller that wants a message box shows it itself, as
// SaveProfile does.
void frmSimpleView::reportError(const QString& procedure, const QString& description) const {
    m_state.LogError(QStringLiteral("Error in frmSimpleView : ") + procedure +
                     QStringLiteral("\r\n") + description);
}

QString frmSimpleView::commPort() const {
    return ui->lblCommPort->text();
}

QString frmSimpleView::databaseLocation() const {
    return ui->lblDatabaseLocation->text();
}

// The lists are copies of the box texts in index order, so a position in a list equals the index
// in its box. For the analog and frequency outputs the box of output 1 is used.
ReportLists frmSimpleView::reportLists() const {
    const auto texts = [](const QComboBox& box) {
        QStringList list;
        for (int i = 0; i < box.count(); ++i) list.append(box.itemText(i));
        return list;
    };
    return ReportLists{texts(*ui->cmbMeterType), texts(*cmbAnalogOut[1]), texts(*cmbFreqOut1[1]),
                       texts(*ui->cmbPress)};
}

void frmSimpleView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmSimpleView::Form_Resize() {
    const TwipsOf t{*this};
    const int32_t width = t.tw(this->width());
    // With the offset of 9370, a window of 10000 twips gives the status block 630; one of 9200
    // passes the test but comes to -170, which x turns into 0. At 9100 or less the block keeps its
    // last width.
    if (width > kResizeMinTwips) {
        // A window narrower than the status block's offset gives it no width, never a negative one.
        setWidth(*ui->blkStatus, t.x(width - kStatusOffsetTwips));
        setWidth(*ui->grdStatus, ui->blkStatus->width());
    }
    // The minimize button being shown marks the maximized state. isHidden asks for the button's
    // own flag, so the answer holds while another tab is in front, when isVisible would be false.
    if (!ui->cmdVorMinimize->isHidden()) cmdVorMaximize_Click();
}

void frmSimpleView::SetReportStyle(bool AsOld) {
    SettingsStore settings;
    const StatusDecimals decimals(settings, m_state.sRegBase);
    sStatusItemNames = ReportStyle::SetReportStyle(*m_profile, AsOld, *ui->grdStatus, decimals);
    m_poll->PresetMarkers();
}

void frmSimpleView::ResetStatusGridDecimals() {
    SettingsStore settings;
    StatusDecimals(settings, m_state.sRegBase).Reset(*ui->grdStatus);
}

tviStatora& frmSimpleView::grdStatus() const {
    return *ui->grdStatus;
}

// ---- status polling ----

bool frmSimpleView::Connected() const {
    return m_poll->Connected();
}

void frmSimpleView::cmdConnect_Click() {
    m_poll->cmdConnect_Click();
}

void frmSimpleView::Disconnect() {
    m_poll->Disconnect();
}

void frmSimpleView::StopPoll() {
    m_poll->StopPoll();
}

QString frmSimpleView::busID() const {
    return ui->txtBusID->text();
}

void frmSimpleView::CopyStatusToClipboard() {
    try {
        StatusCopy::CopyStatusToClipboard(*ui->grdStatus, ui->txtZEQSerialNumber->text(),
                                          m_services.clock.now());
    } catch (const std::exception& e) {
        reportError(QStringLiteral("CopyStatusToClipboard"), errorDescription(e));
    }
}

void frmSimpleView::grdStatus_RightClick() {
    m_main.DisplayMenu().popup(QCursor::pos());
}

// ---- fluid ----

FluidControls frmSimpleView::fluidControls() const {
    // Positional: the order must match the members of FluidControls, and two of the grids swapped
    // here would still compile.
    return {*ui->cmbFluid,   *ui->cmbMeterType, *ui->txtUnivGasCon, *ui->grdVisc,
            *ui->grdDensity, *ui->grdVor,       *ui->grdCompCon,    *ui->grdViscCoEff};
}

void frmSimpleView::cmbFluid_Click() {
    // The flag stays up through processEvents, so events handled there see that the table is still
    // being filled. It is taken down before grdVisc_GotFocus, which plots the finished table.
    bFillingGraph = true;
    FluidControls controls = fluidControls();
    m_main.fluids().loadFluidTable(controls);
    QCoreApplication::processEvents();
    ui->grdVisc->Refresh();
    bFillingGraph = false;
    grdVisc_GotFocus();
    m_state.EnableSave();
}

void frmSimpleView::grdVisc_GotFocus() {
    showFluidButtons();
    // A single row is just the heading, with nothing to plot. The signal reaches
    // TableGraph::PlotGrid, which also makes grdVisc the grid that Replot and popOut use.
    if (ui->grdVisc->Rows() != 1) emit m_grids->PlotGrid(*ui->grdVisc);
}

void frmSimpleView::cmdViscosityCalculate_Click() {
    ViscosityCalculator calculator(
        {*ui->txtViscCalcT1, *ui->txtViscCalcV1, *ui->txtViscCalcT2, *ui->txtViscCalcV2,
         *ui->txtViscCalcTmin, *ui->txtViscCalcTmax, *ui->optViscCalc_0, *ui->grdVisc},
        m_services.dialogs, [this](const QString& text) { m_main.setStatusText(text); });
    if (!calculator.inputsAccepted()) return;
    bFillingGraph = true;
    calculator.fill();
    bFillingGraph = false;
    grdVisc_GotFocus();
}

// ---- meter type, method, pressure, Strouhal adjustment ----

void frmSimpleView::cmbMeterType_Click() {
    // A maximized steam table is put back first: the new type may hide blkVor, and tabFluid would
    // otherwise stay spread over the window.
    if (!ui->cmdVorMinimize->isHidden()) cmdVorMinimize_Click();
    // What one meter type selects and shows. alpha doubles as the marker of a type that has
    // settings: where it is null, the controls stay as they were.
    struct Switch {
        int method;
        bool rotorCutoff, gasTab, liquidTables, steam;
        const char* alpha;
        const char* ratio1;
        const char* ratio2;
        bool diameters;
    };
    // Indexed by the position in cmbMeterType, so both lists must keep the same order. Index 3,
    // for example, selects method 6, hides the liquid tables and shows the steam table; index 6
    // selects method 7, heads grdFreqVer with Reynolds # and Disch Coeff and shows the diameters.
    static const Switch kTypes[] = {
        {4, true, false, true, false, "F", "Roshko", "Freq Ratio", false},
        {4, true, true, true, false, "F", "Roshko", "Freq Ratio", false},
        {5, false, true, true, false, "in/in F", "Roshko", "Freq Ratio", false},
        {6, true, true, false, true, "F", "Roshko", "Freq Ratio", false},
        {0, false, false, false, false, nullptr, nullptr, nullptr, false},  // Thermal Mass
        {4, true, true, true, false, "F", "Freq Ratio", "Roshko", false},
        {7, false, true, true, false, "in/in F", "Reynolds #", "Disch Coeff", true},
    };
    const int type = ui->cmbMeterType->currentIndex();
    // No selection, an index past the table or the type without captions applies no settings, but
    // the choice still counts as an edit.
    if (type >= 0 && type < int(std::size(kTypes)) && kTypes[type].alpha) {
        const Switch& s = kTypes[type];
        ui->cmbLinMethod->setCurrentIndex(s.method);
        cmbLinMethod_Click();
        ui->blkLowFreqCutoff->setVisible(s.rotorCutoff);
        ui->tabFluid->setTabVisible(0, true);
        ui->tabFluid->setTabVisible(1, s.gasTab);
        ui->blkLiqTables->setVisible(s.liquidTables);
        ui->blkViscCalc->setVisible(s.liquidTables);
        ui->blkVor->setVisible(s.steam);
        ui->lblAlpha->setText(QString::fromUtf8(s.alpha));
        ui->grdFreqVer->setTextMatrix(0, 1, QString::fromUtf8(s.ratio1));
        ui->grdFreqVer->setTextMatrix(0, 2, QString::fromUtf8(s.ratio2));
        ui->blkDia->setVisible(s.diameters);
    }
    m_state.EnableSave();
}

// Changes the label and headings only; the numbers in grdLin stay. Methods 2 and 4 share one set
// of captions, and an index without a set, such as 0, 1, 3 or no selection, leaves the former
// captions standing.
void frmSimpleView::cmbLinMethod_Click() {
    struct Caption {
        const char* label;
        const char* col1;
        const char* col2;
    };
    const Caption roshko{"Sum of Roshko/Strouhal", "Roshko", "Strouhal"};
    const Caption* caption = nullptr;
    static const Caption kCFactor{"CFactor to KFactor", "CFactor", "Kfactor"};
    static const Caption kAnalog{"Analog to ACFM", "Counts", "ACFM"};
    static const Caption kReynolds{"Reynolds # to Discharge Coefficient", "Reynolds #",
                                   "Disch Coeff"};
    switch (ui->cmbLinMethod->currentIndex()) {
        case 2:
        case 4:
            caption = &roshko;
            break;
        case 5:
            caption = &kCFactor;
            break;
        case 6:
            caption = &kAnalog;
            break;
        case 7:
            caption = &kReynolds;
            break;
        default:
            return;
    }
    ui->lblLinMethod->setText(QString::fromUtf8(caption->label));
    // Comes after setText because the fit is measured on the new caption; the Reynolds text is the
    // longest of the four.
    fitLabelText(*ui->lblLinMethod);
    ui->grdLin->setTextMatrix(0, 1, QString::fromUtf8(caption->col1));
    ui->grdLin->setTextMatrix(0, 2, QString::fromUtf8(caption->col2));
}

void frmSimpleView::cmbPress_Click() {
    m_state.EnableSave();
    // One way only: a choice in cmbPress overwrites cmbPressDiff, which can be changed on its own
    // afterwards.
    ui->cmbPressDiff->setCurrentIndex(ui->cmbPress->currentIndex());
}

void frmSimpleView::cmdStAdjust_Click() {
    QWidget& frame = *ui->frmStAdjust;
    if (frame.isVisible()) {
        frame.hide();
        ui->grdLin->setFocus();
        return;
    }
    frame.show();
    frame.raise();
    ui->txtStAdjMeasured->setFocus();
    QLineEdit& measured = *ui->txtStAdjMeasured;
    measured.setSelection(measured.cursorPosition(), measured.text().size());
}

// Texts beyond a double are no numbers here; a ratio beyond one leaves the caption alone too.
void frmSimpleView::txtStAdjChange() {
    const std::optional<double> goal = modCommonRoutines::NumericValue(ui->txtStAdjGoal->text());
    const std::optional<double> measured =
        modCommonRoutines::NumericValue(ui->txtStAdjMeasured->text());
    // Example: a goal of 12.4 and a measured 12.5 give the ratio 0.992 in the title. A measured 0
    // is ruled out before the division.
    if (!goal || !measured || *measured == 0 || !std::isfinite(*goal / *measured)) return;
    ui->frmStAdjust->setTitle(QStringLiteral("Strouhal Adjustment (") +
                              ValueText::fromDouble(*goal / *measured) + QStringLiteral(")"));
}

// Scales column 2 of grdLin by goal over measured, so 12.4 over 12.5 turns 10 into 9.92. It works
// on the values as they stand, so applying the same pair twice scales them twice. Cells that are
// not numbers are passed over.
void frmSimpleView::cmdAdjustStrouhal_Click() {
    const QString goalText = ui->txtStAdjGoal->text();
    const QString measuredText = ui->txtStAdjMeasured->text();
    const std::optional<double> goal = modCommonRoutines::NumericValue(goalText);
    const std::optional<double> measured = modCommonRoutines::NumericValue(measuredText);
    if (measured && *measured == 0) return;
    // Compared as text: two empty boxes end here without a message, while 12.4 against 12.40 goes
    // on with a factor of 1.
    if (goalText == measuredText) return;
    if (!goal || !measured) {
        m_services.dialogs.MsgBox(
            QStringLiteral("Doh! How about giving me real numbers to work with?"),
            MessageStyle::vbOKOnly, QString());
        return;
    }
    const double factor = *goal / *measured;
    // A goal of 0 gives a factor of 0, which would turn each number in the column into 0.
    if (factor == 0 || !std::isfinite(factor)) return;
    FlexGrid& lin = *ui->grdLin;
    for (int32_t row = 1; row < lin.Rows(); ++row) {
        const std::optional<double> cell = modCommonRoutines::NumericValue(lin.TextMatrix(row, 2));
        // A product beyond a double leaves its cell as it was.
        if (cell && std::isfinite(factor * *cell))
            lin.setTextMatrix(row, 2, ValueText::fromDouble(factor * *cell));
    }
    // Kept so that RegLoad offers the same goal at the next start; the text is stored as typed.
    SettingsStore registry;
    registry.WriteString(SH::CurrentUser, m_state.sRegBase + kOptions, QStringLiteral("StAdjGoal"),
                         goalText);
    ui->frmStAdjust->hide();
}

// ---- steam-density table ----

void frmSimpleView::cmdVorMaximize_Click() {
    // Form_Resize calls this again while the table is maximized, so it must give the same result
    // however often it runs. At 12000 twips tabFluid takes 11850, the block 11730 and the grid
    // 11115, and each column (11115 - 150) / 11, rounded to 997.
    const TwipsOf t{*this};
    ui->cmdVorMaximize->hide();
    ui->cmdVorMinimize->show();
    const int32_t fluidWidth = std::max<int32_t>(0, t.tw(width()) - 150);
    ui->tabFluid->setGeometry(0, ui->tabFluid->y(), t.x(fluidWidth), ui->tabFluid->height());
    // Laid over the window's right-hand blocks, which would hide the table and its "<<".
    ui->tabFluid->raise();
    ui->blkVor->setGeometry(t.x(60), ui->blkVor->y(), t.x(fluidWidth - 120), ui->blkVor->height());
    const int32_t gridWidth = std::max<int32_t>(0, fluidWidth - 735);
    ui->grdVor->setGeometry(t.x(kVorGridLeftTwips), ui->grdVor->y(), t.x(gridWidth),
                            ui->grdVor->height());
    setLeft(*ui->lblVor_0, t.x(60));
    setLeft(*ui->lblVor_1, t.x(600));
    ui->lblVor_2->setGeometry(ui->grdVor->x(), ui->lblVor_2->y(), ui->grdVor->width(),
                              ui->lblVor_2->height());
    setLeft(*ui->cmdVorMinimize,
            ui->grdVor->x() + ui->grdVor->width() - ui->cmdVorMinimize->width() - t.x(60));
    const int32_t column = static_cast<int32_t>(std::lround((gridWidth - 150) / double(kVorCells)));
    // In a window that leaves the grid no width, the column comes out as -14, from -150 / 11, and
    // is held at 0.
    for (int c = 0; c < kVorCells; ++c) ui->grdVor->setColWidth(c, std::max<int32_t>(0, column));
}

// Puts back fixed design sizes rather than remembered ones, so it does not depend on what
// cmdVorMaximize_Click worked out before.
void frmSimpleView::cmdVorMinimize_Click() {
    const TwipsOf t{*this};
    ui->cmdVorMaximize->show();
    ui->cmdVorMinimize->hide();
    for (int c = 0; c < kVorCells; ++c) ui->grdVor->setColWidth(c, kVorDesignColTwips);
    ui->grdVor->setGeometry(t.x(kVorGridLeftTwips), ui->grdVor->y(), t.x(kVorDesignWidthTwips),
                            ui->grdVor->height());
    ui->tabFluid->setGeometry(t.x(kFluidDesignLeftTwips), ui->tabFluid->y(),
                              t.x(kFluidDesignWidthTwips), ui->tabFluid->height());
    ui->blkVor->setGeometry(t.x(60), ui->blkVor->y(), t.x(kVorBlockDesignWidthTwips),
                            ui->blkVor->height());
    setLeft(*ui->lblVor_0, t.x(60));
    setLeft(*ui->lblVor_1, t.x(600));
    ui->lblVor_2->setGeometry(ui->grdVor->x(), ui->lblVor_2->y(), ui->grdVor->width(),
                              ui->lblVor_2->height());
    // Both buttons share one place in the small layout; maximizing moves only this one to the
    // grid's right edge.
    setLeft(*ui->cmdVorMinimize, ui->cmdVorMaximize->x());
}

// ---- outputs and inputs ----

void frmSimpleView::cmbFreqOut1_Click(int n) {
    // n counts from 1, as the lists do; element 0 is null and must not be passed. The chosen entry
    // becomes the heading of the grid's column 1, and the two handlers that follow work the same
    // way.
    grdFreqOut[n]->setTextMatrix(0, 1, cmbFreqOut1[n]->currentText());
    m_state.EnableSave();
}

void frmSimpleView::cmbAnalogOut_Click(int n) {
    grdAnalogOut[n]->setTextMatrix(0, 1, cmbAnalogOut[n]->currentText());
    m_state.EnableSave();
}

void frmSimpleView::cmbAnalogIn_Click(int n) {
    grdAnalogIn[n]->setTextMatrix(0, 1, cmbAnalogIn[n]->currentText());
    m_state.EnableSave();
}

// k is the signal type, 1 to 3, as numbered in the radio button's name. It decides the heading of
// column 1 in the calibration table and of column 2 in the output table.
void frmSimpleView::optAnalType_Click(int output, int k) {
    grdAnalogCal[output]->setTextMatrix(0, 1, modCommonRoutines::DesiredSignalCaption(int16_t(k)));
    grdAnalogOut[output]->setTextMatrix(0, 2, modCommonRoutines::SignalName(int16_t(k)));
    // The new heading may be wider than the old one, so the columns are measured again.
    fitColumns(*grdAnalogCal[output]);
    m_state.EnableSave();
}

// ---- context toolbar ----

void frmSimpleView::showNoButtons() {
    // Qt sends focus-out before focus-in, so moving between two fluid fields hides the bar and
    // then shows it again; run in the other order, the bar would stay hidden.
    m_main.tbFiles().setVisible(false);
}

void frmSimpleView::showFluidButtons() {
    // One toolbar serves both kinds of field: buttons 1 to 3 go with the fluid fields, 5 and 6
    // with the rotor fields, so each side hides the other's.
    for (int i : {1, 2, 3}) m_main.tbFilesButton(i)->setVisible(true);
    for (int i : {5, 6}) m_main.tbFilesButton(i)->setVisible(false);
    showFileToolbar(kFluidToolbarTwips);
}

void frmSimpleView::showRotorButtons() {
    for (int i : {1, 2, 3, 4}) m_main.tbFilesButton(i)->setVisible(false);
    for (int i : {5, 6}) m_main.tbFilesButton(i)->setVisible(true);
    showFileToolbar(kRotorToolbarTwips);
}

void frmSimpleView::showFileToolbar(int32_t widthTwips) {
    // Never narrower than its buttons: one that does not fit would only be in the overflow menu.
    QToolBar& bar = m_main.tbFiles();
    bar.resize(std::max(TwipsOf{*this}.x(widthTwips), bar.sizeHint().width()), bar.height());
    bar.setVisible(true);
}

// ---- load and save ----

bool frmSimpleView::LoadProfile(int32_t sType, const QString& sFileName) {
    // sType tells what sFileName holds: 1 a file path, 4 a history id as text, 5 a GUID. Types 2
    // and 3 show a message and fail. Standard exceptions are caught below, so the flag raised here
    // is lowered after them too.
    bFillingGraph = true;
    bool ok = false;
    try {
        // Loaded apart, so a failed load or show leaves the profile shown before as it was.
        std::shared_ptr<Profile> loaded = Profile::LoadTargetFor(*m_profile);
        // && skips showProfile when the load fails, so m_profile is not touched then. The name
        // passed along is what the status line calls the profile if it cannot be shown whole.
        ok = loadInto(*loaded, sType, sFileName) &&
             showProfile(std::move(loaded), sType == 1 ? QStringLiteral("The profile ") + sFileName
                                                       : QStringLiteral("The stored profile"));
        // Reached with true only after a whole show. The save state is settled last, because
        // filling the controls has enabled saving on the way.
        if (ok) {
            if (sType == 1) {
                m_main.setProfileFile(sFileName, commPort());
                m_main.setStatusText(QStringLiteral("Opened profile: ") + sFileName);
            } else {
                // The caption and status line never go on naming the file shown before.
                const QString name = QStringLiteral("profile ") +
                                     (sType == 4 ? sFileName + u' ' : QString()) +
                                     QStringLiteral("from the history");
                // For id 12 the name reads "profile 12 from the history"; for a GUID it is just
                // "profile from the history", and the status line adds the GUID in both cases.
                m_main.setProfileFile(name, commPort());
                m_main.setStatusText(QStringLiteral("Opened ") + name + QStringLiteral(" (GUID:") +
                                     m_profile->GUID() + u')');
            }
            // A value held to its control's range is a change the profile does not hold yet.
            if (m_transfer->held())
                m_state.EnableSave();
            else
                m_state.DisableSave();
        }
    } catch (const std::exception& e) {
        reportError(QStringLiteral("LoadProfile"), QString::fromUtf8(e.what()));
        ok = false;
    }
    bFillingGraph = false;
    return ok;
}

bool frmSimpleView::loadInto(Profile& profile, int32_t sType, const QString& sFileName) {
    switch (sType) {
        case 1:
            return profile.LoadProfileFromXMLFile(sFileName, false);
        case 2:
        case 3:
            notImplemented(sType);
            return false;
        case 4:
            return profile.LoadProfileFromDb_ID(databaseLocation(), ValueText::toInt32(sFileName));
        case 5:
            return profile.LoadProfileFromDb_GUID(databaseLocation(), sFileName);
        default:
            return false;
    }
}

void frmSimpleView::noControl(const QString& name) {
    throw VbError::service(QStringLiteral("No control ") + name);
}

void frmSimpleView::notImplemented(int32_t sType) {
    m_services.dialogs.MsgBox(
        sType == 2
            ? QStringLiteral("The save profile as user friendly text has not been implemented yet.")
            : QStringLiteral(
                  "The save profile as an excel spreadsheet has not been implemented yet."),
        MessageStyle::vbOKOnly + MessageStyle::vbCritical, QString());
}

// Swaps in the new profile, tries to show it and goes back to the old one if that fails. The old
// profile, its meter number and the save state are noted first, since filling the controls changes
// the save state. m_shownWhole keeps the result for the methods that store.
bool frmSimpleView::showProfile(std::shared_ptr<Profile> next, const QString& what) {
    const std::shared_ptr<Profile> previous = m_profile;
    const int32_t previousMeter = m_meterListNumber;
    const bool saveWas = m_state.saveEnabled();
    // The show works on the profile it shows: the status items and the chart follow it.
    m_profile = std::move(next);
    const int count = m_profile->Meters()->Count();
    // Starts at the first meter, or at 0 for a profile without meters; at 0, setMeterListNumber
    // skips the store.
    MeterListNumberReset(count >= 1 ? 1 : 0);
    m_main.rebuildMeterMenu(count, m_meterListNumber);
    const bool shown = m_transfer->updateGUIfromProfile(*m_profile, m_meterListNumber);
    m_graph->Replot();
    m_shownWhole = shown;
    if (shown) {
        // A note about an incomplete read belongs to the profile shown before and goes with it.
        m_incompleteRead.clear();
        return true;
    }
    // The editor stays on the profile it had, under its own file name; what the window shows
    // is a mix of both, so nothing of it is stored until a profile is shown whole.
    m_profile = previous;
    MeterListNumberReset(previousMeter);
    m_main.rebuildMeterMenu(m_profile->Meters()->Count(), previousMeter);
    if (saveWas)
        m_state.EnableSave();
    else
        m_state.DisableSave();
    m_main.setStatusText(what +
                         QStringLiteral(" could not be shown whole (see the Errors window): the "
                                        "editor keeps ") +
                         QFileInfo(filePath).fileName() +
                         QStringLiteral("; Save and Write wait until a profile is shown whole."));
    return false;
}

QString frmSimpleView::notShownWholeText() {
    return QStringLiteral("the editor shows no whole profile: open or read one first");
}

// Takes over a profile that was read from the device. incompleteRead has to be set after
// showProfile, which clears m_incompleteRead on success. When the show fails, the caption and the
// note stay as they were.
bool frmSimpleView::adoptProfile(std::shared_ptr<Profile> profile, const QString& incompleteRead) {
    bFillingGraph = true;
    const bool shown = showProfile(std::move(profile), QStringLiteral("The profile read"));
    bFillingGraph = false;
    if (!shown) return false;
    m_incompleteRead = incompleteRead;
    // The caption names where the profile shown came from; Save still asks before it writes
    // the file opened last.
    m_main.setProfileFile(QStringLiteral("profile read from the ZEQ on bus ") + busID(),
                          commPort());
    // A held value is a change the device does not hold.
    if (m_transfer->held()) m_state.EnableSave();
    return true;
}

void frmSimpleView::showSavedBy() {
    ui->txtGUID->setText(m_profile->GUID());
    ui->lblCoSavedby->setText(m_profile->CompanyName());
    ui->lblTechSavedby->setText(m_profile->TechName());
}

QString frmSimpleView::busIDNew() const {
    return ui->txtBusIDNew->text();
}

void frmSimpleView::focusGUID() {
    ui->txtGUID->setFocus();
}

// Stores the controls into m_profile and keeps the reason for a failure in m_storeFailure, where
// storeFailureSentence picks it up. While m_shownWhole is false nothing is stored, because the
// controls may mix values of two profiles.
bool frmSimpleView::updateZEQFromGUI() {
    if (!m_shownWhole) {
        m_storeFailure = notShownWholeText();
        reportError(QStringLiteral("updateZEQFromGUI"), m_storeFailure);
        return false;
    }
    const bool stored = m_transfer->updateZEQFromGUI(*m_profile, m_meterListNumber);
    m_storeFailure = m_transfer->storeFailure();
    return stored;
}

// Changes the number without storing the shown meter first, unlike setMeterListNumber. showProfile
// relies on this, because the controls there still hold values of a profile other than the one
// being numbered.
void frmSimpleView::MeterListNumberReset(int32_t n) {
    m_meterListNumber = n;
    m_transfer->forgetShownMeter();
}

// Moves the window to meter n in three steps: store the shown meter, add a meter if the list is
// shorter than n, show meter n. One call adds at most one meter, so n should not exceed the count
// plus one. A failed store returns false before the number changes; a failed show returns false
// after it.
bool frmSimpleView::setMeterListNumber(int32_t n) {
    // A shown meter that cannot be stored keeps the window on it, so its edits are not lost;
    // a window that shows no whole profile stores nothing into the one it keeps.
    if (m_shownWhole && m_meterListNumber > 0 &&
        !m_transfer->updateMeterFromGUI(*m_profile, m_meterListNumber))
        return false;
    m_meterListNumber = n;
    const std::shared_ptr<Meters> meters = m_profile->Meters();
    if (meters->Count() < n) {
        auto meter = std::make_shared<MeterInfo>();
        meter->setMeterType(1);
        // The first id no meter carries, so a new meter never replaces one.
        int32_t k = 1;
        while (meters->find(Profile::HexPadded_0(k))) ++k;
        // With the ids for 1 and 3 taken, the loop above stops at 2.
        meter->setIDinZEQ(Profile::HexPadded_0(k));
        meters->AddMeter(meter);
    }
    const bool shown = m_transfer->updateGUIfromMeter(*m_profile, n);
    // The chart shows the tables of the meter on show, never those of the one left.
    m_graph->Replot();
    return shown;
}

QString frmSimpleView::storeFailureSentence() const {
    // Works on a copy, so m_storeFailure keeps its small first letter. The test for an empty
    // reason is needed because reason[0] requires a first character.
    QString reason = m_storeFailure;
    if (!reason.isEmpty()) reason[0] = reason[0].toUpper();
    return reason;
}

// Joins the store with a message box: the caller's sentence on what was not done, an empty line,
// then the reason. Only true means that the profile now holds what the controls show.
bool frmSimpleView::storeOrTell(const QString& notDone) {
    if (updateZEQFromGUI()) return true;
    m_services.dialogs.MsgBox(notDone + QStringLiteral("\r\n\r\n") + storeFailureSentence(),
                              MessageStyle::vbCritical, QString());
    return false;
}

// Stores the controls into the profile, then writes it as XML for type 1, the only type that
// writes a file. A failed store or write is thrown to the catch block below, so either way the
// user gets one message naming the file. The profile keeps the stored values even when writing
// fails.
bool frmSimpleView::SaveProfile(int32_t sType, const QString& sFileName) {
    try {
        if (!updateZEQFromGUI()) throw VbError::service(storeFailureSentence());
        if (sType == 2 || sType == 3) notImplemented(sType);
        if (sType != 1) return false;
        QString error;
        // A character outside the code page is kept as a character reference, which the
        // document reads back as that character.
        if (!AnsiFile::write(sFileName, m_profile->ProfileToXml(m_services.clock.now()),
                             Cp1252::Unmappable::NumericReference, &error))
            throw VbError::service(
                error.isEmpty() ? QStringLiteral("The file could not be written.") : error);
        return true;
    } catch (const std::exception& e) {
        // The Errors window keeps what the box says, the file named.
        const QString message = QStringLiteral("The profile was not saved to ") + sFileName +
                                QStringLiteral("\r\n\r\n") + QString::fromUtf8(e.what());
        m_services.dialogs.MsgBox(message, MessageStyle::vbCritical, QString());
        reportError(QStringLiteral("SaveProfile"), message);
        return false;
    }
}

}  // namespace zeq
