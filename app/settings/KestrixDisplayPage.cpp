/*
 * Edits the profile's display screens one at a time, each an 80-column row cut into four boxes.
 * The scroll bar's value is the screen's index from 0, while m_maximum is the last index offered;
 * when it equals the profile's count, the last screen is new and not yet saved. Moves of the bar
 * lead to scrlKestrix_Change, which refills the boxes and the label from the profile. The button
 * handlers use m_profile unchecked and rely on the page staying disabled until Initialize has
 * given it one.
 */
#include "app/settings/KestrixDisplayPage.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

#include "app/base/EntryGuard.h"
#include "app/services/Services.h"
#include "app/settings/KestrixDisplaySet.h"
#include "common/modTVIcommon.h"
#include "profile/Profile.h"
#include "ui_KestrixDisplayPage.h"

namespace zeq {

KestrixDisplayPage::KestrixDisplayPage(Services& services, QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::KestrixDisplayPage>()),
      m_file(services, QStringLiteral("Display"), QStringLiteral("kxd")) {
    ui->setupUi(this);
    txtKestrix = {ui->txtKestrix_0, ui->txtKestrix_1, ui->txtKestrix_2, ui->txtKestrix_3};
    for (qsizetype line = 0; line < txtKestrix.size(); ++line)
        EntryGuard::deviceText(
            *txtKestrix[line], services.dialogs,
            [line] { return QStringLiteral("Kestrix Display line ") + QString::number(line + 1); },
            KestrixDisplaySet::LineColumns);
    connect(ui->scrlKestrix, &QScrollBar::valueChanged, this, [this] { scrlKestrix_Change(); });
    connect(ui->cmdKestrixNew, &QPushButton::clicked, this, [this] { cmdKestrixNew_Click(); });
    connect(ui->cmdKestrixSave, &QPushButton::clicked, this, [this] { cmdKestrixSave_Click(); });
    connect(ui->cmdKestrixDelete, &QPushButton::clicked, this,
            [this] { cmdKestrixDelete_Click(); });
    connect(ui->cmdKestrixExport, &QPushButton::clicked, this,
            [this] { cmdKestrixExport_Click(); });
    connect(ui->cmdKestrixImport, &QPushButton::clicked, this,
            [this] { cmdKestrixImport_Click(); });
    showEditor(false);
    setEnabled(false);
}

KestrixDisplayPage::~KestrixDisplayPage() = default;

void KestrixDisplayPage::Initialize(std::shared_ptr<Profile> profile) {
    m_profile = std::move(profile);
    setEnabled(m_profile != nullptr);
    {
        // The fill shows screen 0 without taking the focus.
        const QSignalBlocker blocker(ui->scrlKestrix);
        // Three screens give a maximum of 2; an empty profile and no profile both give -1, which
        // hides the editor below.
        setMaximum(m_profile ? m_profile->KestrixDisplay_Count() - 1 : -1);
        ui->scrlKestrix->setValue(0);
    }
    showEditor(m_maximum >= 0);
    // The blocked bar told nobody of its move, so the boxes and the label are refreshed directly.
    showScreen();
    UpdateKestrixScreenLabel();
}

int KestrixDisplayPage::position() const { return ui->scrlKestrix->value(); }

void KestrixDisplayPage::setMaximum(int maximum) {
    // Set before the bar: lowering the bar's maximum can clamp its value and run
    // scrlKestrix_Change at once, and the label drawn there reads m_maximum.
    m_maximum = maximum;
    // The bar itself cannot stand below its minimum of 0.
    ui->scrlKestrix->setMaximum(std::max(maximum, 0));
}

void KestrixDisplayPage::showEditor(bool visible) {
    ui->scrlKestrix->setVisible(visible);
    for (QLineEdit* box : txtKestrix) box->setVisible(visible);
}

void KestrixDisplayPage::moveTo(int position) {
    // The bar signals only a changed value. An import while screen 0 is shown, or the first New on
    // an empty page, stays at 0 and needs the refresh by hand.
    if (position == this->position()) {
        scrlKestrix_Change();
        return;
    }
    ui->scrlKestrix->setValue(position);
}

void KestrixDisplayPage::showScreen() {
    const QString row = m_profile ? m_profile->KestrixDisplay_Get(int16_t(position())) : QString();
    // Box 2 takes columns 40 to 59. Past the end of a short or empty row mid gives an empty text,
    // which clears the box.
    for (int k = 0; k < txtKestrix.size(); ++k)
        txtKestrix[k]->setText(row.mid(k * KestrixDisplaySet::LineColumns,
                                       KestrixDisplaySet::LineColumns));
}

void KestrixDisplayPage::scrlKestrix_Change() {
    showScreen();
    UpdateKestrixScreenLabel();
    txtKestrix[0]->setFocus();
}

void KestrixDisplayPage::cmdKestrixNew_Click() {
    // One unsaved screen at a time.
    if (m_maximum >= m_profile->KestrixDisplay_Count()) return;
    // With three saved screens the maximum goes from 2 to 3, the count itself. That marks the new
    // screen as unsaved and makes a second New return above.
    setMaximum(m_maximum + 1);
    showEditor(true);
    moveTo(m_maximum);
}

void KestrixDisplayPage::cmdKestrixSave_Click() {
    // With no screen shown the hidden boxes hold nothing to save.
    if (m_maximum < 0) return;
    // Saving counts screens from 1, unlike KestrixDisplay_Get. With three saved, index 2 gives
    // target 3 and replaces that screen; index 3 gives 4, beyond the count, and is passed as -1,
    // as the import does for each screen it adds.
    int16_t target = int16_t(position() + 1);
    if (m_profile->KestrixDisplay_Count() < target) target = -1;
    QString row;
    // Each line is padded to its 20 columns so that the next one starts at its own offset.
    // Unpadded, a first line of five characters would pull the second line's text to column 5.
    for (const QLineEdit* box : txtKestrix)
        row += modTVIcommon::PadRight(box->text(), QStringLiteral(" "),
                                      int16_t(KestrixDisplaySet::LineColumns));
    const QStringList before = screens();
    m_profile->KestrixDisplay_Set(row, target);
    UpdateKestrixScreenLabel();
    // Comparing the stored screens before and after keeps a save of unchanged text from raising
    // the signal.
    if (screens() != before) emit profileChanged();
}

void KestrixDisplayPage::cmdKestrixDelete_Click() {
    if (m_maximum < 0) return;
    // An unsaved screen is not in the profile, which then does not change.
    const bool saved = position() < m_profile->KestrixDisplay_Count();
    m_profile->KestrixDisplay_Delete(int16_t(position() + 1));
    if (saved) emit profileChanged();
    // On the last screen the page steps back to the one before, or hides the editor when it was
    // the only one. Elsewhere the next screen has slid into this index, so the position stays and
    // only the boxes are refilled.
    if (position() == m_maximum) {
        if (m_maximum != 0)
            moveTo(position() - 1);
        else
            showEditor(false);
    } else {
        showScreen();
    }
    // Lowered after the move, so the bar has nothing left to clamp. When a saved screen goes while
    // a new one is open, count and maximum both drop by one and the new one still counts as
    // unsaved.
    setMaximum(m_maximum - 1);
    UpdateKestrixScreenLabel();
}

void KestrixDisplayPage::UpdateKestrixScreenLabel() {
    const QString n = QString::number(position() + 1);
    const QString of = QString::number(m_maximum + 1);
    if (m_maximum < 0)
        ui->lblKestrixScreen->setText(QStringLiteral("Screen: 0 of 0"));
    else if (m_profile && position() < m_profile->KestrixDisplay_Count())
        ui->lblKestrixScreen->setText(QStringLiteral("Screen: ") + n + QStringLiteral(" of ") + of);
    else
        ui->lblKestrixScreen->setText(QStringLiteral("Screen: ") + n + QStringLiteral("* of ") +
                                      of + u'*');
}

QStringList KestrixDisplayPage::screens() const {
    QStringList rows;
    for (int16_t i = 0; i < m_profile->KestrixDisplay_Count(); ++i)
        rows.append(m_profile->KestrixDisplay_Get(i));
    return rows;
}

void KestrixDisplayPage::cmdKestrixExport_Click() {
    const QString path = m_file.askSave();
    if (path.isEmpty()) return;
    // Unsaved screens are not in the profile and so not in the file.
    m_file.write(path, KestrixDisplaySet::text(screens()),
                 QStringLiteral("cmdKestrixExport_Click"));
}

void KestrixDisplayPage::cmdKestrixImport_Click() {
    const QString routine = QStringLiteral("cmdKestrixImport_Click");
    const QString path = m_file.askLoad();
    if (path.isEmpty()) return;
    const std::optional<QString> text = m_file.read(path, routine);
    // A failed read has already been shown by m_file; an empty file is passed over without a
    // message.
    if (!text || text->isEmpty()) return;
    // The whole file is read first: a malformed one leaves the screens as they were.
    const KestrixDisplaySet::Parsed parsed = KestrixDisplaySet::parse(*text);
    if (!parsed.ok()) {
        m_file.report(routine, parsed.error);
        return;
    }
    const QStringList before = screens();
    m_profile->KestrixDisplay_Clear();
    for (const QString& screen : parsed.screens) m_profile->KestrixDisplay_Set(screen, -1);
    // Taken from the profile again, so a new screen that was still unsaved disappears with the old
    // set.
    setMaximum(m_profile->KestrixDisplay_Count() - 1);
    showEditor(m_maximum >= 0);
    moveTo(0);
    if (screens() != before) emit profileChanged();
}

}  // namespace zeq
