#include "app/base/EntryGuard.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>

#include "app/base/NumberEntry.h"
#include "app/services/DialogService.h"
#include "app/services/MessageStyle.h"
#include "common/Cp1252.h"

namespace zeq {

namespace {

// Where two texts differ: the length of their common start, and of their common end within
// what is left.
struct Difference {
    qsizetype prefix = 0;
    qsizetype suffix = 0;
};

Difference differenceOf(const QString& before, const QString& after) {
    Difference d;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (d.prefix < shorter && before[d.prefix] == after[d.prefix]) ++d.prefix;
    while (d.suffix < shorter - d.prefix &&
           before[before.size() - 1 - d.suffix] == after[after.size() - 1 - d.suffix])
        ++d.suffix;
    return d;
}

QString insertedBy(const QString& after, const Difference& d) {
    return after.mid(d.prefix, after.size() - d.prefix - d.suffix);
}

// A document's raw text with its block and line breaks as the line feeds they are to the user.
QString withLineFeeds(QString raw) {
    return raw.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
}

void tell(DialogService& dialogs, const QString& text) {
    dialogs.MsgBox(text, MessageStyle::vbOKOnly + MessageStyle::vbExclamation, QString());
}

std::optional<QString> decimalRule(const EntryGuard::Edit& edit) {
    return cCrypto::DecimalText(edit.text);
}

std::optional<QString> deviceTextRule(const EntryGuard::Edit& edit) {
    if (!Cp1252::firstUnmappable(edit.inserted).isEmpty()) return std::nullopt;
    return edit.text;
}

EntryGuard::Refused deviceTextRefused(DialogService& dialogs, EntryGuard::FieldName field) {
    return [&dialogs, field = std::move(field)](const EntryGuard::Edit& edit) {
        tell(dialogs, field() + QStringLiteral(" takes only characters the ZEQ can hold: \"") +
                          Cp1252::firstUnmappable(edit.inserted) +
                          QStringLiteral("\" is none of them, so nothing was put in."));
    };
}

}  // namespace

EntryGuard::EntryGuard(QObject& box, Rule rule, Refused refused)
    : QObject(&box), m_rule(std::move(rule)), m_refused(std::move(refused)) {}

void EntryGuard::install(QLineEdit& box, Rule rule, Refused refused) {
    auto* guard = new EntryGuard(box, std::move(rule), std::move(refused));
    guard->m_last = box.text();
    // The text the program sets, and each edit accepted (textEdited comes first).
    connect(&box, &QLineEdit::textChanged, guard, [guard, &box] { guard->m_last = box.text(); });
    connect(&box, &QLineEdit::textEdited, guard,
            [guard, &box](const QString& text) { guard->lineEdited(box, text); });
}

void EntryGuard::install(QTextEdit& box, Rule rule, Refused refused) {
    (new EntryGuard(box, std::move(rule), std::move(refused)))
        ->watchDocument(*box.document(),
                        [&box](const QTextCursor& caret) { box.setTextCursor(caret); });
}

void EntryGuard::install(QPlainTextEdit& box, Rule rule, Refused refused) {
    (new EntryGuard(box, std::move(rule), std::move(refused)))
        ->watchDocument(*box.document(),
                        [&box](const QTextCursor& caret) { box.setTextCursor(caret); });
}

void EntryGuard::lineEdited(QLineEdit& box, const QString& text) {
    const QString before = m_last;
    const Difference d = differenceOf(before, text);
    const Edit edit{text, insertedBy(text, d)};
    if (edit.inserted.isEmpty()) return;
    if (const std::optional<QString> kept = m_rule(edit)) {
        if (*kept == text) return;
        const int caret = box.cursorPosition() - int(text.size() - kept->size());
        box.setText(*kept);
        box.setCursorPosition(std::clamp(caret, 0, int(kept->size())));
        return;
    }
    box.setText(before);
    box.setCursorPosition(int(d.prefix));
    m_refused(edit);
}

void EntryGuard::watchDocument(QTextDocument& document, PlaceCaret placeCaret) {
    m_last = document.toRawText();
    connect(&document, &QTextDocument::contentsChange, this,
            [this, &document, placeCaret = std::move(placeCaret)] {
                documentChanged(document, placeCaret);
            });
}

void EntryGuard::documentChanged(QTextDocument& document, const PlaceCaret& placeCaret) {
    if (m_takingBack) return;
    const QString now = document.toRawText();
    // The program's own sets (setPlainText and the like) run with undo switched off.
    if (!document.isUndoRedoEnabled()) {
        m_last = now;
        return;
    }
    const Difference d = differenceOf(m_last, now);
    const Edit edit{withLineFeeds(now), withLineFeeds(insertedBy(now, d))};
    if (edit.inserted.isEmpty() || m_rule(edit)) {
        m_last = now;
        return;
    }
    // The document is in the middle of its change: it goes back to the text last accepted once
    // the change is over, which also brings back whatever the edit replaced.
    m_takingBack = true;
    QMetaObject::invokeMethod(
        this,
        [this, &document, placeCaret, edit] {
            const QString now = document.toRawText();
            const Difference back = differenceOf(now, m_last);
            QTextCursor cursor(&document);
            cursor.setPosition(int(back.prefix));
            cursor.setPosition(int(now.size() - back.suffix), QTextCursor::KeepAnchor);
            cursor.insertText(insertedBy(m_last, back));
            placeCaret(cursor);
            m_takingBack = false;
            m_refused(edit);
        },
        Qt::QueuedConnection);
}

void EntryGuard::decimal(QLineEdit& box, DialogService& dialogs, FieldName field) {
    install(box, decimalRule, [&dialogs, field = std::move(field)](const Edit& edit) {
        tell(dialogs, cCrypto::NotOneNumber(field(), edit.text));
    });
}

void EntryGuard::deviceText(QLineEdit& box, DialogService& dialogs, FieldName field) {
    install(box, deviceTextRule, deviceTextRefused(dialogs, std::move(field)));
}

void EntryGuard::deviceText(QTextEdit& box, DialogService& dialogs, FieldName field) {
    install(box, deviceTextRule, deviceTextRefused(dialogs, std::move(field)));
}

void EntryGuard::deviceText(QPlainTextEdit& box, DialogService& dialogs, FieldName field) {
    install(box, deviceTextRule, deviceTextRefused(dialogs, std::move(field)));
}

}  // namespace zeq
