#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QWidget;

namespace zeq {

class MeterInfo;
class Profile;
class ProgramState;
class SpinBar;
class frmSimpleView;

// Moves a profile between the editor's controls and the Profile object, both ways: the device
// level and the shown meter. Each call reports success; on a failure the reason is in the Errors
// window and the steps after the failing one are not done. A stored value beyond what its
// control offers is shown held to the control's range and named in the Errors window; the next
// store then takes the held value.
class EditorTransfer {
public:
    EditorTransfer(frmSimpleView& editor, ProgramState& state);

    // What a technician reads beside a control, to name it in a message; a member of a control
    // group is named by its group with its number ("Freq 2 test").
    static QString fieldName(const QWidget& control);

    // Every device value, the status rows, the meter at `shown` (0 = none), the channel tables
    // and last the checksum. False when any step failed.
    bool updateZEQFromGUI(Profile& profile, int32_t shown);
    // The profile's report style, values, status rows, channel tables, then the meter at `shown`.
    bool updateGUIfromProfile(Profile& profile, int32_t shown);
    // The meter at position n rebuilt from the controls; it replaces that meter under its own id.
    bool updateMeterFromGUI(Profile& profile, int32_t n);
    // The meter at position n shown; a method outside 5..8 or a pressure unit below 1 is mended
    // in the profile first.
    bool updateGUIfromMeter(Profile& profile, int32_t n);

    // Forgets the shown meter: the next store goes by position until a meter is shown.
    void forgetShownMeter() { m_shownId.clear(); }

    // Why the last store failed (the field and its text), one reason a failing step; empty
    // when it did not.
    QString storeFailure() const { return m_failures.join(QStringLiteral("; ")); }
    // The last show held a value to its control's range.
    bool held() const { return m_held; }

private:
    std::shared_ptr<MeterInfo> meterAt(Profile& profile, int32_t n);
    std::shared_ptr<MeterInfo> shownMeter(Profile& profile, int32_t n);
    // Runs `step`; a failure is reported for `procedure` and gives false.
    bool trapped(const char* procedure, const std::function<void()>& step);
    void storeDevice(Profile& profile);
    void storeChannels(Profile& profile);
    void showDevice(Profile& profile);
    void storeMeter(Profile& profile, int32_t n);
    bool showMeterOf(Profile& profile, int32_t n);
    void showMeter(Profile& profile, int32_t n);
    // A value shown as the nearest the control offers, named in the Errors window.
    void hold(const QString& field, const QString& stored, const QString& shown);
    void showList(QComboBox& list, int32_t value);
    void showSpun(QLineEdit& box, SpinBar& bar, double value);
    int32_t chooseOption(const QString& base, const QString& field, int32_t index);

    frmSimpleView& m_editor;
    ProgramState& m_state;
    // IDinZEQ of the meter last shown.
    QString m_shownId;
    QStringList m_failures;
    bool m_held = false;
    // The show under way, named in the report of a held value.
    const char* m_showing = "updateGUIfromProfile";
};

}  // namespace zeq
