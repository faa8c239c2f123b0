#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace zeq {

class MeterInfo;
class Profile;
class ProgramState;
class frmSimpleView;

// Moves a profile between the editor's controls and the Profile object, both ways: the device
// level and the shown meter. Each call reports success; on a failure the reason is in the Errors
// window and the steps after the failing one are not done.
class EditorTransfer {
public:
    EditorTransfer(frmSimpleView& editor, ProgramState& state);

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

private:
    std::shared_ptr<MeterInfo> meterAt(Profile& profile, int32_t n);
    std::shared_ptr<MeterInfo> shownMeter(Profile& profile, int32_t n);
    // Runs `step`; a failure is reported for `procedure` and gives false.
    bool trapped(const char* procedure, const std::function<void()>& step);
    void storeDevice(Profile& profile);
    void storeChannels(Profile& profile);
    void showDevice(Profile& profile);
    void storeMeter(Profile& profile, int32_t n);
    void showMeter(Profile& profile, int32_t n);

    frmSimpleView& m_editor;
    ProgramState& m_state;
    // IDinZEQ of the meter last shown.
    QString m_shownId;
};

}  // namespace zeq
