/*
 * Shows the status line, a ticking clock and a transfer bar that comes and goes. The full status
 * text is kept apart from the label, which holds what fits, so a new text and a resize both go
 * through showStatus. The bar exists from pbInitialize to pbTerminate; updates outside that span
 * do nothing.
 */
#include "app/shell/MainStatusBar.h"

#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QTime>

namespace zeq {

namespace {
constexpr int kClockTickMs = 1000;
}

MainStatusBar::MainStatusBar(QWidget* parent)
    : QStatusBar(parent),
      m_status(new QLabel(m_statusText, this)),
      m_clock(new QLabel(this)) {
    setObjectName(QStringLiteral("sbStatusBar"));
    m_status->setObjectName(QStringLiteral("sbStatusText"));
    m_clock->setObjectName(QStringLiteral("sbClock"));
    m_status->setMinimumWidth(1);
    // With the Ignored policy the text's length does not dictate the label's width; a long status
    // would otherwise push the window wider instead of being elided.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_status->installEventFilter(this);
    addPermanentWidget(m_status, 1);
    addPermanentWidget(m_clock);
    showTime();
    m_clockTimer.setInterval(kClockTickMs);
    connect(&m_clockTimer, &QTimer::timeout, this, &MainStatusBar::showTime);
    m_clockTimer.start();
}

QString MainStatusBar::statusText() const {
    return m_statusText;
}

void MainStatusBar::setStatusText(const QString& text) {
    m_statusText = text;
    showStatus();
    emit statusTextChanged(text);
}

void MainStatusBar::showStatus() {
    const QString shown =
        m_status->fontMetrics().elidedText(m_statusText, Qt::ElideMiddle, m_status->width());
    m_status->setText(shown);
    m_status->setToolTip(shown == m_statusText ? QString() : m_statusText);
}

bool MainStatusBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_status && event->type() == QEvent::Resize) showStatus();
    return QStatusBar::eventFilter(watched, event);
}

QString MainStatusBar::clockText() const {
    return m_clock->text();
}

void MainStatusBar::showTime() {
    m_clock->setText(QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
}

void MainStatusBar::pbInitialize(int16_t max) {
    if (m_bar) pbTerminate();
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("PBar"));
    m_bar->setRange(0, max);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_bar->setMaximumHeight(m_clock->sizeHint().height());
    // Between the status line and the clock.
    insertPermanentWidget(1, m_bar);
    m_bar->show();
}

void MainStatusBar::pbUpdate(int16_t value) {
    // With a maximum of 255, a value of 256 is dropped, not clamped.
    if (m_bar && value <= m_bar->maximum()) m_bar->setValue(value);
}

void MainStatusBar::pbTerminate() {
    if (!m_bar) return;
    removeWidget(m_bar);
    // removeWidget merely takes the bar out of the layout and hides it. Deleting it also nulls the
    // QPointer, which is how later calls see that there is no bar.
    delete m_bar.data();
}

}  // namespace zeq
