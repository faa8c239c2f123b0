#pragma once

#include <QString>
#include <functional>

#include "app/base/modCommonRoutines.h"
#include "app/fluids/FluidControls.h"
#include "app/fluids/FluidFile.h"
#include "common/cStringHandler.h"

class QComboBox;

namespace zeq {

class ClockService;
class DialogService;

// The user's fluid store: named fluids (gas constant and the editor's fluid tables) in
// fluids.xml in the writable base folder, seeded from the shipped basefluids.xml. No memory of
// its own: every operation reads the file anew and writes it back whole when it changed it.
// Names are matched as values, every character as it stands (case counts). Messages go to the
// dialog service (OK only, the program's title); other failures to the error log as
// "Error in modFluid:<operation>", CR LF and the description, and end the operation.
//
// The program keeps one for its whole run (its text builder lives as long).
class modFluid {
public:
    struct Setup {
        QString storeFolder;  // holds fluids.xml (the writable base folder)
        QString dataFolder;   // holds basefluids.xml (the shipped files)
        DialogService& dialogs;
        const ClockService& clock;
        modCommonRoutines::ErrorReport logError;
        std::function<void(const QString&)> status;  // panel 1 of the main window's status bar
    };

    explicit modFluid(Setup setup);

    QString storePath() const;
    QString seedPath() const;

    // Lists the stored fluids' names in cmbFluid, in document order, copying the seed to the
    // store first when there is no store (with neither, the list is emptied and nothing is
    // written), then selects the first name and runs `cmbFluidClick` (the editor's click
    // handler, which loads it). A store that does not load leaves the list as it was.
    void LoadCustomFluids(QComboBox& cmbFluid, const std::function<void()>& cmbFluidClick);

    // Loads the fluid named by cmbFluid's text: gas constant ("0" without one), then grdVisc,
    // grdDensity (grdVor at the vortex meter type, the other left untouched), grdCompCon and
    // grdViscCoEff, each numbered from 1; a table the fluid lacks shows one row "1".
    void loadFluidTable(FluidControls& editor);

    // Saves the editor's fluid under cmbFluid's text: an existing name is replaced in place, a
    // new one appended to the store and, once the store is written, to cmbFluid's list (its
    // text kept). True when the store was written.
    bool saveCustomFluid(FluidControls& editor);

    // Removes the fluid `name`; a name not stored writes nothing. False when the store could
    // not be read or written.
    bool deleteCustomFluid(const QString& name);

private:
    enum class Opened { Failed, Ok };
    // The store's document, or a blank "Fluids" one when there is no store; `failed` names the
    // message's first line and the load failure's second line.
    Opened open(FluidFile& store, const QString& failed, const QString& loadFailure);
    void message(const QString& text);
    // "Fluid store <path>: " and `why`.
    QString storeFault(const QString& why) const;
    // Why a fluid file did not load: not a fluid store, or why it cannot be read.
    static QString unreadable(const FluidFile& store, FluidFile::Loaded loaded);
    // The whole store written, the user's alone; raises, naming the file and why, on failure.
    void saveStore(const FluidFile& store) const;
    // The operation `where` with its errors trapped; false after one.
    bool trapped(const char* where, const std::function<void()>& operation);

    QString FluidXML(FluidControls& editor, const QString& name);
    static void fillTable(FlexGrid& grid, const std::vector<pugi::xml_node>& rows, int cells);
    static void fillVortex(FlexGrid& grid, const std::vector<pugi::xml_node>& rows);

    Setup m_setup;
    cStringHandler oFluidStringHandler;
};

}  // namespace zeq
