#pragma once

#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <cstdint>

class QLabel;

namespace zeq {

// The main window's status bar: panel 1 is the program's status line, the last panel a clock;
// while a bar exists, the transfer progress sits between them in the panel "PBar".
class MainStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit MainStatusBar(QWidget* parent = nullptr);

    QString statusText() const;
    void setStatusText(const QString& text);
    QString clockText() const;

    // Creates the bar (0 to max, at 0), replacing one that exists.
    void pbInitialize(int16_t max);
    // A value above the maximum changes nothing.
    void pbUpdate(int16_t value);
    // Removes bar and panel; nothing to remove is no error.
    void pbTerminate();
    // The bar, null when there is none.
    QProgressBar* oPBar() const { return m_bar; }

    // The clock stops at shut-down, before the windows go.
    void stopClock() { m_clockTimer.stop(); }

signals:
    // Every text the status line is given, also one equal to the last.
    void statusTextChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTime();
    // The status line elided in its middle when the panel is narrower than the text, which the
    // tool-tip then holds whole.
    void showStatus();

    // The whole status text, declared first: the label starts on it.
    QString m_statusText = QStringLiteral("Status");
    QLabel* m_status;
    QLabel* m_clock;
    QPointer<QProgressBar> m_bar;
    QTimer m_clockTimer;
};

}  // namespace zeq
