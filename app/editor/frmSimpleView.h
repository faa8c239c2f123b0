#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "app/fluids/FluidControls.h"
#include "common/cStringHandler.h"

namespace Ui {
class frmSimpleView;
}

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace zeq {

class EditorGrids;
class EditorTransfer;
class FlexGrid;
class StatusLogControls;
class StatusPoll;
class TableGraph;
class tviStatora;
class Profile;
class ProgramState;
class EditorHost;
struct ReportLists;
struct Services;

// The profile editor: every value and table of one profile and its shown meter. The main window
// holds one at a time and creates a fresh one for every File > New.
class frmSimpleView : public QWidget {
    Q_OBJECT
public:
    explicit frmSimpleView(EditorHost& main, QWidget* parent = nullptr);
    ~frmSimpleView() override;

    const std::shared_ptr<Profile>& oProfile() const { return m_profile; }

    // The window's control of that object name; raises when there is none.
    template <typename T>
    T& control(const QString& name) const {
        T* found = findChild<T*>(name);
        if (!found) noControl(name);
        return *found;
    }
    template <typename T>
    T& control(const char* name) const {
        return control<T>(QString::fromLatin1(name));
    }
    // The file the profile was opened from or last saved to.
    QString filePath;
    // True while a load fills the tables in bulk.
    bool bFillingGraph = false;

    // Kind 1 is a profile file, 4 a history row by its id, 5 by its GUID; 2 and 3 only say that
    // they are not implemented. False when nothing was loaded (the loader has said why); the
    // editor then shows what it showed.
    bool LoadProfile(int32_t sType, const QString& sFileName);
    // Stores the editor into the profile first; kind 1 then writes the profile document to the
    // file. False when nothing was written (reported by message and in the Errors window).
    bool SaveProfile(int32_t sType, const QString& sFileName);

    // The current settings (hidden labels).
    QString commPort() const;
    QString databaseLocation() const;
    // The bus id box takes `id`; its change handler makes it upper case and copies it on.
    void setBusID(const QString& id);
    // The list texts the profile report names meter types and units by.
    ReportLists reportLists() const;

    // "rememberpswd" was 1 when the settings were read. The options dialog logs in as it loads,
    // and it reads this editor's settings, so the main window touches it once it holds the editor.
    bool rememberedLogin() const { return m_rememberedLogin; }

    // The table grids and their edit boxes; a store of the grids commits their pending edits
    // through it first (EditorGrids::CommitPending).
    EditorGrids& grids() const { return *m_grids; }

    // The shown meter's position, 1-based; 0 = none.
    int32_t MeterListNumber() const { return m_meterListNumber; }
    // Stores the shown meter, creates one at the first free id when n is beyond the meters, and
    // shows meter n. False, with nothing switched, when the shown meter could not be stored.
    bool setMeterListNumber(int32_t n);
    // Sets the position only: nothing is stored or shown.
    void MeterListNumberReset(int32_t n);

    // A profile read from the device replaces the edited one and is shown from its first meter;
    // nothing of the old one is stored back. False when it could not all be shown (reported):
    // the editor then keeps the profile it had. `incompleteRead`: what the read lacks or holds
    // twice, carried with the profile until another one is shown.
    bool adoptProfile(std::shared_ptr<Profile> profile, const QString& incompleteRead = {});
    // What the read that gave the profile shown lacks or holds twice; empty when it came whole,
    // or the profile came from a file or the history.
    const QString& incompleteRead() const { return m_incompleteRead; }
    // The window shows one profile whole. After a show that failed half-way it shows a mix of
    // two, and nothing of it is stored, saved or written until a profile is shown whole.
    bool shownWhole() const { return m_shownWhole; }
    // The reason stores are refused while no whole profile is shown.
    static QString notShownWholeText();
    // The GUID box and the saved-by labels from the profile just saved.
    void showSavedBy();
    // The bus id written into the profile.
    QString busIDNew() const;
    void focusGUID();

    // The whole editor, the shown meter included, into the profile. False when a step failed
    // (reported in the Errors window); the profile must then not be saved or written.
    bool updateZEQFromGUI();
    // Why the last store failed: each field that could not be stored with its text.
    QString storeFailure() const { return m_storeFailure; }
    // The whole editor into the profile, as a Save stores it, for a use that needs the values
    // shown (a report). When a value cannot be stored, a message says `notDone` and names the
    // field, and the answer is false.
    bool storeOrTell(const QString& notDone);

    // The main window's file toolbar for the control that has the focus.
    void showNoButtons();
    void showFluidButtons();
    void showRotorButtons();

    // The status items of the style (also the profile's style), shown in the status grid.
    void SetReportStyle(bool AsOld);
    QStringList sStatusItemNames;
    // Every status item back to its built-in decimals, each stored.
    void ResetStatusGridDecimals();
    tviStatora& grdStatus() const;

    // Status polling (the status block's Connect button) and the live answers.
    StatusPoll& statusPoll() const { return *m_poll; }
    bool Connected() const;
    void cmdConnect_Click();
    void Disconnect();
    void StopPoll();
    // The status log block: Start, Stop, Browse, View and Watch (the Real Time Log).
    StatusLogControls& logControls() const { return *m_logControls; }
    // The bus id box's text.
    QString busID() const;
    // The status grid's shown items as text on the clipboard.
    void CopyStatusToClipboard();
    // "Error in frmSimpleView : " procedure, CR LF and the description, to the Errors window.
    void reportError(const QString& procedure, const QString& description) const;

    // The fluid list, the gas constant and the fluid tables, as the fluid store reads them.
    FluidControls fluidControls() const;
    void cmbFluid_Click();
    void cmdViscosityCalculate_Click();
    void cmbMeterType_Click();
    void cmbLinMethod_Click();
    void cmbPress_Click();
    void cmdStAdjust_Click();
    void cmdAdjustStrouhal_Click();
    void cmdVorMaximize_Click();
    void cmdVorMinimize_Click();
    void cmbFreqOut1_Click(int n);
    void cmbAnalogOut_Click(int n);
    void cmbAnalogIn_Click(int n);
    void optAnalType_Click(int output, int k);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void collectControls();
    void setupGrids();
    void connectHandlers();
    void connectEntryRules();
    // What numbers and device texts the boxes take, typed or pasted.
    void guardEntries();
    void Form_Load();
    void Initialize();
    void RegLoad();
    void Form_Resize();
    void txtBusID_Change();
    void grdStatus_RightClick();
    void txtBusIDNew_Change();
    void txtStAdjChange();
    // The viscosity table's focus handling run from code: fluid buttons and its plot.
    void grdVisc_GotFocus();
    // The file toolbar shown at the given width, or wider where its buttons need it.
    void showFileToolbar(int32_t widthTwips);
    bool loadInto(Profile& profile, int32_t sType, const QString& sFileName);
    // Shows `next` whole and makes it the edited profile; a show that fails keeps the profile
    // shown before and says on the status line that `what` could not be shown.
    bool showProfile(std::shared_ptr<Profile> next, const QString& what);
    void notImplemented(int32_t sType);
    // The last store's failure as a sentence: its first letter upper-cased.
    QString storeFailureSentence() const;
    [[noreturn]] static void noControl(const QString& name);
    void createStatusLog();
    // The status log's header (the poll cycle's end markers preset on the way) and data line.
    QString BuildLogHeader();
    QString BuildLogLine();

    std::unique_ptr<Ui::frmSimpleView> ui;
    EditorHost& m_main;
    ProgramState& m_state;
    Services& m_services;
    std::shared_ptr<Profile> m_profile;
    std::unique_ptr<EditorTransfer> m_transfer;
    cStringHandler oLineBuilder;
    int32_t m_meterListNumber = 0;
    bool m_shownWhole = true;
    QString m_incompleteRead;
    QString m_storeFailure;
    bool m_rememberedLogin = false;
    EditorGrids* m_grids = nullptr;
    TableGraph* m_graph = nullptr;
    std::unique_ptr<StatusPoll> m_poll;
    StatusLogControls* m_logControls = nullptr;
    QStringList sGUIDHistory;

    // Control groups, index = member number (element 0 unused).
    QList<QComboBox*> cmbFreqOut1, cmbAnalogOut, cmbAnalogIn;
    QList<FlexGrid*> grdFreqOut, grdAnalogOut, grdAnalogCal, grdAnalogIn, grdAnalogCalTest;
    // optAnalType[output][k], optAnalINType[input][k].
    QList<QList<QRadioButton*>> optAnalType, optAnalINType;
};

}  // namespace zeq
