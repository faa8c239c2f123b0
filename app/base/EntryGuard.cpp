#include "app/base/EntryGuard.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QValidator>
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

// What a spin box's text says of its number, its prefix and suffix aside.
QString numberOf(const QSpinBox& box, QString text) {
    if (text.startsWith(box.prefix())) text.remove(0, box.prefix().size());
    if (text.endsWith(box.suffix())) text.chop(box.suffix().size());
    return text;
}

// A spin box's number, or its special text, holds none of the characters that make a fraction,
// an exponent or a thousands separator. The texts the box shows itself hold none of them, as
// long as it shows no group separators.
EntryGuard::Rule wholeNumberRule(const QSpinBox& box) {
    return [&box](const EntryGuard::Edit& edit) -> std::optional<QString> {
        const QString number = numberOf(box, edit.text);
        if (number == box.specialValueText()) return edit.text;
        const QString notWhole = QStringLiteral(".,eE") + box.locale().groupSeparator();
        if (std::any_of(number.cbegin(), number.cend(),
                        [&notWhole](QChar c) { return notWhole.contains(c); }))
            return std::nullopt;
        return edit.text;
    };
}

// A spin box's own validator behind a gate that sees each text first.
class SpinGate : public QValidator {
public:
    SpinGate(const QValidator& inner, std::function<bool(const QString&)> takes, QObject* parent)
        : QValidator(parent), m_inner(inner), m_takes(std::move(takes)) {}
    State validate(QString& input, int& pos) const override {
        return m_takes(input) ? m_inner.validate(input, pos) : Invalid;
    }
    void fixup(QString& input) const override { m_inner.fixup(input); }

private:
    const QValidator& m_inner;
    std::function<bool(const QString&)> m_takes;
};

// A character typed as itself, not a shortcut such as Ctrl+V (AltGr may come as Ctrl+Alt).
bool isTypedCharacter(const QKeyEvent& key) {
    const Qt::KeyboardModifiers mods = key.modifiers();
    const bool shortcut =
        (mods & (Qt::ControlModifier | Qt::MetaModifier)) && !(mods & Qt::AltModifier);
    return !shortcut && !key.text().isEmpty() && key.text().at(0).isPrint();
}

// The events by which the user acts on a box; the handling of an edit lasts until the next.
bool isUserInput(const QEvent& event) {
    switch (event.type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Drop:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            return true;
        default:
            return false;
    }
}

// Entering the box begins an entry; a menu or another window having had the focus does not.
bool entersBox(const QEvent& event) {
    if (event.type() != QEvent::FocusIn) return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent&>(event).reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

std::optional<QString> deviceTextRule(const EntryGuard::Edit& edit) {
    if (!Cp1252::firstUnmappable(edit.inserted).isEmpty()) return std::nullopt;
    return edit.text;
}

EntryGuard::Refused deviceTextRefused(DialogService& dialogs, EntryGuard::FieldName field) {
    return [&dialogs, field = std::move(field)](const EntryGuard::Edit& edit, const QString&) {
        tell(dialogs, field() + QStringLiteral(" takes only characters the ZEQ can hold: \"") +
                          Cp1252::firstUnmappable(edit.inserted) +
                          QStringLiteral("\" is none of them, so nothing was put in."));
    };
}

}  // namespace

EntryGuard::EntryGuard(QObject& box, Rule rule, Refused refused, TakeBack typedKey)
    : QObject(&box), m_rule(std::move(rule)), m_refused(std::move(refused)), m_typedKey(typedKey) {}

void EntryGuard::install(QLineEdit& box, Rule rule, Refused refused, TakeBack typedKey) {
    auto* guard = new EntryGuard(box, std::move(rule), std::move(refused), typedKey);
    guard->watchLine(box, box);
    connect(&box, &QLineEdit::textEdited, guard,
            [guard, &box](const QString& text) { guard->lineEdited(box, text); });
}

void EntryGuard::install(QTextEdit& box, Rule rule, Refused refused) {
    (new EntryGuard(box, std::move(rule), std::move(refused), TakeBack::Edit))
        ->watchDocument(*box.document(),
                        [&box](const QTextCursor& caret) { box.setTextCursor(caret); });
}

void EntryGuard::install(QPlainTextEdit& box, Rule rule, Refused refused) {
    (new EntryGuard(box, std::move(rule), std::move(refused), TakeBack::Edit))
        ->watchDocument(*box.document(),
                        [&box](const QTextCursor& caret) { box.setTextCursor(caret); });
}

void EntryGuard::watchLine(QLineEdit& line, QObject& keys) {
    m_last = line.text();
    entryBegins();
    // The text the program sets, and each edit accepted (textEdited comes first).
    connect(&line, &QLineEdit::textChanged, this, [this, &line] {
        m_last = line.text();
        if (!m_inEdit) entryBegins();
    });
    keys.installEventFilter(this);
}

bool EntryGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!isUserInput(*event)) return QObject::eventFilter(watched, event);
    m_inEdit = false;
    if (event->type() == QEvent::KeyPress)
        m_keyTyped = isTypedCharacter(*static_cast<QKeyEvent*>(event));
    else
        m_keyTyped = event->type() == QEvent::InputMethod &&
                     !static_cast<QInputMethodEvent*>(event)->commitString().isEmpty();
    if (entersBox(*event)) entryBegins();
    return QObject::eventFilter(watched, event);
}

void EntryGuard::entryBegins() {
    m_entryStart = m_last;
    if (m_spin) m_entryValue = m_spin->value();
}

void EntryGuard::editing() {
    m_inEdit = true;
    QMetaObject::invokeMethod(
        this, [this] { m_inEdit = false; }, Qt::QueuedConnection);
}

void EntryGuard::lineEdited(QLineEdit& box, const QString& text) {
    editing();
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
    if (m_typedKey == TakeBack::Entry && m_keyTyped) {
        box.setText(m_entryStart);
        box.selectAll();  // the next key begins the entry again
    } else {
        box.setText(before);
        box.setCursorPosition(int(d.prefix));
    }
    m_refused(edit, box.text());
    editing();  // the box's own handling of the edit goes on once the message is read
}

bool EntryGuard::spinTakes(QLineEdit& line, const QString& text) {
    const Edit edit{text, insertedBy(text, differenceOf(m_last, text))};
    if (edit.inserted.isEmpty() || m_rule(edit)) return true;
    // The line drops the edit; the take-back and its one message wait until the line is done
    // with it, and take back too what is typed meanwhile.
    if (m_takingBack) return false;
    m_takingBack = true;
    const bool wholeEntry = m_keyTyped;
    QMetaObject::invokeMethod(
        this,
        [this, &line, edit, wholeEntry] {
            if (wholeEntry) {
                m_spin->setValue(m_entryValue);
                m_spin->selectAll();
            }
            m_takingBack = false;
            m_refused(edit, line.text());
        },
        Qt::QueuedConnection);
    return false;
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
            m_refused(edit, withLineFeeds(m_last));
        },
        Qt::QueuedConnection);
}

void EntryGuard::decimal(QLineEdit& box, DialogService& dialogs, FieldName field) {
    install(
        box, decimalRule,
        [&dialogs, field = std::move(field)](const Edit& edit, const QString& kept) {
            tell(dialogs, cCrypto::NotOneNumber(field(), edit.text, kept));
        },
        TakeBack::Entry);
}

void EntryGuard::wholeNumber(QSpinBox& box, DialogService& dialogs, FieldName field) {
    // The line of a spin box gets its keys from the box, past the line's own filters.
    QLineEdit& line = *box.findChild<QLineEdit*>();
    auto* guard = new EntryGuard(
        box, wholeNumberRule(box),
        [&dialogs, &box, field = std::move(field)](const Edit& edit, const QString& kept) {
            tell(dialogs, cCrypto::NotAWholeNumber(field(), numberOf(box, edit.text), kept));
        },
        TakeBack::Entry);
    guard->m_spin = &box;
    guard->watchLine(line, box);
    connect(&line, &QLineEdit::textEdited, guard, [guard] { guard->editing(); });
    line.setValidator(new SpinGate(
        *line.validator(),
        [guard, &line](const QString& text) { return guard->spinTakes(line, text); }, guard));
}

void EntryGuard::deviceText(QLineEdit& box, DialogService& dialogs, FieldName field) {
    install(box, deviceTextRule, deviceTextRefused(dialogs, std::move(field)), TakeBack::Edit);
}

void EntryGuard::deviceText(QTextEdit& box, DialogService& dialogs, FieldName field) {
    install(box, deviceTextRule, deviceTextRefused(dialogs, std::move(field)));
}

void EntryGuard::deviceText(QPlainTextEdit& box, DialogService& dialogs, FieldName field) {
    install(box, deviceTextRule, deviceTextRefused(dialogs, std::move(field)));
}

}  // namespace zeq
