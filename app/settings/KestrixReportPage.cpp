/*
 * Edits the report's header, body and footer in three boxes and joins them into one report set
 * text, or splits such a text back into them. That text is the common form: Initialize and import
 * go through DisplayKestrixReport, Save and export through KestrixReportString. Import therefore
 * changes only the boxes, and the profile follows when Save runs.
 */
#include "app/settings/KestrixReportPage.h"

#include <QPlainTextEdit>

#include "app/base/EntryGuard.h"
#include "app/services/Services.h"
#include "app/settings/KestrixReportSet.h"
#include "common/VbError.h"
#include "profile/Profile.h"
#include "ui_KestrixReportPage.h"

namespace zeq {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A multi-line box's text with its lines separated by CR LF. The raw text keeps every
// character as typed (the plain text would turn a no-break space into a space).
QString boxText(const QPlainTextEdit& box) {
    QString text = box.document()->toRawText();
    // Qt's raw text marks the end of a block and a line break inside a block with two different
    // separators; both become CR LF.
    text.replace(QChar::ParagraphSeparator, kCrLf);
    text.replace(QChar::LineSeparator, kCrLf);
    return text;
}

void setBoxText(QPlainTextEdit& box, QString text) {
    // The reverse of boxText. `text` is taken by value, so the replacement works on a copy.
    box.setPlainText(text.replace(kCrLf, QStringLiteral("\n")));
}

}  // namespace

KestrixReportPage::KestrixReportPage(Services& services, QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::KestrixReportPage>()),
      m_file(services, QStringLiteral("Report"), QStringLiteral("kxr")) {
    ui->setupUi(this);
    const auto named = [](const char* part) {
        // Only the pointer is captured. The names passed are string literals, which live as long
        // as the program, so the function can be called after the constructor has ended.
        return [part] { return QStringLiteral("Kestrix Report ") + QString::fromLatin1(part); };
    };
    // The header and footer run on over as many rows as they need; the body is one row.
    EntryGuard::deviceRows(*ui->txtKestrixReportHeader, services.dialogs, named("Header"));
    EntryGuard::deviceText(*ui->txtKestrixReportBody, services.dialogs, named("Body"),
                           KestrixReportSet::Columns);
    EntryGuard::deviceRows(*ui->txtKestrixReportFooter, services.dialogs, named("Footer"));
    // These signals also come from text set by code, so a fill by Initialize or an import raises
    // `changed` just as typing does.
    for (QPlainTextEdit* box : {ui->txtKestrixReportHeader, ui->txtKestrixReportFooter})
        connect(box, &QPlainTextEdit::textChanged, this, &KestrixReportPage::changed);
    connect(ui->txtKestrixReportBody, &QLineEdit::textChanged, this, &KestrixReportPage::changed);
    connect(ui->cmdExportKestrixReport, &QPushButton::clicked, this,
            [this] { cmdExportKestrixReport_Click(); });
    connect(ui->cmdImportKestrixReport, &QPushButton::clicked, this,
            [this] { cmdImportKestrixReport_Click(); });
}

KestrixReportPage::~KestrixReportPage() = default;

void KestrixReportPage::Initialize(const Profile& profile) {
    DisplayKestrixReport(profile.KestrixReport_Get(-1));
}

bool KestrixReportPage::Save(Profile& profile) {
    // Built before the rows are cleared: when the boxes cannot be joined, the profile has not been
    // touched yet.
    const std::optional<QString> text = KestrixReportString();
    if (!text) return false;
    profile.KestrixReport_Clear();
    // The rows go in one by one in text order, onto the report just emptied.
    for (const QString& row : KestrixReportSet::rows(*text)) profile.KestrixReport_Set(row, -1);
    return true;
}

std::optional<QString> KestrixReportPage::KestrixReportString() {
    // The exception stops here: it is shown under this routine's name and becomes an empty result,
    // so Save and export only have to give up quietly.
    try {
        return KestrixReportSet::KestrixReportString({boxText(*ui->txtKestrixReportHeader),
                                                      ui->txtKestrixReportBody->text(),
                                                      boxText(*ui->txtKestrixReportFooter)});
    } catch (const VbError& e) {
        m_file.report(QStringLiteral("KestrixReportString"), e.description());
        return std::nullopt;
    }
}

void KestrixReportPage::DisplayKestrixReport(const QString& text) {
    // The whole text is split before the first box changes. The body is a single-line box and
    // needs no line end conversion.
    const KestrixReportSet::Texts texts = KestrixReportSet::DisplayKestrixReport(text);
    setBoxText(*ui->txtKestrixReportHeader, texts.header);
    ui->txtKestrixReportBody->setText(texts.body);
    setBoxText(*ui->txtKestrixReportFooter, texts.footer);
}

void KestrixReportPage::cmdExportKestrixReport_Click() {
    const QString path = m_file.askSave();
    if (path.isEmpty()) return;
    // The boxes, not the profile, which receives them only on Apply.
    const std::optional<QString> text = KestrixReportString();
    // The failure has been shown already, and the chosen file has not been written.
    if (!text) return;
    m_file.write(path, *text, QStringLiteral("cmdExportKestrixReport_Click"));
}

void KestrixReportPage::cmdImportKestrixReport_Click() {
    const QString path = m_file.askLoad();
    if (path.isEmpty()) return;
    const std::optional<QString> text =
        m_file.read(path, QStringLiteral("cmdImportKestrixReport_Click"));
    // After a failed read or an empty file the boxes keep what they hold.
    if (text && !text->isEmpty()) DisplayKestrixReport(*text);
}

}  // namespace zeq
