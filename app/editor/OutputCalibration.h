#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QScrollBar;

namespace zeq {

class FlexGrid;
class EditorHost;
class frmSimpleView;

// Driving the device's outputs by hand from the Outputs tab: a calibration row's DAC counts go
// to its analog output as they are selected, nudged or typed, a frequency output is set to a
// row's frequency, and the "Output Test ZEQ" panel does the same on a second device with scratch
// copies of the calibration tables. Every value goes out as a calibration request at the device
// level (meter "00"); no answer is awaited. Nothing is sent without a logged-in operator: the
// status line says so and the edit stays.
class OutputCalibration : public QObject {
    Q_OBJECT
public:
    OutputCalibration(frmSimpleView& editor, EditorHost& main);

    void cmdSendAnalCal_Click(int n);
    void cmdSendAnalCalTest_Click(int n);
    void cmdFreqOut_Click(int n);
    void cmdFreqOuttst_Click(int n);
    void txtgrdAnalogCal_Change(int n);
    void txtgrdAnalogCalTest_Change(int n);
    void scrlAnal_Change(int n);
    void scrlAnalTest_Change(int n);
    void cmdCopyAnalCaltoTest_Click();
    void cmdAnalTest_Click();

    // The status line's text when a send waits for a login.
    static QString LoginNeeded();

private:
    // One analog output's table with its edit box and nudger; lblAnalOut is null for the test
    // tables, which show no caption.
    struct Output {
        FlexGrid* grid;
        QLineEdit* box;
        QScrollBar* bar;
        QLabel* lblAnalOut;
    };
    void connectControls();
    void sendRow(const Output& output, int n, const QLineEdit& busId);
    void liveSend(const Output& output, int n, const QLineEdit& busId);
    void nudge(const Output& output, int n, const QLineEdit& busId);
    void setFrequency(int n, const QLineEdit& busId, QString value);
    // False, with the status line saying why, without a login or while another job holds the
    // link; else the link is taken for the send.
    bool mayDrive();
    void send(const QLineEdit& busId, int parameterId, const QString& value);
    static void showCounts(QLabel& caption, const FlexGrid& grid, const QString& counts,
                           const QString& level);
    static void selectRow(FlexGrid& grid);
    template <typename T>
    T* control(const QString& name, int n = 0) const;

    frmSimpleView& m_editor;
    EditorHost& m_main;
    QList<Output> m_cal, m_test;  // index = output number (element 0 unused)
    QLineEdit* m_busId;
    QLineEdit* m_busIdCal;
};

}  // namespace zeq
