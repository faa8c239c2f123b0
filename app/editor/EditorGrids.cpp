#include "app/editor/EditorGrids.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScrollBar>
#include <array>

#include "app/base/EntryGuard.h"
#include "app/base/ProgramState.h"
#include "app/base/modCommonRoutines.h"
#include "app/editor/EditorHost.h"
#include "app/editor/FocusHooks.h"
#include "app/editor/GridCellEditor.h"
#include "app/editor/SteamGridEditor.h"
#include "app/editor/frmSimpleView.h"
#include "app/editor/modGridRoutines.h"
#include "app/services/Services.h"
#include "widgets/FlexGrid.h"

namespace zeq {

namespace {

enum class Context { None, Rotor, Fluid };
enum class Send { None, Calibration, Test };

// How a grid departs from the common pattern.
enum Trait {
    Chart = 0x01,          // plotted when it gets the focus and holds a data row
    HidesToolbar = 0x02,   // losing the focus (not to its own box) hides the file toolbar
    NoSelChange = 0x04,    // a selection change does not enable Save
    NoKeyDown = 0x08,      // Delete does nothing
    AlwaysCommits = 0x10,  // its box copies on leaving even during a device transfer
};

}  // namespace

struct EditorGrids::Rule {
    const char* grid;
    const char* box;
    int members;  // 0: a single grid, else a control array 1 to members
    Context context;
    int traits;
    Send send = Send::None;
};

EditorGrids::EditorGrids(frmSimpleView& editor, EditorHost& main)
    : QObject(&editor), m_editor(editor), m_main(main) {
    const int table = Chart | HidesToolbar;
    const Rule rules[] = {
        {"grdPCBOsc", "txtgrdPCBOsc", 0, Context::None, table | NoKeyDown | AlwaysCommits},
        {"grdPCBTemp", "txtgrdPCBTemp", 0, Context::None, table},
        {"grdTemp", "txtgrdTemp", 0, Context::None, table},
        {"grdPressDiff", "txtgrdPressDiff", 0, Context::None, table},
        {"grdPress", "txtgrdPress", 0, Context::None, table},
        {"grdFreqVer", "txtgrdFreqVer", 0, Context::Rotor, table},
        {"grdLin", "txtgrdLin", 0, Context::Rotor, table},
        {"grdAnalogIn", "txtgrdAnalogIn", 3, Context::None, Chart},
        {"grdAnalogOut", "txtgrdAnalogOut", 4, Context::None, Chart},
        {"grdFreqOut", "txtgrdFreqOut", 2, Context::None, table},
        {"grdAnalogCal", "txtgrdAnalogCal", 4, Context::None, table, Send::Calibration},
        {"grdAnalogCalTest", "txtgrdAnalogCalTest", 4, Context::None,
         table | NoSelChange | AlwaysCommits, Send::Test},
        {"grdDensity", "txtgrdDensity", 0, Context::Fluid, table},
        {"grdVisc", "txtgrdVisc", 0, Context::Fluid, table},
        {"grdPressCoeff", "txtgrdPressCoeff", 0, Context::Fluid, HidesToolbar},
        {"grdViscCoEff", "txtGrdViscCoEff", 0, Context::None, 0},
        {"grdCompCon", "txtgrdCompCon", 0, Context::None, 0},
    };
    for (const Rule& rule : rules) wire(rule);
    wireSteamGrid();
    wireViscosityPlot();
    wireNudge("scrlPCBOsc", "grdPCBOsc", 1000, 10000, 100000);
    wireNudge("scrlPCBTemp", "grdPCBTemp", 0.1, 1, 10);
    wireNudge("scrlTemp", "grdTemp", 0.1, 1, 10);
}

void EditorGrids::CommitPending() {
    for (const QPointer<GridCellEditor>& pair : m_pairs)
        if (pair) pair->CommitPending();
}

void EditorGrids::wire(const Rule& rule) {
    const QString grid = QString::fromLatin1(rule.grid);
    const QString box = QString::fromLatin1(rule.box);
    if (rule.members == 0) {
        wireGrid(rule, m_editor.control<FlexGrid>(grid), m_editor.control<QLineEdit>(box), 0);
        return;
    }
    for (int i = 1; i <= rule.members; ++i) {
        const QString member = u'_' + QString::number(i);
        wireGrid(rule, m_editor.control<FlexGrid>(grid + member),
                 m_editor.control<QLineEdit>(box + member), i);
    }
}

void EditorGrids::wireGrid(const Rule& rule, FlexGrid& grid, QLineEdit& box, int index) {
    GridCellEditor::Handlers handlers = GridCellEditor::AllHandlers;
    if (rule.traits & NoKeyDown) handlers &= ~GridCellEditor::GridKeyDownHandler;
    if (rule.send != Send::None) handlers &= ~GridCellEditor::GridClickHandler;
    if (rule.send == Send::Calibration) handlers &= ~GridCellEditor::GridScrollHandler;
    auto* pair = new GridCellEditor(grid, box, handlers);
    m_pairs.append(pair);
    guardCell(*pair);
    if (!(rule.traits & AlwaysCommits))
        pair->setHideOnlyOnLostFocus([this] { return transferActive(); });

    if (rule.send != Send::None) {
        const Send send = rule.send;
        connect(&grid, &FlexGrid::Click, this, [this, pair, send, index] {
            // A click on a row number sends that point first; the click then closes the box.
            const FlexGrid& g = pair->grid();
            if (g.MouseRow() > 0 && g.MouseCol() == 0) {
                if (send == Send::Calibration)
                    emit SendAnalCal(index);
                else
                    emit SendAnalCalTest(index);
            }
            pair->GridClick();
        });
    }
    if (rule.send == Send::Calibration) {
        connect(&grid, &FlexGrid::Scroll, this, [this, pair, index] {
            pair->GridScroll();
            emit SendAnalCal(index);
        });
    }
    // The output-test grids are no part of the profile.
    if (!(rule.traits & NoSelChange)) {
        enableSaveOnSelChange(grid);
        enableSaveOnEdit(grid);
    }
    wireFocus(rule, grid, box);
}

void EditorGrids::wireFocus(const Rule& rule, FlexGrid& grid, const QLineEdit& box) {
    FocusHooks::Action gotFocus;
    if (rule.context != Context::None || (rule.traits & Chart)) {
        const Context context = rule.context;
        const bool chart = rule.traits & Chart;
        gotFocus = [this, &grid, context, chart] {
            if (context == Context::Rotor) m_editor.showRotorButtons();
            if (context == Context::Fluid) m_editor.showFluidButtons();
            if (chart && grid.Rows() != 1) emit PlotGrid(grid);
        };
    }
    FocusHooks::Action lostFocus;
    if (rule.traits & HidesToolbar) {
        // The members of a box array share one name: any of them keeps the toolbar.
        const QString boxName = modGridRoutines::ControlName(box);
        lostFocus = [this, &grid, boxName] {
            const QWidget* active = grid.window()->focusWidget();
            if (active && modGridRoutines::ControlName(*active) == boxName) return;
            m_editor.showNoButtons();
        };
    }
    if (gotFocus || lostFocus) FocusHooks::install(grid, gotFocus, lostFocus);
}

void EditorGrids::wireSteamGrid() {
    FlexGrid& grid = m_editor.control<FlexGrid>(QStringLiteral("grdVor"));
    auto* pair = new GridCellEditor(
        grid, m_editor.control<QLineEdit>(QStringLiteral("txtGrdVor")),
        GridCellEditor::GridMouseDownHandler | GridCellEditor::GridScrollHandler);
    m_pairs.append(pair);
    new SteamGridEditor(*pair);
    guardCell(*pair);  // after the key filters, so that it sees each key first
    enableSaveOnSelChange(grid);
    enableSaveOnEdit(grid);
}

void EditorGrids::guardCell(GridCellEditor& pair) {
    const FlexGrid& grid = pair.grid();
    EntryGuard::cell(
        pair.box(), m_main.services().dialogs,
        [&grid] { return modGridRoutines::CellName(grid, grid.Row(), grid.Col()); },
        [&pair] { pair.CommitPending(); });
}

void EditorGrids::enableSaveOnEdit(FlexGrid& grid) {
    // Whatever changes a table's cells or rows changes the profile: typing, pasting, clearing,
    // a fill, a nudge, a table loaded from elsewhere. A profile's load fills them too, and sets
    // Save as it ends.
    ProgramState& state = m_main.state();
    const auto edited = [&state] { state.EnableSave(); };
    const QAbstractItemModel* model = grid.model();
    connect(model, &QAbstractItemModel::dataChanged, this,
            [edited](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole)) edited();
            });
    connect(model, &QAbstractItemModel::rowsInserted, this, edited);
    connect(model, &QAbstractItemModel::rowsRemoved, this, edited);
}

void EditorGrids::enableSaveOnSelChange(FlexGrid& grid) {
    // Only a change of the grid's current cell or selection counts: the view's own passing
    // changes (it makes a cell current when it first gets the focus) are none.
    ProgramState& state = m_main.state();
    auto selection = [&grid] {
        return std::array{grid.Row(), grid.Col(), grid.RowSel(), grid.ColSel()};
    };
    auto enableSave = [&state, selection, last = selection()]() mutable {
        const auto now = selection();
        if (now == last) return;
        last = now;
        state.EnableSave();
    };
    connect(grid.selectionModel(), &QItemSelectionModel::selectionChanged, this, enableSave);
    connect(grid.selectionModel(), &QItemSelectionModel::currentChanged, this, enableSave);
}

void EditorGrids::wireViscosityPlot() {
    // The box changes before its character is copied, so the cell tested is the one from before
    // that key.
    FlexGrid& grid = m_editor.control<FlexGrid>(QStringLiteral("grdVisc"));
    connect(&m_editor.control<QLineEdit>(QStringLiteral("txtgrdVisc")), &QLineEdit::textChanged,
            this, [this, &grid] {
                if (m_editor.bFillingGraph) return;
                if (modCommonRoutines::NumericValue(grid.Text())) emit PlotGrid(grid);
            });
}

void EditorGrids::wireNudge(const char* barName, const char* gridName, double step,
                            double shiftStep, double ctrlStep) {
    QScrollBar& bar = m_editor.control<QScrollBar>(QString::fromLatin1(barName));
    FlexGrid& grid = m_editor.control<FlexGrid>(QString::fromLatin1(gridName));
    connect(&bar, &QScrollBar::valueChanged, this, [this, &bar, &grid, step, shiftStep, ctrlStep] {
        if (GridCellEditor* pair = GridCellEditor::of(grid); pair && pair->box().isVisible())
            pair->box().hide();
        modGridRoutines::GridOffsetColumn(
            bar, grid, step, shiftStep, ctrlStep, m_main.services().keyboard,
            [this](const QString& text) { m_main.setStatusText(text); });
    });
}

}  // namespace zeq
