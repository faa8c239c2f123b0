/*
 * Carries a profile between the editor's controls and the Profile object, the whole device or one
 * meter at a time. A store first commits open edit boxes, then writes the device fields, the shown
 * meter and the channel tables, and ends with the checksum. A show sets the report style first,
 * because the status row numbers of the meter step depend on it, and remembers the id of the meter
 * shown so that a later store finds the same one. The steps run under a common trap that turns an
 * exception into a reported failure and a false result, without undoing what was already set.
 */
#include "app/editor/EditorTransfer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "app/base/EntryGuard.h"
#include "app/base/NumberEntry.h"
#include "app/base/ProgramState.h"
#include "app/editor/EditorGrids.h"
#include "app/editor/SpinBar.h"
#include "app/editor/frmSimpleView.h"
#include "app/editor/modGridRoutines.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "profile/AnalogOutputs.h"
#include "profile/FreqRatio.h"
#include "profile/FrequencyOutputs.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/PCB_TemperatureInput.h"
#include "profile/Profile.h"
#include "profile/RotorA.h"
#include "profile/RotorB.h"
#include "profile/cls_AnalogInputs.h"
#include "profile/cls_Fluid.h"
#include "profile/cls_Grid.h"
#include "profile/cls_Linearization.h"
#include "profile/cls_Pressure.h"
#include "profile/cls_PressureDiff.h"
#include "profile/cls_TemperatureInput.h"
#include "statusgrid/tviStatora.h"
#include "widgets/FlexGrid.h"

namespace zeq {

namespace {

constexpr int kVorCells = 11;
// A position in cmbMeterType counted from 0. The profile counts from 1, so a vortex meter is type
// 4 there: storeMeter adds the 1 and showList takes it off.
constexpr int kVortexType = 3;
constexpr int16_t kNewMeterItem = 16;
constexpr int16_t kOldMeterItem = 6;
// Row counts, not last rows. With the offsets above, old-style meter rows 0 to 24 are status items
// 6 to 30, and new-style rows 0 to 36 are items 16 to 52.
constexpr int16_t kOldMeterRows = 25;
constexpr int16_t kNewMeterRows = 37;
constexpr int32_t kOptions = 3;

// Members of a control array are named base, underscore, number: "grdAnalogCal" with 2 gives the
// control "grdAnalogCal_2".
template <typename T>
T& member(const frmSimpleView& editor, const char* base, int n) {
    return editor.control<T>(QString::fromLatin1(base) + u'_' + QString::number(n));
}

}  // namespace

// Gives the caption used in messages for a control. A full object name is looked up first, then
// the name without its member number; a control in neither form is named by its own object name,
// so a message is never left without a field.
QString EditorTransfer::fieldName(const QWidget& control) {
    static const QHash<QString, QString> captions = {
        {"txtOutputAverage", "Output Average"},
        {"scrlOutputAverage", "Output Average"},
        {"txtInputAverage", "Input Average"},
        {"scrlInputAverage", "Input Average"},
        {"lblPowerUpMode", "Power Up Mode"},
        {"txtCarrierFrequency", "Carrier Frequency"},
        {"txtClockFrequency", "Clock Frequency"},
        {"txtLowFlowCutOff", "Low Flow Cutoff"},
        {"txtInactivity", "Inactivity Timeout"},
        {"scrlInactivity", "Inactivity Timeout"},
        {"txtStandTemp", "Standard Temp"},
        {"txtStandPress", "Standard Press"},
        {"cmbPCBTempEU", "PCB Temperature unit"},
        {"cmbFreqOut1", "Frequency Output %1 unit"},
        {"cmbAnalogOut", "Analog Out %1 unit"},
        {"cmbAnalogIn", "Analog In %1 unit"},
        {"cmbMeterType", "Meter Type"},
        {"cmbLinMethod", "Linearization method"},
        {"cmbLinUnit", "Linearization unit"},
        {"txtLinAlpha", "Alpha"},
        {"cmbAlphaEU", "Alpha unit"},
        {"txtLinRefTemp", "Reference Temp"},
        {"txtErrorTimer", "Ratio Error Timer Interval"},
        {"txtFreqRatioErrOutputFreq", "Ratio Error Output Freq"},
        {"txtFreqRatioErrDisplayPercentage", "Ratio Error Display %"},
        {"txtFreqRatioErrRange", "Ratio Error Range"},
        {"txtRotorAMax", "Rotor A Max"},
        {"txtRotorAMin", "Rotor A Min"},
        {"txtRotorBMax", "Rotor B Max"},
        {"txtRotorBMin", "Rotor B Min"},
        {"cmbPress", "Pressure unit"},
        {"cmbPressDiff", "Pressure Differential unit"},
        {"txtUnivGasCon", "Universal Gas Constant"},
        {"txtPressCoeff", "St Pres Coef"},
        {"txtPressRef", "St Pres Ref"},
        {"txtDiaThroat", "Throat Diameter"},
        {"txtDiaUpstream", "Upstream Diameter"},
        {"cmbTempType", "Temperature input type"},
        {"cmbTempEU", "Temperature unit"},
        {"txtZEQModelNumber", "ZEQ Model No."},
        {"txtZEQSerialNumber", "ZEQ SN"},
        {"txtMeterModelNumber", "Meter Model No."},
        {"txtMeterSN", "Meter SN"},
        {"txtBusID", "Current BusID"},
        {"txtBusIDNew", "New BusID"},
        {"txtComment", "Comment"},
        {"cmbFluid", "Fluid"},
        {"txtStAdjMeasured", "Strouhal Adjustment Measured"},
        {"txtStAdjGoal", "Strouhal Adjustment Goal"},
        {"txtViscCalcT1", "Viscosity calculator T1"},
        {"txtViscCalcV1", "Viscosity calculator V1"},
        {"txtViscCalcT2", "Viscosity calculator T2"},
        {"txtViscCalcV2", "Viscosity calculator V2"},
        {"txtViscCalcTmin", "Viscosity calculator Tmin"},
        {"txtViscCalcTmax", "Viscosity calculator Tmax"},
        {"txtFOtst", "Freq %1 test"},
        {"txtLogSampleRate", "Log Sample Rate"},
        {"txtLogSampleMax", "Log Stop"},
    };
    const QString name = control.objectName();
    if (const auto found = captions.constFind(name); found != captions.cend()) return *found;
    // For "cmbFreqOut1_2" the cut falls at the last underscore: the group "cmbFreqOut1" gives
    // "Frequency Output %1 unit" and the 2 fills the gap. A name with no underscore gives -1, for
    // which left() returns the whole name and the lookup falls back to it.
    const qsizetype member = name.lastIndexOf(u'_');
    const QString group = captions.value(name.left(member), name);
    return group.contains(QStringLiteral("%1")) ? group.arg(name.mid(member + 1)) : group;
}

namespace {

// A text a field cannot store, named with the field, the text and why ("is not a number").
VbError unstorable(const QString& field, const QString& text, const QString& why) {
    return VbError::service(cCrypto::NotStored(field, text, why));
}
// Turns a conversion error into the reason shown to the user: an overflow is "out of range", and
// every other error number reads as "not a number".
VbError unstorable(const QString& field, const QString& text, const VbError& e) {
    return unstorable(field, text,
                      e.number() == VbError::Overflow ? QStringLiteral("is out of range")
                                                      : QStringLiteral("is not a number"));
}
template <typename Convert>
auto stored(const QString& field, const QString& text, Convert convert) {
    try {
        return convert(text);
    } catch (const VbError& e) {
        throw unstorable(field, text, e);
    }
}

// A list stores its position + 1, no selection 0.
int32_t listValue(const QComboBox& list) {
    return list.currentIndex() + 1;
}
// The cast checks nothing, so the order of a list's entries has to match the numbering of its
// enum. With nothing selected the result is the enum value 0, whether or not the enum names it.
template <typename E>
E listEnum(const QComboBox& list) {
    return static_cast<E>(listValue(list));
}

// A box's text its own entry check refuses is refused by the store in the same words: an entry
// typed but not yet left is stored only as the box would take it when left. What the profile
// shown holds is stored as it stands.
const QLineEdit& checked(const QLineEdit& box) {
    // The box itself comes back so that the check can be chained in front of text(). A refusal
    // throws before any conversion is tried, so the entry check's wording wins over the
    // converter's.
    if (const QString why = EntryGuard::refusal(box); !why.isEmpty())
        throw unstorable(EditorTransfer::fieldName(box), box.text(), why);
    return box;
}

double number(const QLineEdit& box) {
    return stored(EditorTransfer::fieldName(box), checked(box).text(), ValueText::toDouble);
}
// No number is a valid answer here and the caller decides what it means: numberOrZero makes it 0,
// while storeMeter skips the setter for the two diameters.
std::optional<double> numberIfAny(const QLineEdit& box) {
    return stored(EditorTransfer::fieldName(box), checked(box).text(), ValueText::tryDouble);
}
double numberOrZero(const QLineEdit& box) {
    return numberIfAny(box).value_or(0);
}
// Takes the text apart from the widget, so that a label such as lblPowerUpMode can be converted
// and named as well. The overload for edit boxes adds their entry check.
int32_t whole(const QWidget& field, const QString& text) {
    return stored(EditorTransfer::fieldName(field), text, ValueText::toInt32);
}
int32_t whole(const QLineEdit& box) {
    return whole(box, checked(box).text());
}
// A box beside a spin bar; its bar follows it, so the profile holds what both show.
double spun(const frmSimpleView& e, const char* box, const char* bar) {
    const QLineEdit& text = e.control<QLineEdit>(box);
    // The number is read before the bar moves: a text that cannot be stored throws here and leaves
    // the bar where it stood.
    const double value = number(text);
    e.control<SpinBar>(bar).follow(text);
    return value;
}
void showNumber(QLineEdit& box, double value) {
    box.setText(ValueText::fromDouble(value));
}
// Describes a stored list value for the message in showList: 2 gives "2 (" and the text of the
// second entry. The value has to be within the list already, as showList's clamped one is.
QString listEntry(const QComboBox& list, int32_t value) {
    return value == 0
               ? QStringLiteral("no entry")
               : QString::number(value) + QStringLiteral(" (") + list.itemText(value - 1) + u')';
}

// Any state but unchecked counts as checked.
bool checked(const QCheckBox& box) {
    // An overload for tick boxes that shares its name with the entry check for edit boxes above;
    // the argument's type decides which one a call means.
    return box.checkState() != Qt::Unchecked;
}

// The device rows in their store order: the new style's 0..5, 7, 6; the old style has rows 0..5
// only, its items 6 and 7 being meter rows. Then the meter rows the window stores and shows.
constexpr std::array<int16_t, 8> kDeviceRows{0, 1, 2, 3, 4, 5, 7, 6};
constexpr int kOldDeviceRows = 6;
std::span<const int16_t> deviceRows(bool oldStyle) {
    // The span points into the array above, which lives for the whole run, so it may be returned.
    // The old style cuts the last two entries, 7 and 6.
    return std::span(kDeviceRows).first(oldStyle ? kOldDeviceRows : kDeviceRows.size());
}
// Leaves out rows 23 to 34. The old style has 25 rows, so its stored rows end at 22; rows 35 and
// 36 exist in the new style only.
bool meterRowStored(int16_t row) {
    return row <= 22 || row == 35 || row == 36;
}
// Narrower than the stored set by rows 4 to 7, so showMeter fills rows 0 to 3, 8 to 22, 35 and 36
// and leaves the status items of the other four as they are.
bool meterRowShown(int16_t row) {
    return meterRowStored(row) && (row < 4 || row > 7);
}

// Old style: device rows 0..5 are items 0..5 and meter row k item 6 + k; the new style puts
// meter row k at item 16 + k.
int16_t meterItem(bool oldStyle, int16_t row) {
    // Meter row 3 is item 9 in the old style and item 19 in the new one. Store and show both go
    // through this function, so a value returns to the row it came from.
    return static_cast<int16_t>((oldStyle ? kOldMeterItem : kNewMeterItem) + row);
}
int16_t meterRows(bool oldStyle) {
    return oldStyle ? kOldMeterRows : kNewMeterRows;
}

// Picks the table that grdLin stands for. Store and show share this choice, and both have to set
// the method before they call it, or the grid would be matched with the table of another method.
std::shared_ptr<cls_Grid> linearizationTable(const cls_Linearization& lin) {
    switch (lin.Method()) {
        case Linearization_Method::Sum_Strouhal_Roshko:
            return lin.RotorSum();
        case Linearization_Method::CFactor:
            return lin.CFactor();
        default:
            return lin.GenericGrid();
    }
}

// Only option positions 1..3 exist; anything else stores 3.
int32_t chosenOption(const frmSimpleView& editor, const QString& base) {
    // Reads the first two buttons only; the third needs no test because it is the answer when
    // neither of them is ticked.
    for (int k = 1; k <= 2; ++k)
        if (editor.control<QRadioButton>(base + u'_' + QString::number(k)).isChecked()) return k;
    return 3;
}

}  // namespace

// Both references are kept, so the editor and the program state have to outlive this object.
EditorTransfer::EditorTransfer(frmSimpleView& editor, ProgramState& state)
    : m_editor(editor), m_state(state) {}

// Runs one step and gives whether it finished. A failure is added to m_failures and reported under
// the procedure's name. Nothing is rolled back: whatever the step set before it threw stays set.
bool EditorTransfer::trapped(const char* procedure, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        const QString description = errorDescription(e);
        m_failures.append(description);
        m_editor.reportError(QString::fromLatin1(procedure), description);
        return false;
    }
}

// ---- values beyond what a control offers ----

void EditorTransfer::hold(const QString& field, const QString& stored, const QString& shown) {
    // Records that the display differs from the profile and reports the difference. The profile's
    // value is not changed here. The message is filed under m_showing, so the show functions set
    // that name before they fill any control.
    m_held = true;
    m_editor.reportError(QString::fromLatin1(m_showing),
                         field + QStringLiteral(": the profile holds ") + stored +
                             QStringLiteral("; shown as ") + shown +
                             QStringLiteral(", the nearest the editor offers"));
}

// A value shows as position value - 1; 0 leaves no selection.
void EditorTransfer::showList(QComboBox& list, int32_t value) {
    // With five entries, 7 is shown as 5, at position 4, and reported; -1 is shown as 0, which
    // becomes position -1 and clears the selection. A plain 0 clears it without a report. In an
    // empty list every value ends at 0.
    const int32_t shown = std::clamp(value, 0, int32_t(list.count()));
    if (shown != value) hold(fieldName(list), QString::number(value), listEntry(list, shown));
    list.setCurrentIndex(shown - 1);
}

// The box shows the value within the bar's range, a fraction included; the bar stands at its
// nearest whole number without raising Change, which would put that whole number in the box only
// when the bar moved, so what is shown would depend on the profile shown before.
void EditorTransfer::showSpun(QLineEdit& box, SpinBar& bar, double value) {
    // With a bar of 0 to 10, 12.5 shows as 10 and is reported, while 2.5 stays 2.5 in the box and
    // only the bar takes a whole number. std::clamp requires that the bar's Min is not above its
    // Max.
    const double shown = std::clamp(value, double(bar.Min()), double(bar.Max()));
    if (shown != value)
        hold(fieldName(bar), ValueText::fromDouble(value), ValueText::fromDouble(shown));
    showNumber(box, shown);
    const QSignalBlocker quiet(bar);
    bar.setValue(ValueText::roundToInt32(shown));
}

// Ticks option `index` (1 to 3) of the set `base` (named `field`) and gives the option ticked.
// One past the last is held to it and named. 0 or below, a signal never set, ticks option 1 as a
// new editor does: leaving the options alone would carry the profile shown before into this one.
int32_t EditorTransfer::chooseOption(const QString& base, const QString& field, int32_t index) {
    // An index of 5 ticks option 3 and is reported; 0 or -1 ticks option 1 with no report, since
    // only values above the last option reach hold.
    const int32_t shown = std::clamp(index, 1, kOptions);
    if (index > kOptions) hold(field, QString::number(index), QString::number(shown));
    m_editor.control<QRadioButton>(base + u'_' + QString::number(shown)).setChecked(true);
    return shown;
}

// ---- device level ----

bool EditorTransfer::updateZEQFromGUI(Profile& profile, int32_t shown) {
    // Stores the whole editor into the profile; `shown` is the number of the meter on display, 0
    // or less for none. The order is device, meter, tables, and the result is true only if all the
    // steps that ran succeeded.
    m_failures.clear();
    m_editor.grids().CommitPending();
    // A device failure ends the store at once, before the meter and the tables are touched. This
    // also means m_failures is still empty when updateMeterFromGUI clears it again.
    if (!trapped("updateZEQFromGUI", [&] { storeDevice(profile); })) return false;
    // A failing meter store leaves the profile's meter as it was; the tables still go in, but
    // the whole store reports the failure so nothing half-stored is saved or written.
    const bool meterOk = shown <= 0 || updateMeterFromGUI(profile, shown);
    // Runs even if the meter was refused, so one store can report failures of both. The earlier
    // result is kept in meterOk and joined only at the end.
    const bool tablesOk = trapped("updateZEQFromGUI", [&] { storeChannels(profile); });
    return meterOk && tablesOk;
}

// Each value goes straight into the profile. If a field is refused, the ones above it are already
// changed and the ones below keep their old values; the false result of updateZEQFromGUI tells the
// caller so.
void EditorTransfer::storeDevice(Profile& profile) {
    const frmSimpleView& e = m_editor;
    profile.setRevision(e.control<QLabel>("lblRevision").text());
    // The GUID box only shows the profile's GUID; the profile's own is stored, since the history
    // store gives a profile its GUID after the box was filled. The box follows it.
    e.control<QLineEdit>("txtGUID").setText(profile.GUID());
    profile.setZEQModelNumber(e.control<QLineEdit>("txtZEQModelNumber").text());
    profile.setZEQSerialNumber(e.control<QLineEdit>("txtZEQSerialNumber").text());
    profile.setOutputAverage(spun(e, "txtOutputAverage", "scrlOutputAverage"));
    profile.setInputAverage(spun(e, "txtInputAverage", "scrlInputAverage"));
    // The ID comes from the box for the new one, not from txtBusID. showDevice fills both with the
    // profile's ID, so without an edit the store gives the same ID back.
    profile.setBusID(checked(e.control<QLineEdit>("txtBusIDNew")).text());
    const QLabel& powerUp = e.control<QLabel>("lblPowerUpMode");
    // The label holds the mode as a digit, written by showDevice. It is converted like a typed
    // entry, and a text that is no whole number is refused under the name "Power Up Mode".
    profile.setPowerUpMode(static_cast<PowerUpMode_Type>(whole(powerUp, powerUp.text())));
    // These labels are not the ones showDevice fills: a profile's own names appear in lblCoSavedby
    // and lblTechSavedby, while a store writes the names in lblCompany and lblTechnician.
    profile.setCompanyName(e.control<QLabel>("lblCompany").text());
    profile.setTechName(e.control<QLabel>("lblTechnician").text());
    profile.setCarrierFrequency(whole(e.control<QLineEdit>("txtCarrierFrequency")));
    profile.setClockFrequency(whole(e.control<QLineEdit>("txtClockFrequency")));
    profile.setLowFlowCutOff(number(e.control<QLineEdit>("txtLowFlowCutOff")));
    // The timeout goes into the profile as a whole number, so a fraction in the box is rounded
    // here, after the bar has followed the box.
    profile.setInactivityTimeout(
        ValueText::roundToInt32(spun(e, "txtInactivity", "scrlInactivity")));
    profile.setStandardTemperature(numberOrZero(e.control<QLineEdit>("txtStandTemp")));
    profile.setStandardPressure(numberOrZero(e.control<QLineEdit>("txtStandPress")));
    const tviStatora& status = e.control<tviStatora>("grdStatus");
    // Either flag is enough for the old style. Items 6 and 7 are then left to storeMeter, as they
    // hold meter rows 0 and 1; stored here, they would put meter values into device rows.
    for (int16_t row : deviceRows(m_state.bOldReportStyle || profile.OldReportStyle()))
        profile.ReportItemSetValue(row, status.Item(row).Value);
}

// Stores the output and input tables, their units and signals, and the board tables. It changes
// the profile's own channel objects in place, so a row refused halfway leaves the channels before
// it already stored.
void EditorTransfer::storeChannels(Profile& profile) {
    const frmSimpleView& e = m_editor;
    for (int16_t c = 1; c <= 2; ++c) {
        auto out = profile.FrequencyOutputs(c);
        out->setEngineeringUnit(listEnum<Output_EU>(member<QComboBox>(e, "cmbFreqOut1", c)));
        modGridRoutines::GridToCollectionXY(member<FlexGrid>(e, "grdFreqOut", c), *out);
        out->setSetAccumulation(checked(member<QCheckBox>(e, "chkFOAccumulation", c)));
    }
    for (int16_t c = 1; c <= 4; ++c) {
        auto out = profile.AnalogOutputs(c);
        out->setEngineeringUnit(listEnum<Output_EU>(member<QComboBox>(e, "cmbAnalogOut", c)));
        modGridRoutines::GridToCollectionXY(member<FlexGrid>(e, "grdAnalogOut", c), *out);
        // The old points go before the grid's are added, because Add_Cal is called once for each
        // filled row and the channel object is the same one at every store.
        out->Clear_Cal();
        out->setSetAccumulation(checked(member<QCheckBox>(e, "chkAOAccumulation", c)));
        const FlexGrid& cal = member<FlexGrid>(e, "grdAnalogCal", c);
        // Starts at 1 because row 0 is the heading. Columns 1 and 2 hold the pair; column 0 is the
        // row number.
        for (int32_t r = 1; r < cal.Rows(); ++r) {
            const QString x = cal.TextMatrix(r, 1);
            const QString y = cal.TextMatrix(r, 2);
            // Built for the message alone: a bad cell is reported as, say, "Analog Out 2
            // calibration row 3". A row with both cells empty is skipped; if either is filled,
            // both are converted, so half a pair is not passed over in silence.
            const QString row = QStringLiteral("Analog Out %1 calibration row %2").arg(c).arg(r);
            if (!x.isEmpty() || !y.isEmpty())
                out->Add_Cal(stored(row, x, ValueText::toDouble),
                             stored(row, y, ValueText::toDouble));
        }
    }
    // The number sits inside the set's name: channel 2 uses "optAnal2Type", whose buttons are
    // "optAnal2Type_1" to "optAnal2Type_3". The inputs follow the same pattern with "INType".
    for (int16_t c = 1; c <= 4; ++c)
        profile.AnalogOutputs(c)->setSignal(
            static_cast<Signal_Type>(chosenOption(e, QStringLiteral("optAnal%1Type").arg(c))));
    for (int16_t c = 1; c <= 3; ++c) {
        auto in = profile.AnalogInputs(c);
        in->setEngineeringUnit(listEnum<Output_EU>(member<QComboBox>(e, "cmbAnalogIn", c)));
        modGridRoutines::GridToCollectionXY(member<FlexGrid>(e, "grdAnalogIn", c), *in);
        // Inputs have no calibration grid to read back, so a store leaves them with no calibration
        // points.
        in->Clear_Cal();
    }
    for (int16_t c = 1; c <= 3; ++c)
        profile.AnalogInputs(c)->setSignal(
            static_cast<Signal_Type>(chosenOption(e, QStringLiteral("optAnal%1INType").arg(c))));
    // The reference is kept longer than the pointer the call returns, so it relies on the profile
    // owning the object. The references into the meter and its tables further down rely on the
    // same thing.
    auto& pcbTemp = *profile.PCBTemperatureInput();
    pcbTemp.setEngineeringUnit(listEnum<Temperature_EU>(e.control<QComboBox>("cmbPCBTempEU")));
    modGridRoutines::GridToCollectionXY(e.control<FlexGrid>("grdPCBTemp"), pcbTemp);
    modGridRoutines::GridToCollectionXY(e.control<FlexGrid>("grdPCBOsc"),
                                        *profile.PCBOscillation());
    // Has to stay last: the device fields, the meter and the tables are in by now, and a value set
    // after this line would not be covered by the checksum stored.
    profile.setCheckSumOfAllValues(profile.ChecksumActual());
}

// Shows the device and then, for a number above 0, that meter. m_held is cleared once here and not
// in showMeterOf, so after the call it covers values held in either part.
bool EditorTransfer::updateGUIfromProfile(Profile& profile, int32_t shown) {
    m_held = false;
    m_showing = "updateGUIfromProfile";
    if (!trapped("updateGUIfromProfile", [&] { showDevice(profile); })) return false;
    return shown <= 0 || showMeterOf(profile, shown);
}

void EditorTransfer::showDevice(Profile& profile) {
    frmSimpleView& e = m_editor;
    // Set before any status row is filled. storeDevice, storeMeter and showMeter choose their item
    // numbers by this flag, so it has to match the profile on display.
    m_state.bOldReportStyle = profile.OldReportStyle();
    m_editor.SetReportStyle(profile.OldReportStyle());
    e.control<QLineEdit>("txtGUID").setText(profile.GUID());
    e.control<QLineEdit>("txtZEQModelNumber").setText(profile.ZEQModelNumber());
    e.control<QLineEdit>("txtZEQSerialNumber").setText(profile.ZEQSerialNumber());
    showSpun(e.control<QLineEdit>("txtOutputAverage"), e.control<SpinBar>("scrlOutputAverage"),
             profile.OutputAverage());
    showSpun(e.control<QLineEdit>("txtInputAverage"), e.control<SpinBar>("scrlInputAverage"),
             profile.InputAverage());
    const QString busId = profile.BusID();
    e.control<QLineEdit>("txtBusID").setText(busId);
    e.control<QLineEdit>("txtBusIDNew").setText(busId);
    // The label takes 1 or 2 only: a mode of 0 shows as 1 and a mode of 5 as 2. storeDevice reads
    // this text back as the mode.
    const int32_t mode = std::clamp(static_cast<int32_t>(profile.PowerUpMode()), 1, 2);
    e.control<QLabel>("lblPowerUpMode").setText(QString::number(mode));
    e.control<QLabel>("lblCoSavedby").setText(profile.CompanyName());
    e.control<QLabel>("lblTechSavedby").setText(profile.TechName());
    e.control<QLineEdit>("txtCarrierFrequency")
        .setText(QString::number(profile.CarrierFrequency()));
    e.control<QLineEdit>("txtClockFrequency").setText(QString::number(profile.ClockFrequency()));
    e.control<QLabel>("lblRevision").setText(profile.Revision().trimmed());
    showNumber(e.control<QLineEdit>("txtStandTemp"), profile.StandardTemperature());
    showNumber(e.control<QLineEdit>("txtStandPress"), profile.StandardPressure());
    showNumber(e.control<QLineEdit>("txtLowFlowCutOff"), profile.LowFlowCutOff());
    showSpun(e.control<QLineEdit>("txtInactivity"), e.control<SpinBar>("scrlInactivity"),
             profile.InactivityTimeout());
    tviStatora& status = e.control<tviStatora>("grdStatus");
    for (int16_t row : deviceRows(profile.OldReportStyle()))
        status.setItemValue(row, profile.ReportItem(row).Value);

    showList(e.control<QComboBox>("cmbPCBTempEU"),
             int32_t(profile.PCBTemperatureInput()->EngineeringUnit()));
    modGridRoutines::CollectionToGridXY(e.control<FlexGrid>("grdPCBTemp"),
                                        *profile.PCBTemperatureInput());
    modGridRoutines::CollectionToGridXY(e.control<FlexGrid>("grdPCBOsc"),
                                        *profile.PCBOscillation());
    for (int16_t c = 1; c <= 2; ++c) {
        auto out = profile.FrequencyOutputs(c);
        showList(member<QComboBox>(e, "cmbFreqOut1", c), int32_t(out->EngineeringUnit()));
        // Called outright: a combo box signals no index change when the new unit is the one
        // already selected, and this way the step runs for every profile shown. The list has its
        // new position by then and the table is filled afterwards.
        m_editor.cmbFreqOut1_Click(c);
        modGridRoutines::CollectionToGridXY(member<FlexGrid>(e, "grdFreqOut", c), *out);
        member<QCheckBox>(e, "chkFOAccumulation", c).setChecked(out->SetAccumulation());
    }
    for (int16_t c = 1; c <= 4; ++c) {
        auto out = profile.AnalogOutputs(c);
        showList(member<QComboBox>(e, "cmbAnalogOut", c), int32_t(out->EngineeringUnit()));
        m_editor.cmbAnalogOut_Click(c);
        modGridRoutines::CollectionToGridXY(member<FlexGrid>(e, "grdAnalogOut", c), *out);
        // The same output object fills two grids. The cast to its AnalogChannel base picks the
        // overload for calibration points; without it this grid would get the output table of the
        // line above.
        modGridRoutines::CollectionToGridXY(member<FlexGrid>(e, "grdAnalogCal", c),
                                            static_cast<const AnalogChannel&>(*out));
        member<QCheckBox>(e, "chkAOAccumulation", c).setChecked(out->SetAccumulation());
    }
    for (int16_t c = 1; c <= 4; ++c) {
        // The handler gets the option that was really ticked, 1 to 3, and not the profile's raw
        // number, since chooseOption runs first and returns the value it settled on.
        m_editor.optAnalType_Click(
            c, chooseOption(QStringLiteral("optAnal%1Type").arg(c),
                            QStringLiteral("Analog Out %1 signal").arg(c),
                            static_cast<int32_t>(profile.AnalogOutputs(c)->Signal())));
    }
    for (int16_t c = 1; c <= 3; ++c) {
        auto in = profile.AnalogInputs(c);
        showList(member<QComboBox>(e, "cmbAnalogIn", c), int32_t(in->EngineeringUnit()));
        m_editor.cmbAnalogIn_Click(c);
        modGridRoutines::CollectionToGridXY(member<FlexGrid>(e, "grdAnalogIn", c), *in);
    }
    for (int16_t c = 1; c <= 3; ++c)
        chooseOption(QStringLiteral("optAnal%1INType").arg(c),
                     QStringLiteral("Analog In %1 signal").arg(c),
                     static_cast<int32_t>(profile.AnalogInputs(c)->Signal()));
}

// ---- the shown meter ----

std::shared_ptr<MeterInfo> EditorTransfer::meterAt(Profile& profile, int32_t n) {
    // Turns a number without a meter into an error that trapped can report, so the callers may use
    // the result without testing it for null.
    std::shared_ptr<MeterInfo> meter = profile.Meters()->Item(n);
    if (!meter) throw VbError::service(QStringLiteral("The profile has no meter %1.").arg(n));
    return meter;
}

// The shown meter by the id it was shown with, so a store replaces it even when meters before
// it were removed; its position when nothing was shown since the last reset.
std::shared_ptr<MeterInfo> EditorTransfer::shownMeter(Profile& profile, int32_t n) {
    // With meters A, B and C and C on display as number 3, removing A moves C to position 2; the
    // id still finds C. An id the profile no longer holds falls through to the position.
    if (!m_shownId.isEmpty())
        if (std::shared_ptr<MeterInfo> meter = profile.Meters()->find(m_shownId)) return meter;
    return meterAt(profile, n);
}

bool EditorTransfer::updateMeterFromGUI(Profile& profile, int32_t n) {
    // Inside a whole store the device step before it has succeeded, so nothing is lost.
    m_failures.clear();
    // When one meter is stored on its own, this is the commit that brings text still open in an
    // edit box into its cell before the grids are read.
    m_editor.grids().CommitPending();
    return trapped("updateMeterFromGUI", [&] { storeMeter(profile, n); });
}

// Builds a fresh meter beside the old one and hands it over in the last line. Any refused field
// throws before that, which is how the profile's meter stays as it was.
void EditorTransfer::storeMeter(Profile& profile, int32_t n) {
    frmSimpleView& e = m_editor;
    // The old meter supplies what the window does not show: the id, the report masks and the
    // enabled flags. The id makes the new meter take the old one's place.
    const std::shared_ptr<MeterInfo> old = shownMeter(profile, n);
    auto meter = std::make_shared<MeterInfo>();
    const bool oldStyle = m_state.bOldReportStyle;
    meter->setOldReportStyle(oldStyle);
    meter->setIDinZEQ(old->IDinZEQ());
    meter->setModelNumber(e.control<QLineEdit>("txtMeterModelNumber").text());
    meter->setSerialNumber(e.control<QLineEdit>("txtMeterSN").text());
    meter->setComment_All(e.control<QTextEdit>("txtComment").toPlainText());
    const tviStatora& status = e.control<tviStatora>("grdStatus");
    // ReportItemCount is used as the highest row and not as a count, hence the <= here and in the
    // loop over the enabled flags. A row beyond it has no item to store into.
    for (int16_t row = 0; row < meterRows(oldStyle); ++row)
        if (meterRowStored(row) && row <= meter->ReportItemCount())
            meter->ReportItemSetValue(row, status.Item(meterItem(oldStyle, row)).Value);
    // The masks keep the bits no row of the meter stands for (the device-level items a read
    // gives every meter): rebuilt from the rows alone, the stored and saved masks would differ
    // from what the write sends and the device then holds.
    meter->setReportMasks(old->ReportMasks());
    // The new meter may have more items than the old one. The first test keeps the lookup within
    // the old meter's rows, and the extra rows are set to not enabled.
    for (int16_t r = 0; r <= meter->ReportItemCount(); ++r)
        meter->ReportItemSetEnabled(r, r <= old->ReportItemCount() && old->ReportItem(r).Enabled);

    auto& temp = *meter->TemperatureInput();
    temp.setInputType(listEnum<Temperature_Type>(e.control<QComboBox>("cmbTempType")));
    temp.setEngineeringUnit(listEnum<Temperature_EU>(e.control<QComboBox>("cmbTempEU")));
    modGridRoutines::GridToCollectionXY(e.control<FlexGrid>("grdTemp"), temp);

    auto& lin = *meter->Linearization();
    // Comes before grdLin is read below, because linearizationTable chooses the target by this
    // method.
    lin.setMethod(listEnum<Linearization_Method>(e.control<QComboBox>("cmbLinMethod")));
    lin.setMethodEU(listEnum<Linearization_Method_EU>(e.control<QComboBox>("cmbLinUnit")));
    lin.setAlpha(number(e.control<QLineEdit>("txtLinAlpha")));
    lin.setAlphaEU(listEnum<Temperature_EU>(e.control<QComboBox>("cmbAlphaEU")));
    lin.setDualRotor(checked(e.control<QCheckBox>("chkRotorBEnable")));
    lin.setReferenceTemperature(number(e.control<QLineEdit>("txtLinRefTemp")));
    auto& ratio = *lin.FreqRatio();
    ratio.setErrorTimer(number(e.control<QLineEdit>("txtErrorTimer")));
    ratio.setErrorOutputFreq(number(e.control<QLineEdit>("txtFreqRatioErrOutputFreq")));
    ratio.setErrorDisplayPercent(number(e.control<QLineEdit>("txtFreqRatioErrDisplayPercentage")));
    // Fills just the table that belongs to the method chosen; the other two stay as the new meter
    // was created with them.
    modGridRoutines::GridToCollectionXY(e.control<FlexGrid>("grdLin"), *linearizationTable(lin));
    lin.RotorA()->setMaxHz(number(e.control<QLineEdit>("txtRotorAMax")));
    lin.RotorA()->setMinHz(number(e.control<QLineEdit>("txtRotorAMin")));
    lin.RotorB()->setMaxHz(number(e.control<QLineEdit>("txtRotorBMax")));
    lin.RotorB()->setMinHz(number(e.control<QLineEdit>("txtRotorBMin")));
    modGridRoutines::GridToCollectionXY(e.control<FlexGrid>("grdFreqVer"), ratio);
    ratio.setErrorRange(number(e.control<QLineEdit>("txtFreqRatioErrRange")));
    // The pressure units pass through Temperature_EU because the setters take that type. The
    // number is simply the position in the pressure list + 1, and showMeter reads it back the same
    // way.
    lin.Pressure()->setEngineeringUnit(listEnum<Temperature_EU>(e.control<QComboBox>("cmbPress")));
    modGridRoutines::GridToCollectionXY(e.control<FlexGrid>("grdPress"), *lin.Pressure());
    lin.PressureDiff()->setEngineeringUnit(
        listEnum<Temperature_EU>(e.control<QComboBox>("cmbPressDiff")));
    modGridRoutines::GridToCollectionXY(e.control<FlexGrid>("grdPressDiff"), *lin.PressureDiff());

    auto& fluid = *meter->Fluid();
    fluid.setName(e.control<QComboBox>("cmbFluid").currentText());
    fluid.setUnivGasConstant(number(e.control<QLineEdit>("txtUnivGasCon")));
    fluid.setPressureCoefficient(number(e.control<QLineEdit>("txtPressCoeff")));
    fluid.setReferencePressure(number(e.control<QLineEdit>("txtPressRef")));
    // Without a number in the box the setter is not called, so the new fluid keeps the diameter it
    // was created with instead of getting a 0.
    if (auto d = numberIfAny(e.control<QLineEdit>("txtDiaThroat"))) fluid.setThroatDiameter(*d);
    if (auto d = numberIfAny(e.control<QLineEdit>("txtDiaUpstream"))) fluid.setUpStreamDiameter(*d);
    modGridRoutines::GridToCollectionXY(e.control<FlexGrid>("grdVisc"), *fluid.Viscosity());
    // The type decides which grid the specific gravity is read from: the steam grid at position 3,
    // the density grid otherwise. showMeter fills them by the same test, so the grid read is the
    // one that was filled.
    const QComboBox& type = e.control<QComboBox>("cmbMeterType");
    if (type.currentIndex() == kVortexType)
        modGridRoutines::GridToCollectionVor(e.control<FlexGrid>("grdVor"),
                                             *fluid.SpecificGravity());
    else
        modGridRoutines::GridToCollectionXY(e.control<FlexGrid>("grdDensity"),
                                            *fluid.SpecificGravity());
    modGridRoutines::GridToCollectionX(e.control<FlexGrid>("grdViscCoEff"),
                                       *fluid.ViscosityCoEfficient());
    modGridRoutines::GridToCollectionX(e.control<FlexGrid>("grdPressCoeff"),
                                       *fluid.PressureCorrectionCoefficient());
    // One grid feeds four collections, A to D. Their order here has to match the one in showMeter,
    // or a show followed by a store would swap the constants.
    modGridRoutines::GridToCollectionCompCon(
        e.control<FlexGrid>("grdCompCon"), *fluid.CompressabilityConstantA(),
        *fluid.CompressabilityConstantB(), *fluid.CompressabilityConstantC(),
        *fluid.CompressabilityConstantD());
    meter->setMeterType(static_cast<int16_t>(listValue(type)));
    // The first change to the profile in this function. A new setter or grid belongs above it, so
    // that a failure there still leaves the old meter in place.
    profile.Meters()->AddMeter(meter);
}

bool EditorTransfer::updateGUIfromMeter(Profile& profile, int32_t n) {
    // A meter shown on its own starts with a clear flag; inside updateGUIfromProfile the flag is
    // carried on from the device part instead.
    m_held = false;
    return showMeterOf(profile, n);
}

bool EditorTransfer::showMeterOf(Profile& profile, int32_t n) {
    // From here on, held values are reported under the meter procedure's name, also when the meter
    // is shown as part of a whole profile.
    m_showing = "updateGUIfromMeter";
    return trapped("updateGUIfromMeter", [&] { showMeter(profile, n); });
}

void EditorTransfer::showMeter(Profile& profile, int32_t n) {
    frmSimpleView& e = m_editor;
    const std::shared_ptr<MeterInfo> m = meterAt(profile, n);
    // Remembered before any control is filled. shownMeter looks the meter up by this id at the
    // next store.
    m_shownId = m->IDinZEQ();
    QComboBox& type = e.control<QComboBox>("cmbMeterType");
    // A type of 0 or less is raised to 1 first, so a meter always has a type selected and showList
    // does not report the change. Type 4 lands on position 3, the vortex entry tested further
    // down.
    showList(type, std::max<int32_t>(1, m->MeterType()));
    // The type's own step runs before the meter's tables are filled, so the values put in below
    // are the ones that remain.
    m_editor.cmbMeterType_Click();
    e.control<QLineEdit>("txtMeterModelNumber").setText(m->ModelNumber());
    e.control<QLineEdit>("txtMeterSN").setText(m->SerialNumber());
    e.control<QTextEdit>("txtComment").setPlainText(m->Comment_All());
    tviStatora& status = e.control<tviStatora>("grdStatus");
    const bool oldStyle = m_state.bOldReportStyle;
    for (int16_t row = 0; row < meterRows(oldStyle); ++row)
        if (meterRowShown(row) && row <= m->ReportItemCount())
            status.setItemValue(meterItem(oldStyle, row), m->ReportItem(row).Value);

    auto& lin = *m->Linearization();
    const int32_t method = static_cast<int32_t>(lin.Method());
    // Only methods 5 to 8 are accepted; 0 or 9, for example, becomes Sum_Strouhal_Roshko. This
    // changes the meter in the profile and not just the display, and it comes before the list and
    // grdLin are filled, as both go by the method.
    if (method < 5 || method > 8) lin.setMethod(Linearization_Method::Sum_Strouhal_Roshko);
    showList(e.control<QComboBox>("cmbLinMethod"), int32_t(lin.Method()));
    m_editor.cmbLinMethod_Click();
    showList(e.control<QComboBox>("cmbLinUnit"), int32_t(lin.MethodEU()));
    showNumber(e.control<QLineEdit>("txtLinAlpha"), lin.Alpha());
    showList(e.control<QComboBox>("cmbAlphaEU"), int32_t(lin.AlphaEU()));
    e.control<QCheckBox>("chkRotorBEnable").setChecked(lin.DualRotor());
    showNumber(e.control<QLineEdit>("txtLinRefTemp"), lin.ReferenceTemperature());
    auto& ratio = *lin.FreqRatio();
    showNumber(e.control<QLineEdit>("txtErrorTimer"), ratio.ErrorTimer());
    showNumber(e.control<QLineEdit>("txtFreqRatioErrOutputFreq"), ratio.ErrorOutputFreq());
    showNumber(e.control<QLineEdit>("txtFreqRatioErrDisplayPercentage"),
               ratio.ErrorDisplayPercent());
    modGridRoutines::CollectionToGridXY(e.control<FlexGrid>("grdLin"), *linearizationTable(lin));
    showNumber(e.control<QLineEdit>("txtRotorAMax"), lin.RotorA()->MaxHz());
    showNumber(e.control<QLineEdit>("txtRotorAMin"), lin.RotorA()->MinHz());
    showNumber(e.control<QLineEdit>("txtRotorBMax"), lin.RotorB()->MaxHz());
    showNumber(e.control<QLineEdit>("txtRotorBMin"), lin.RotorB()->MinHz());
    modGridRoutines::CollectionToGridXY(e.control<FlexGrid>("grdFreqVer"), ratio);
    showNumber(e.control<QLineEdit>("txtFreqRatioErrRange"), ratio.ErrorRange());
    // Raw pointers suffice because the linearization owns both tables and is itself held by the
    // meter for the whole function.
    const std::pair<PressureTable*, const char*> pressures[] = {
        {lin.Pressure().get(), "cmbPress"}, {lin.PressureDiff().get(), "cmbPressDiff"}};
    // A unit below 1 is none chosen: the list shows no entry, as every list does for 0, so a
    // store gives 0 back and not the entry the list showed before.
    for (const auto& [table, list] : pressures) {
        // A unit of -2 becomes 0 in the profile's own table. showList then receives a value it can
        // show as no selection and reports nothing.
        if (static_cast<int32_t>(table->EngineeringUnit()) < 1)
            table->setEngineeringUnit(Temperature_EU{0});
        showList(e.control<QComboBox>(list), int32_t(table->EngineeringUnit()));
    }
    modGridRoutines::CollectionToGridXY(e.control<FlexGrid>("grdPress"), *lin.Pressure());
    modGridRoutines::CollectionToGridXY(e.control<FlexGrid>("grdPressDiff"), *lin.PressureDiff());

    auto& fluid = *m->Fluid();
    e.control<QComboBox>("cmbFluid").setCurrentText(fluid.Name());
    showNumber(e.control<QLineEdit>("txtUnivGasCon"), fluid.UnivGasConstant());
    showNumber(e.control<QLineEdit>("txtPressCoeff"), fluid.PressureCoefficient());
    showNumber(e.control<QLineEdit>("txtPressRef"), fluid.ReferencePressure());
    FlexGrid& visc = e.control<FlexGrid>("grdVisc");
    FlexGrid& density = e.control<FlexGrid>("grdDensity");
    FlexGrid& vor = e.control<FlexGrid>("grdVor");
    modGridRoutines::CollectionToGridXY(visc, *fluid.Viscosity());
    // A vortex meter's viscosity table stays in its grid, hidden with the liquid tables, so a
    // store keeps it; its specific gravity is in the steam grid.
    if (type.currentIndex() == kVortexType) {
        modGridRoutines::CollectionToGridVor(vor, *fluid.SpecificGravity());
        // Eleven rows at least; a longer table keeps every row, or the store would drop points.
        vor.setRows(std::max<int32_t>(kVorCells, vor.Rows()));
        // Leaves the heading row alone, so no density points of the meter shown before remain in a
        // grid that a vortex meter does not use.
        density.setRows(1);
    } else {
        modGridRoutines::CollectionToGridXY(density, *fluid.SpecificGravity());
        // The reverse case: the steam grid is emptied for every other meter type, so it does not
        // carry over the values of a vortex meter shown earlier.
        vor.Clear();
    }
    modGridRoutines::CollectionToGridX(e.control<FlexGrid>("grdViscCoEff"),
                                       *fluid.ViscosityCoEfficient());
    modGridRoutines::CollectionToGridX(e.control<FlexGrid>("grdPressCoeff"),
                                       *fluid.PressureCorrectionCoefficient());
    // The counterpart of the call in storeMeter: four collections, A to D, go into one grid in the
    // same order.
    modGridRoutines::CollectionToGridCompCon(
        e.control<FlexGrid>("grdCompCon"), *fluid.CompressabilityConstantA(),
        *fluid.CompressabilityConstantB(), *fluid.CompressabilityConstantC(),
        *fluid.CompressabilityConstantD());
    showNumber(e.control<QLineEdit>("txtDiaThroat"), fluid.ThroatDiameter());
    showNumber(e.control<QLineEdit>("txtDiaUpstream"), fluid.UpStreamDiameter());

    auto& temp = *m->TemperatureInput();
    // showList reports an input type or unit the list does not offer under the list's caption, and
    // a later store then writes the nearest entry, the one shown here.
    showList(e.control<QComboBox>("cmbTempType"), int32_t(temp.InputType()));
    showList(e.control<QComboBox>("cmbTempEU"), int32_t(temp.EngineeringUnit()));
    modGridRoutines::CollectionToGridXY(e.control<FlexGrid>("grdTemp"), temp);
}

}  // namespace zeq
