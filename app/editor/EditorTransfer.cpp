#include "app/editor/EditorTransfer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <array>
#include <span>

#include "app/editor/EditorGrids.h"
#include "app/editor/SpinBar.h"
#include "app/editor/frmSimpleView.h"
#include "app/editor/modGridRoutines.h"
#include "app/shell/ProgramState.h"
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
constexpr int kVortexType = 3;
constexpr int16_t kNewMeterItem = 16;
constexpr int16_t kOldMeterItem = 6;
constexpr int16_t kOldMeterRows = 25;

template <typename T>
T& ctl(const QWidget& editor, const QString& name) {
    T* widget = editor.findChild<T*>(name);
    if (!widget)
        throw VbError::service(QStringLiteral("Control '") + name + QStringLiteral("' not found"));
    return *widget;
}
template <typename T>
T& ctl(const QWidget& editor, const char* name) {
    return ctl<T>(editor, QString::fromLatin1(name));
}
template <typename T>
T& member(const QWidget& editor, const char* base, int n) {
    return ctl<T>(editor, QString::fromLatin1(base) + u'_' + QString::number(n));
}

VbError invalidValue() {
    return VbError::service(QStringLiteral("Invalid property value"));
}

// A list stores its position + 1, no selection 0.
int32_t listValue(const QComboBox& list) {
    return list.currentIndex() + 1;
}
template <typename E>
E listEnum(const QComboBox& list) {
    return static_cast<E>(listValue(list));
}
// A value shows as position value - 1; 0 leaves no selection; one beyond the list fails.
void showList(QComboBox& list, int32_t value) {
    if (value < 0 || value > list.count()) throw invalidValue();
    list.setCurrentIndex(value - 1);
}
template <typename E>
void showListEnum(QComboBox& list, E value) {
    showList(list, static_cast<int32_t>(value));
}

double number(const QLineEdit& box) {
    return ValueText::toDouble(box.text());
}
double numberOrZero(const QLineEdit& box) {
    return ValueText::tryDouble(box.text()).value_or(0);
}
int32_t whole(const QString& text) {
    return ValueText::toInt32(text);
}
void showNumber(QLineEdit& box, double value) {
    box.setText(ValueText::fromDouble(value));
}

void showBar(SpinBar& bar, double value) {
    const int32_t v = ValueText::roundToInt32(value);
    if (v < bar.Min() || v > bar.Max()) throw invalidValue();
    bar.setValue(v);
}

// Any state but unchecked counts as checked.
bool checked(const QCheckBox& box) {
    return box.checkState() != Qt::Unchecked;
}

// The device rows in their store order: the new style's 0..5, 7, 6; the old style has rows 0..5
// only, its items 6 and 7 being meter rows. Then the meter rows the window stores and shows.
constexpr std::array<int16_t, 8> kDeviceRows{0, 1, 2, 3, 4, 5, 7, 6};
constexpr int kOldDeviceRows = 6;
std::span<const int16_t> deviceRows(bool oldStyle) {
    return std::span(kDeviceRows).first(oldStyle ? kOldDeviceRows : kDeviceRows.size());
}
bool meterRowStored(int16_t row) {
    return row <= 22 || row == 35 || row == 36;
}
bool meterRowShown(int16_t row) {
    return meterRowStored(row) && (row < 4 || row > 7);
}

// Old style: device rows 0..5 are items 0..5 and meter row k item 6 + k; the new style puts
// meter row k at item 16 + k.
int16_t meterItem(bool oldStyle, int16_t row) {
    return static_cast<int16_t>((oldStyle ? kOldMeterItem : kNewMeterItem) + row);
}
int16_t meterRows(bool oldStyle) {
    return oldStyle ? kOldMeterRows : int16_t(37);
}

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
int32_t chosenOption(const QWidget& editor, const QString& base) {
    for (int k = 1; k <= 2; ++k)
        if (ctl<QRadioButton>(editor, base + u'_' + QString::number(k)).isChecked()) return k;
    return 3;
}

// Ticks option `index` (1 to 3) of the set `base`; an index of 0 or below ticks none.
bool chooseOption(const QWidget& editor, const QString& base, int32_t index) {
    if (index <= 0) return false;
    if (index > 3) throw invalidValue();
    ctl<QRadioButton>(editor, base + u'_' + QString::number(index)).setChecked(true);
    return true;
}

}  // namespace

EditorTransfer::EditorTransfer(frmSimpleView& editor, ProgramState& state)
    : m_editor(editor), m_state(state) {}

bool EditorTransfer::trapped(const char* procedure, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        m_editor.reportError(QString::fromLatin1(procedure), errorDescription(e));
        return false;
    }
}

// ---- device level ----

bool EditorTransfer::updateZEQFromGUI(Profile& profile, int32_t shown) {
    m_editor.grids().CommitPending();
    if (!trapped("updateZEQFromGUI", [&] { storeDevice(profile); })) return false;
    // A failing meter store leaves the profile's meter as it was; the tables still go in, but
    // the whole store reports the failure so nothing half-stored is saved or written.
    const bool meterOk = shown <= 0 || updateMeterFromGUI(profile, shown);
    const bool tablesOk = trapped("updateZEQFromGUI", [&] { storeChannels(profile); });
    return meterOk && tablesOk;
}

void EditorTransfer::storeDevice(Profile& profile) {
    const QWidget& e = m_editor;
    profile.setRevision(ctl<QLabel>(e, "lblRevision").text());
    // The GUID box only shows the profile's GUID; the profile's own is stored, since the history
    // store gives a profile its GUID after the box was filled. The box follows it.
    ctl<QLineEdit>(e, "txtGUID").setText(profile.GUID());
    profile.setZEQModelNumber(ctl<QLineEdit>(e, "txtZEQModelNumber").text());
    profile.setZEQSerialNumber(ctl<QLineEdit>(e, "txtZEQSerialNumber").text());
    profile.setOutputAverage(number(ctl<QLineEdit>(e, "txtOutputAverage")));
    profile.setInputAverage(number(ctl<QLineEdit>(e, "txtInputAverage")));
    profile.setBusID(ctl<QLineEdit>(e, "txtBusIDNew").text());
    profile.setPowerUpMode(
        static_cast<PowerUpMode_Type>(whole(ctl<QLabel>(e, "lblPowerUpMode").text())));
    profile.setCompanyName(ctl<QLabel>(e, "lblCompany").text());
    profile.setTechName(ctl<QLabel>(e, "lblTechnician").text());
    profile.setCarrierFrequency(whole(ctl<QLineEdit>(e, "txtCarrierFrequency").text()));
    profile.setClockFrequency(whole(ctl<QLineEdit>(e, "txtClockFrequency").text()));
    profile.setLowFlowCutOff(number(ctl<QLineEdit>(e, "txtLowFlowCutOff")));
    profile.setInactivityTimeout(whole(ctl<QLineEdit>(e, "txtInactivity").text()));
    profile.setStandardTemperature(numberOrZero(ctl<QLineEdit>(e, "txtStandTemp")));
    profile.setStandardPressure(numberOrZero(ctl<QLineEdit>(e, "txtStandPress")));
    const tviStatora& status = ctl<tviStatora>(e, "grdStatus");
    for (int16_t row : deviceRows(m_state.bOldReportStyle || profile.OldReportStyle()))
        profile.ReportItemSetValue(row, status.Item(row).Value);
}

void EditorTransfer::storeChannels(Profile& profile) {
    const QWidget& e = m_editor;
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
        out->Clear_Cal();
        out->setSetAccumulation(checked(member<QCheckBox>(e, "chkAOAccumulation", c)));
        const FlexGrid& cal = member<FlexGrid>(e, "grdAnalogCal", c);
        for (int32_t r = 1; r < cal.Rows(); ++r) {
            const QString x = cal.TextMatrix(r, 1);
            const QString y = cal.TextMatrix(r, 2);
            if (!x.isEmpty() || !y.isEmpty())
                out->Add_Cal(ValueText::toDouble(x), ValueText::toDouble(y));
        }
    }
    for (int16_t c = 1; c <= 4; ++c)
        profile.AnalogOutputs(c)->setSignal(
            static_cast<Signal_Type>(chosenOption(e, QStringLiteral("optAnal%1Type").arg(c))));
    for (int16_t c = 1; c <= 3; ++c) {
        auto in = profile.AnalogInputs(c);
        in->setEngineeringUnit(listEnum<Output_EU>(member<QComboBox>(e, "cmbAnalogIn", c)));
        modGridRoutines::GridToCollectionXY(member<FlexGrid>(e, "grdAnalogIn", c), *in);
        in->Clear_Cal();
    }
    for (int16_t c = 1; c <= 3; ++c)
        profile.AnalogInputs(c)->setSignal(
            static_cast<Signal_Type>(chosenOption(e, QStringLiteral("optAnal%1INType").arg(c))));
    auto& pcbTemp = *profile.PCBTemperatureInput();
    pcbTemp.setEngineeringUnit(listEnum<Temperature_EU>(ctl<QComboBox>(e, "cmbPCBTempEU")));
    modGridRoutines::GridToCollectionXY(ctl<FlexGrid>(e, "grdPCBTemp"), pcbTemp);
    modGridRoutines::GridToCollectionXY(ctl<FlexGrid>(e, "grdPCBOsc"), *profile.PCBOscillation());
    profile.setCheckSumOfAllValues(profile.ChecksumActual());
}

bool EditorTransfer::updateGUIfromProfile(Profile& profile, int32_t shown) {
    if (!trapped("updateGUIfromProfile", [&] { showDevice(profile); })) return false;
    return shown <= 0 || updateGUIfromMeter(profile, shown);
}

void EditorTransfer::showDevice(Profile& profile) {
    QWidget& e = m_editor;
    m_state.bOldReportStyle = profile.OldReportStyle();
    m_editor.SetReportStyle(profile.OldReportStyle());
    ctl<QLineEdit>(e, "txtGUID").setText(profile.GUID());
    ctl<QLineEdit>(e, "txtZEQModelNumber").setText(profile.ZEQModelNumber());
    ctl<QLineEdit>(e, "txtZEQSerialNumber").setText(profile.ZEQSerialNumber());
    showNumber(ctl<QLineEdit>(e, "txtOutputAverage"), profile.OutputAverage());
    showNumber(ctl<QLineEdit>(e, "txtInputAverage"), profile.InputAverage());
    showBar(ctl<SpinBar>(e, "scrlOutputAverage"), profile.OutputAverage());
    showBar(ctl<SpinBar>(e, "scrlInputAverage"), profile.InputAverage());
    const QString busId = profile.BusID();
    ctl<QLineEdit>(e, "txtBusID").setText(busId);
    ctl<QLineEdit>(e, "txtBusIDNew").setText(busId);
    const int32_t mode = std::clamp(static_cast<int32_t>(profile.PowerUpMode()), 1, 2);
    ctl<QLabel>(e, "lblPowerUpMode").setText(QString::number(mode));
    ctl<QLabel>(e, "lblCoSavedby").setText(profile.CompanyName());
    ctl<QLabel>(e, "lblTechSavedby").setText(profile.TechName());
    ctl<QLineEdit>(e, "txtCarrierFrequency").setText(QString::number(profile.CarrierFrequency()));
    ctl<QLineEdit>(e, "txtClockFrequency").setText(QString::number(profile.ClockFrequency()));
    ctl<QLabel>(e, "lblRevision").setText(profile.Revision().trimmed());
    showNumber(ctl<QLineEdit>(e, "txtStandTemp"), profile.StandardTemperature());
    showNumber(ctl<QLineEdit>(e, "txtStandPress"), profile.StandardPressure());
    showNumber(ctl<QLineEdit>(e, "txtLowFlowCutOff"), profile.LowFlowCutOff());
    ctl<QLineEdit>(e, "txtInactivity").setText(QString::number(profile.InactivityTimeout()));
    showBar(ctl<SpinBar>(e, "scrlInactivity"), profile.InactivityTimeout());
    tviStatora& status = ctl<tviStatora>(e, "grdStatus");
    for (int16_t row : deviceRows(profile.OldReportStyle()))
        status.setItemValue(row, profile.ReportItem(row).Value);

    showListEnum(ctl<QComboBox>(e, "cmbPCBTempEU"),
                 profile.PCBTemperatureInput()->EngineeringUnit());
    modGridRoutines::CollectionToGridXY(ctl<FlexGrid>(e, "grdPCBTemp"),
                                        *profile.PCBTemperatureInput());
    modGridRoutines::CollectionToGridXY(ctl<FlexGrid>(e, "grdPCBOsc"), *profile.PCBOscillation());
    for (int16_t c = 1; c <= 2; ++c) {
        auto out = profile.FrequencyOutputs(c);
        showListEnum(member<QComboBox>(e, "cmbFreqOut1", c), out->EngineeringUnit());
        m_editor.cmbFreqOut1_Click(c);
        modGridRoutines::CollectionToGridXY(member<FlexGrid>(e, "grdFreqOut", c), *out);
        member<QCheckBox>(e, "chkFOAccumulation", c).setChecked(out->SetAccumulation());
    }
    for (int16_t c = 1; c <= 4; ++c) {
        auto out = profile.AnalogOutputs(c);
        showListEnum(member<QComboBox>(e, "cmbAnalogOut", c), out->EngineeringUnit());
        m_editor.cmbAnalogOut_Click(c);
        modGridRoutines::CollectionToGridXY(member<FlexGrid>(e, "grdAnalogOut", c), *out);
        modGridRoutines::CollectionToGridXY(member<FlexGrid>(e, "grdAnalogCal", c),
                                            static_cast<const AnalogChannel&>(*out));
        member<QCheckBox>(e, "chkAOAccumulation", c).setChecked(out->SetAccumulation());
    }
    for (int16_t c = 1; c <= 4; ++c) {
        const int32_t signal = static_cast<int32_t>(profile.AnalogOutputs(c)->Signal());
        if (chooseOption(e, QStringLiteral("optAnal%1Type").arg(c), signal))
            m_editor.optAnalType_Click(c, signal);
    }
    for (int16_t c = 1; c <= 3; ++c) {
        auto in = profile.AnalogInputs(c);
        showListEnum(member<QComboBox>(e, "cmbAnalogIn", c), in->EngineeringUnit());
        m_editor.cmbAnalogIn_Click(c);
        modGridRoutines::CollectionToGridXY(member<FlexGrid>(e, "grdAnalogIn", c), *in);
    }
    for (int16_t c = 1; c <= 3; ++c)
        chooseOption(e, QStringLiteral("optAnal%1INType").arg(c),
                     static_cast<int32_t>(profile.AnalogInputs(c)->Signal()));
}

// ---- the shown meter ----

std::shared_ptr<MeterInfo> EditorTransfer::meterAt(Profile& profile, int32_t n) {
    std::shared_ptr<MeterInfo> meter = profile.Meters()->Item(n);
    if (!meter) throw VbError::service(QStringLiteral("The profile has no meter %1.").arg(n));
    return meter;
}

// The shown meter by the id it was shown with, so a store replaces it even when meters before
// it were removed; its position when nothing was shown since the last reset.
std::shared_ptr<MeterInfo> EditorTransfer::shownMeter(Profile& profile, int32_t n) {
    if (!m_shownId.isEmpty())
        if (std::shared_ptr<MeterInfo> meter = profile.Meters()->find(m_shownId)) return meter;
    return meterAt(profile, n);
}

bool EditorTransfer::updateMeterFromGUI(Profile& profile, int32_t n) {
    m_editor.grids().CommitPending();
    return trapped("updateMeterFromGUI", [&] { storeMeter(profile, n); });
}

void EditorTransfer::storeMeter(Profile& profile, int32_t n) {
    QWidget& e = m_editor;
    const std::shared_ptr<MeterInfo> old = shownMeter(profile, n);
    auto meter = std::make_shared<MeterInfo>();
    const bool oldStyle = m_state.bOldReportStyle;
    meter->setOldReportStyle(oldStyle);
    meter->setIDinZEQ(old->IDinZEQ());
    meter->setModelNumber(ctl<QLineEdit>(e, "txtMeterModelNumber").text());
    meter->setSerialNumber(ctl<QLineEdit>(e, "txtMeterSN").text());
    meter->setComment_All(ctl<QTextEdit>(e, "txtComment").toPlainText());
    const tviStatora& status = ctl<tviStatora>(e, "grdStatus");
    for (int16_t row = 0; row < meterRows(oldStyle); ++row)
        if (meterRowStored(row) && row <= meter->ReportItemCount())
            meter->ReportItemSetValue(row, status.Item(meterItem(oldStyle, row)).Value);
    for (int16_t r = 0; r <= meter->ReportItemCount(); ++r)
        meter->ReportItemSetEnabled(r, r <= old->ReportItemCount() && old->ReportItem(r).Enabled);

    auto& temp = *meter->TemperatureInput();
    temp.setInputType(listEnum<Temperature_Type>(ctl<QComboBox>(e, "cmbTempType")));
    temp.setEngineeringUnit(listEnum<Temperature_EU>(ctl<QComboBox>(e, "cmbTempEU")));
    modGridRoutines::GridToCollectionXY(ctl<FlexGrid>(e, "grdTemp"), temp);

    auto& lin = *meter->Linearization();
    lin.setMethod(listEnum<Linearization_Method>(ctl<QComboBox>(e, "cmbLinMethod")));
    lin.setMethodEU(listEnum<Linearization_Method_EU>(ctl<QComboBox>(e, "cmbLinUnit")));
    lin.setAlpha(number(ctl<QLineEdit>(e, "txtLinAlpha")));
    lin.setAlphaEU(listEnum<Temperature_EU>(ctl<QComboBox>(e, "cmbAlphaEU")));
    lin.setDualRotor(checked(ctl<QCheckBox>(e, "chkRotorBEnable")));
    lin.setReferenceTemperature(number(ctl<QLineEdit>(e, "txtLinRefTemp")));
    auto& ratio = *lin.FreqRatio();
    ratio.setErrorTimer(number(ctl<QLineEdit>(e, "txtErrorTimer")));
    ratio.setErrorOutputFreq(number(ctl<QLineEdit>(e, "txtFreqRatioErrOutputFreq")));
    ratio.setErrorDisplayPercent(number(ctl<QLineEdit>(e, "txtFreqRatioErrDisplayPercentage")));
    modGridRoutines::GridToCollectionXY(ctl<FlexGrid>(e, "grdLin"), *linearizationTable(lin));
    lin.RotorA()->setMaxHz(number(ctl<QLineEdit>(e, "txtRotorAMax")));
    lin.RotorA()->setMinHz(number(ctl<QLineEdit>(e, "txtRotorAMin")));
    lin.RotorB()->setMaxHz(number(ctl<QLineEdit>(e, "txtRotorBMax")));
    lin.RotorB()->setMinHz(number(ctl<QLineEdit>(e, "txtRotorBMin")));
    modGridRoutines::GridToCollectionXY(ctl<FlexGrid>(e, "grdFreqVer"), ratio);
    ratio.setErrorRange(number(ctl<QLineEdit>(e, "txtFreqRatioErrRange")));
    lin.Pressure()->setEngineeringUnit(listEnum<Temperature_EU>(ctl<QComboBox>(e, "cmbPress")));
    modGridRoutines::GridToCollectionXY(ctl<FlexGrid>(e, "grdPress"), *lin.Pressure());
    lin.PressureDiff()->setEngineeringUnit(
        listEnum<Temperature_EU>(ctl<QComboBox>(e, "cmbPressDiff")));
    modGridRoutines::GridToCollectionXY(ctl<FlexGrid>(e, "grdPressDiff"), *lin.PressureDiff());

    auto& fluid = *meter->Fluid();
    fluid.setName(ctl<QComboBox>(e, "cmbFluid").currentText());
    fluid.setUnivGasConstant(number(ctl<QLineEdit>(e, "txtUnivGasCon")));
    fluid.setPressureCoefficient(number(ctl<QLineEdit>(e, "txtPressCoeff")));
    fluid.setReferencePressure(number(ctl<QLineEdit>(e, "txtPressRef")));
    if (auto d = ValueText::tryDouble(ctl<QLineEdit>(e, "txtDiaThroat").text()))
        fluid.setThroatDiameter(*d);
    if (auto d = ValueText::tryDouble(ctl<QLineEdit>(e, "txtDiaUpstream").text()))
        fluid.setUpStreamDiameter(*d);
    modGridRoutines::GridToCollectionXY(ctl<FlexGrid>(e, "grdVisc"), *fluid.Viscosity());
    const QComboBox& type = ctl<QComboBox>(e, "cmbMeterType");
    if (type.currentIndex() == kVortexType)
        modGridRoutines::GridToCollectionVor(ctl<FlexGrid>(e, "grdVor"), *fluid.SpecificGravity());
    else
        modGridRoutines::GridToCollectionXY(ctl<FlexGrid>(e, "grdDensity"),
                                            *fluid.SpecificGravity());
    modGridRoutines::GridToCollectionX(ctl<FlexGrid>(e, "grdViscCoEff"),
                                       *fluid.ViscosityCoEfficient());
    modGridRoutines::GridToCollectionX(ctl<FlexGrid>(e, "grdPressCoeff"),
                                       *fluid.PressureCorrectionCoefficient());
    modGridRoutines::GridToCollectionCompCon(
        ctl<FlexGrid>(e, "grdCompCon"), *fluid.CompressabilityConstantA(),
        *fluid.CompressabilityConstantB(), *fluid.CompressabilityConstantC(),
        *fluid.CompressabilityConstantD());
    meter->setMeterType(static_cast<int16_t>(listValue(type)));
    profile.Meters()->AddMeter(meter);
}

bool EditorTransfer::updateGUIfromMeter(Profile& profile, int32_t n) {
    return trapped("updateGUIfromMeter", [&] { showMeter(profile, n); });
}

void EditorTransfer::showMeter(Profile& profile, int32_t n) {
    QWidget& e = m_editor;
    const std::shared_ptr<MeterInfo> m = meterAt(profile, n);
    m_shownId = m->IDinZEQ();
    QComboBox& type = ctl<QComboBox>(e, "cmbMeterType");
    showList(type, std::max<int32_t>(1, m->MeterType()));
    m_editor.cmbMeterType_Click();
    ctl<QLineEdit>(e, "txtMeterModelNumber").setText(m->ModelNumber());
    ctl<QLineEdit>(e, "txtMeterSN").setText(m->SerialNumber());
    ctl<QTextEdit>(e, "txtComment").setPlainText(m->Comment_All());
    tviStatora& status = ctl<tviStatora>(e, "grdStatus");
    const bool oldStyle = m_state.bOldReportStyle;
    for (int16_t row = 0; row < meterRows(oldStyle); ++row)
        if (meterRowShown(row) && row <= m->ReportItemCount())
            status.setItemValue(meterItem(oldStyle, row), m->ReportItem(row).Value);

    auto& lin = *m->Linearization();
    const int32_t method = static_cast<int32_t>(lin.Method());
    if (method < 5 || method > 8) lin.setMethod(Linearization_Method::Sum_Strouhal_Roshko);
    showListEnum(ctl<QComboBox>(e, "cmbLinMethod"), lin.Method());
    m_editor.cmbLinMethod_Click();
    showListEnum(ctl<QComboBox>(e, "cmbLinUnit"), lin.MethodEU());
    showNumber(ctl<QLineEdit>(e, "txtLinAlpha"), lin.Alpha());
    showListEnum(ctl<QComboBox>(e, "cmbAlphaEU"), lin.AlphaEU());
    ctl<QCheckBox>(e, "chkRotorBEnable").setChecked(lin.DualRotor());
    showNumber(ctl<QLineEdit>(e, "txtLinRefTemp"), lin.ReferenceTemperature());
    auto& ratio = *lin.FreqRatio();
    showNumber(ctl<QLineEdit>(e, "txtErrorTimer"), ratio.ErrorTimer());
    showNumber(ctl<QLineEdit>(e, "txtFreqRatioErrOutputFreq"), ratio.ErrorOutputFreq());
    showNumber(ctl<QLineEdit>(e, "txtFreqRatioErrDisplayPercentage"), ratio.ErrorDisplayPercent());
    modGridRoutines::CollectionToGridXY(ctl<FlexGrid>(e, "grdLin"), *linearizationTable(lin));
    showNumber(ctl<QLineEdit>(e, "txtRotorAMax"), lin.RotorA()->MaxHz());
    showNumber(ctl<QLineEdit>(e, "txtRotorAMin"), lin.RotorA()->MinHz());
    showNumber(ctl<QLineEdit>(e, "txtRotorBMax"), lin.RotorB()->MaxHz());
    showNumber(ctl<QLineEdit>(e, "txtRotorBMin"), lin.RotorB()->MinHz());
    modGridRoutines::CollectionToGridXY(ctl<FlexGrid>(e, "grdFreqVer"), ratio);
    showNumber(ctl<QLineEdit>(e, "txtFreqRatioErrRange"), ratio.ErrorRange());
    const std::pair<PressureTable*, const char*> pressures[] = {
        {lin.Pressure().get(), "cmbPress"}, {lin.PressureDiff().get(), "cmbPressDiff"}};
    for (const auto& [table, list] : pressures) {
        if (static_cast<int32_t>(table->EngineeringUnit()) < 1)
            table->setEngineeringUnit(Temperature_EU{0});
        else
            showListEnum(ctl<QComboBox>(e, list), table->EngineeringUnit());
    }
    modGridRoutines::CollectionToGridXY(ctl<FlexGrid>(e, "grdPress"), *lin.Pressure());
    modGridRoutines::CollectionToGridXY(ctl<FlexGrid>(e, "grdPressDiff"), *lin.PressureDiff());

    auto& fluid = *m->Fluid();
    ctl<QComboBox>(e, "cmbFluid").setCurrentText(fluid.Name());
    showNumber(ctl<QLineEdit>(e, "txtUnivGasCon"), fluid.UnivGasConstant());
    showNumber(ctl<QLineEdit>(e, "txtPressCoeff"), fluid.PressureCoefficient());
    showNumber(ctl<QLineEdit>(e, "txtPressRef"), fluid.ReferencePressure());
    FlexGrid& visc = ctl<FlexGrid>(e, "grdVisc");
    FlexGrid& density = ctl<FlexGrid>(e, "grdDensity");
    FlexGrid& vor = ctl<FlexGrid>(e, "grdVor");
    modGridRoutines::CollectionToGridXY(visc, *fluid.Viscosity());
    if (type.currentIndex() == kVortexType) {
        modGridRoutines::CollectionToGridVor(vor, *fluid.SpecificGravity());
        // Eleven rows at least; a longer table keeps every row, or the store would drop points.
        vor.setRows(std::max<int32_t>(kVorCells, vor.Rows()));
        density.setRows(1);
        visc.setRows(1);
    } else {
        modGridRoutines::CollectionToGridXY(density, *fluid.SpecificGravity());
        for (int32_t r = 0; r < vor.Rows(); ++r)
            for (int32_t c = 0; c < vor.Cols(); ++c) vor.setTextMatrix(r, c, QString());
    }
    modGridRoutines::CollectionToGridX(ctl<FlexGrid>(e, "grdViscCoEff"),
                                       *fluid.ViscosityCoEfficient());
    modGridRoutines::CollectionToGridX(ctl<FlexGrid>(e, "grdPressCoeff"),
                                       *fluid.PressureCorrectionCoefficient());
    modGridRoutines::CollectionToGridCompCon(
        ctl<FlexGrid>(e, "grdCompCon"), *fluid.CompressabilityConstantA(),
        *fluid.CompressabilityConstantB(), *fluid.CompressabilityConstantC(),
        *fluid.CompressabilityConstantD());
    showNumber(ctl<QLineEdit>(e, "txtDiaThroat"), fluid.ThroatDiameter());
    showNumber(ctl<QLineEdit>(e, "txtDiaUpstream"), fluid.UpStreamDiameter());

    auto& temp = *m->TemperatureInput();
    showListEnum(ctl<QComboBox>(e, "cmbTempType"), temp.InputType());
    showListEnum(ctl<QComboBox>(e, "cmbTempEU"), temp.EngineeringUnit());
    modGridRoutines::CollectionToGridXY(ctl<FlexGrid>(e, "grdTemp"), temp);
}

}  // namespace zeq
