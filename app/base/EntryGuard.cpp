#include "app/base/EntryGuard.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QRegularExpression>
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
#include "common/ValueText.h"
#include "link/LinkFrame.h"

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

// The entry as typed once an edit made `before` (which showed the entry `typed`) `after`: put in
// after the end, the edit goes on what was typed; anywhere else, the entry is what the box shows.
QString typedAfter(const QString& typed, const QString& before, const QString& after,
                   const Difference& d) {
    return d.prefix == before.size() ? typed + insertedBy(after, d) : after;
}

// A document's raw text with its block and line breaks as the line feeds they are to the user.
QString withLineFeeds(QString raw) {
    return raw.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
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

// A whole number's text in part: digits after an optional sign, blanks around them.
bool wholeNumberForm(const QString& text) {
    static const QRegularExpression form(QStringLiteral(R"(^\s*[+-]?[0-9]*\s*$)"));
    return form.match(text).hasMatch();
}

// A whole number typed in part that no key typed next brings within low..high: more digits only
// move it further from 0, and a minus sign alone never reaches a range from 0 up.
bool pastRange(const QString& text, double low, double high) {
    const QString t = text.trimmed();
    if (t == u'-') return low >= 0;
    const std::optional<double> value = ValueText::tryFiniteDouble(t);
    if (!value) return t.size() > 1;  // digits beyond any double
    return (*value > high && *value > 0) || (*value < low && *value < 0);
}

// A spin box's number, or its special text, holds none of the characters that make a fraction,
// an exponent or a thousands separator. The texts the box shows itself hold none of them, as
// long as it shows no group separators.
bool spinWholeForm(const QSpinBox& box, const QString& text) {
    const QString number = numberOf(box, text);
    if (number == box.specialValueText()) return true;
    const QString notWhole = QStringLiteral(".,eE") + box.locale().groupSeparator();
    return std::none_of(number.cbegin(), number.cend(),
                        [&notWhole](QChar c) { return notWhole.contains(c); });
}

// A spin box's own validator behind a gate that sees each text first, may put it in the form
// the user meant (`entry`), and is told whether the box takes it.
class SpinGate : public QValidator {
public:
    SpinGate(const QValidator& inner, std::function<QString(const QString&)> entry,
             std::function<bool(const QString&, bool)> takes, QObject* parent)
        : QValidator(parent),
          m_inner(inner),
          m_entry(std::move(entry)),
          m_takes(std::move(takes)) {}
    State validate(QString& input, int& pos) const override {
        if (const QString meant = m_entry(input); meant != input) {
            input = meant;
            pos = int(meant.size());
        }
        const QString typed = input;
        const State state = m_inner.validate(input, pos);
        return m_takes(typed, state != Invalid) ? state : Invalid;
    }
    void fixup(QString& input) const override { m_inner.fixup(input); }

private:
    const QValidator& m_inner;
    std::function<QString(const QString&)> m_entry;
    std::function<bool(const QString&, bool)> m_takes;
};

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

// A menu or another window taking the focus for a while neither enters nor leaves the box.
bool movesInOrOut(const QEvent& event) {
    const Qt::FocusReason reason = static_cast<const QFocusEvent&>(event).reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}
bool entersBox(const QEvent& event) {
    return event.type() == QEvent::FocusIn && movesInOrOut(event);
}
bool leavesBox(const QEvent& event) {
    return event.type() == QEvent::FocusOut && movesInOrOut(event);
}

// ---- texts

// The characters a text box takes.
enum class Characters {
    Device,      // what a frame carries to the device
    DeviceRows,  // the same, one text a line
    Command,     // what a command sends as it stands
    Document,    // what a file holds
};

bool isControl(char32_t c) {
    return c < 0x20 || c == 0x7F;
}

bool takes(Characters set, char32_t c) {
    if (set == Characters::DeviceRows && c == u'\n') return true;
    if (isControl(c)) return false;
    if (set == Characters::Document) return true;
    if (Cp1252::byteOf(c) < 0) return false;
    return set == Characters::Command || LinkFrame::isSafeValue(QString::fromUcs4(&c, 1));
}

// A character as a message names it: quoted, or by what it does when it shows nothing.
QString described(char32_t c) {
    if (c == u'\t') return QStringLiteral("a tab");
    if (c == u'\n' || c == u'\r') return QStringLiteral("a line break");
    if (isControl(c))
        return QStringLiteral("the control character 0x") +
               QString::number(uint(c), 16).toUpper().rightJustified(2, u'0');
    return u'"' + QString::fromUcs4(&c, 1) + u'"';
}

// The first character of `text` the set does not take, described; empty when it takes all.
QString firstRefused(Characters set, const QString& text) {
    for (const char32_t c : text.toUcs4())
        if (!takes(set, c)) return described(c);
    return {};
}

QString refusedCharacter(Characters set, const QString& field, const QString& character) {
    switch (set) {
        case Characters::Device:
        case Characters::DeviceRows:
            return field + QStringLiteral(" takes only characters the ZEQ can hold: ") +
                   character + QStringLiteral(" is none of them, so nothing was put in.");
        case Characters::Command:
            return field + QStringLiteral(" takes only characters a command can send: ") +
                   character + QStringLiteral(" is none of them, so nothing was put in.");
        case Characters::Document:
            break;
    }
    return field + QStringLiteral(" takes no control characters: ") + character +
           QStringLiteral(" is one, so nothing was put in.");
}

// What a text box takes: the characters of the set, and at most `limit` of them (0: no limit).
struct TextRule {
    Characters set;
    qsizetype limit = 0;

    std::optional<QString> operator()(const EntryGuard::Edit& edit) const {
        if (!firstRefused(set, edit.inserted).isEmpty()) return std::nullopt;
        if (limit > 0 && edit.text.size() > limit) return std::nullopt;
        return edit.text;
    }
    QString told(const QString& field, const EntryGuard::Edit& edit) const {
        if (const QString c = firstRefused(set, edit.inserted); !c.isEmpty())
            return refusedCharacter(set, field, c);
        return field + QStringLiteral(" holds at most %1 characters: with this it would hold %2, "
                                      "so nothing was put in.")
                           .arg(limit)
                           .arg(edit.text.size());
    }
    // What a refused edit of the box `field` names is told, whatever the box kept.
    auto toldIn(EntryGuard::FieldName field) const {
        return [rule = *this, field = std::move(field)](const EntryGuard::Edit& edit,
                                                        const QString&) {
            return rule.told(field(), edit);
        };
    }
};

}  // namespace

EntryGuard::EntryGuard(QObject& box, DialogService& dialogs, FieldName field, Rule rule,
                       Told told, TakeBack refused)
    : QObject(&box),
      m_dialogs(dialogs),
      m_field(std::move(field)),
      m_rule(std::move(rule)),
      m_told(std::move(told)),
      m_refused(refused) {}

EntryGuard* EntryGuard::install(QLineEdit& box, DialogService& dialogs, FieldName field,
                                Rule rule, Told told, TakeBack refused) {
    auto* guard =
        new EntryGuard(box, dialogs, std::move(field), std::move(rule), std::move(told), refused);
    guard->watchLine(box, box);
    connect(&box, &QLineEdit::textEdited, guard,
            [guard, &box](const QString& text) { guard->lineEdited(box, text); });
    return guard;
}

void EntryGuard::install(QTextEdit& box, DialogService& dialogs, FieldName field, Rule rule,
                         Told told) {
    (new EntryGuard(box, dialogs, std::move(field), std::move(rule), std::move(told),
                    TakeBack::Edit))
        ->watchDocument(*box.document(),
                        [&box](const QTextCursor& caret) { box.setTextCursor(caret); });
}

void EntryGuard::install(QPlainTextEdit& box, DialogService& dialogs, FieldName field, Rule rule,
                         Told told) {
    (new EntryGuard(box, dialogs, std::move(field), std::move(rule), std::move(told),
                    TakeBack::Edit))
        ->watchDocument(*box.document(),
                        [&box](const QTextCursor& caret) { box.setTextCursor(caret); });
}

void EntryGuard::tell(const QString& text) const {
    m_dialogs.MsgBox(text, MessageStyle::vbOKOnly + MessageStyle::vbExclamation, QString());
}

void EntryGuard::watchLine(QLineEdit& line, QWidget& keys) {
    m_line = &line;
    m_keys = &keys;
    m_last = m_programText = line.text();
    entryBegins();
    // The text the program sets, and each edit accepted (textEdited comes first).
    connect(&line, &QLineEdit::textChanged, this, [this, &line] {
        m_last = line.text();
        if (m_inEdit) {
            // The box putting an edit in its own form ("1e9" as "1E+9") keeps it as typed.
            if (m_typedFollows) m_typedShown = m_last;
            return;
        }
        entryBegins();
        m_programText = m_last;
        m_toldProgramText = false;
    });
    keys.installEventFilter(this);
}

bool EntryGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!isUserInput(*event)) return QObject::eventFilter(watched, event);
    m_inEdit = false;
    if (entersBox(*event)) entryBegins();
    // A box that goes with its window, or is being destroyed (a plain QWidget by then), is not
    // left by the technician.
    const bool whole = qobject_cast<QLineEdit*>(watched) || qobject_cast<QSpinBox*>(watched);
    if (leavesBox(*event) && whole && m_keys->isVisible()) entryEnded(true);
    return QObject::eventFilter(watched, event);
}

void EntryGuard::entryBegins() {
    m_entryStart = m_typed = m_typedShown = m_last;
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
    const Edit edit{text, insertedBy(text, d),
                    typedAfter(m_typedShown == before ? m_typed : before, before, text, d)};
    m_typedFollows = false;
    if (edit.inserted.isEmpty()) return;
    if (const std::optional<QString> kept = m_rule(edit)) {
        m_typed = edit.entered;
        m_typedShown = text;
        m_typedFollows = true;
        if (*kept == text) return;
        const int caret = box.cursorPosition() - int(text.size() - kept->size());
        box.setText(*kept);
        box.setCursorPosition(std::clamp(caret, 0, int(kept->size())));
        return;
    }
    // A paste is typing: a number box takes back the whole entry as for a refused key.
    if (m_refused == TakeBack::Entry) {
        box.setText(m_entryStart);
        box.selectAll();  // the next key begins the entry again
    } else {
        box.setText(before);
        box.setCursorPosition(int(d.prefix));
    }
    m_typed = m_typedShown = box.text();
    tell(m_told(edit, box.text()));
    editing();  // the box's own handling of the edit goes on once the message is read
}

QString EntryGuard::spinEntry(const QString& text) const {
    // The box's special text ("None") is its own, and no number holds its letters: what is put
    // in beside it replaces it.
    const QString special = m_spin->specialValueText();
    if (special.isEmpty() || text.size() <= special.size()) return text;
    if (text.startsWith(special)) return text.mid(special.size());
    if (text.endsWith(special)) return text.chopped(special.size());
    return text;
}

bool EntryGuard::spinTakes(QLineEdit& line, const QString& text, bool boxTakes) {
    const Edit edit{text, insertedBy(text, differenceOf(m_last, text)), numberOf(*m_spin, text)};
    if (edit.inserted.isEmpty()) return true;
    const bool form = spinWholeForm(*m_spin, text);
    // The box's own refusal of a whole number, or of its start, is its range; any other
    // character it drops without a word, as a number filter does.
    const bool past = form && !boxTakes && wholeNumberForm(numberOf(*m_spin, text));
    if (form && !past) return true;
    // The line drops the edit; the take-back and its one message wait until the line is done
    // with it, and take back too what is typed meanwhile.
    if (m_takingBack) return false;
    m_takingBack = true;
    QMetaObject::invokeMethod(
        this,
        [this, &line, edit] {
            m_spin->setValue(m_entryValue);
            m_spin->selectAll();
            m_takingBack = false;
            tell(m_told(edit, line.text()));
        },
        Qt::QueuedConnection);
    return false;
}

bool EntryGuard::entryEnded(bool left) {
    if (!m_check || m_takingBack) return true;
    const QString shown = m_line->text();
    const QString why = m_check(shown);
    if (why.isEmpty()) return true;
    const QString field = m_field();
    const QString typed = m_typedShown == shown ? m_typed : shown;
    const QString entered = m_spin ? numberOf(*m_spin, typed) : typed;
    if (shown == m_programText) {
        // A cell's own text is its table's, named when the table is stored.
        if (!m_toldProgramText && !m_putBack) tell(cCrypto::ShownAsHeld(field, entered, why));
        m_toldProgramText = true;
        return true;
    }
    takeBackEntry(left);
    // A kept text the check refuses too is the program's, told now with the refusal.
    m_toldProgramText = true;
    if (m_putBack) m_putBack();
    tell(cCrypto::NotTaken(field, entered, why, m_line->text()));
    return false;
}

void EntryGuard::takeBackEntry(bool left) {
    if (m_spin)
        m_spin->setValue(m_entryValue);
    else
        m_line->setText(m_entryStart);
    const auto selectAll = [line = m_line, spin = m_spin] {
        if (spin)
            spin->selectAll();
        else
            line->selectAll();
    };
    if (!left) {
        selectAll();
        return;
    }
    // A cell's box closes as it is left; a box keeps the focus, which goes on first and comes
    // back once the leaving is over.
    if (m_putBack) return;
    QMetaObject::invokeMethod(
        m_keys,
        [keys = m_keys, selectAll] {
            keys->setFocus(Qt::OtherFocusReason);
            selectAll();
        },
        Qt::QueuedConnection);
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
    const QString inserted = withLineFeeds(insertedBy(now, d));
    const Edit edit{withLineFeeds(now), inserted, inserted};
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
            tell(m_told(edit, withLineFeeds(m_last)));
        },
        Qt::QueuedConnection);
}

// ---- the kinds of box

EntryGuard* EntryGuard::installDecimal(QLineEdit& box, DialogService& dialogs, FieldName field,
                                       Check check) {
    EntryGuard* guard = install(
        box, dialogs, field, decimalRule,
        [field](const Edit& edit, const QString& kept) {
            return cCrypto::NotOneNumber(field(), edit.entered, kept);
        },
        TakeBack::Entry);
    guard->m_check = std::move(check);
    return guard;
}

void EntryGuard::decimal(QLineEdit& box, DialogService& dialogs, FieldName field, Check check) {
    installDecimal(box, dialogs, std::move(field), std::move(check));
}

void EntryGuard::cell(QLineEdit& box, DialogService& dialogs, FieldName field,
                      std::function<void()> putBack) {
    installDecimal(box, dialogs, std::move(field), [](const QString& text) {
        return cCrypto::NumberFault(text, true);
    })->m_putBack = std::move(putBack);
}

bool EntryGuard::entryEnds(QWidget& box) {
    auto* guard = box.findChild<EntryGuard*>(QString(), Qt::FindDirectChildrenOnly);
    return !guard || guard->entryEnded(false);
}

void EntryGuard::wholeNumber(QLineEdit& box, DialogService& dialogs, FieldName field,
                             int32_t low, int32_t high) {
    install(
        box, dialogs, field,
        [low, high](const Edit& edit) -> std::optional<QString> {
            if (!wholeNumberForm(edit.text) || pastRange(edit.text, low, high)) return {};
            return edit.text;
        },
        [field, low, high](const Edit& edit, const QString& kept) {
            return wholeNumberForm(edit.text)
                       ? cCrypto::NotTaken(field(), edit.entered, cCrypto::NotBetween(low, high),
                                           kept)
                       : cCrypto::NotAWholeNumber(field(), edit.entered, kept);
        },
        TakeBack::Entry)
        ->m_check = [low, high](const QString& text) {
        return cCrypto::WholeNumberFault(text, low, high);
    };
}

void EntryGuard::wholeNumber(QSpinBox& box, DialogService& dialogs, FieldName field) {
    // The line of a spin box gets its keys from the box, past the line's own filters.
    QLineEdit& line = *box.findChild<QLineEdit*>();
    const auto fault = [&box](const QString& text) {
        const QString number = numberOf(box, text);
        return !number.isEmpty() && number == box.specialValueText()
                   ? QString()
                   : cCrypto::WholeNumberFault(number, box.minimum(), box.maximum());
    };
    auto* guard = new EntryGuard(
        box, dialogs, field, {},
        [&box, field](const Edit& edit, const QString& kept) {
            return spinWholeForm(box, edit.text)
                       ? cCrypto::NotTaken(field(), edit.entered,
                                           cCrypto::NotBetween(box.minimum(), box.maximum()), kept)
                       : cCrypto::NotAWholeNumber(field(), edit.entered, kept);
        },
        TakeBack::Entry);
    guard->m_spin = &box;
    guard->m_check = fault;
    guard->watchLine(line, box);
    connect(&line, &QLineEdit::textEdited, guard, [guard] { guard->editing(); });
    line.setValidator(new SpinGate(
        *line.validator(), [guard](const QString& text) { return guard->spinEntry(text); },
        [guard, &line](const QString& text, bool boxTakes) {
            return guard->spinTakes(line, text, boxTakes);
        },
        guard));
}

void EntryGuard::busId(QLineEdit& box, DialogService& dialogs, FieldName field) {
    install(
        box, dialogs, field,
        [](const Edit& edit) -> std::optional<QString> {
            if (edit.text.size() > 2 || !cCrypto::BusIdFault(edit.inserted).isEmpty()) return {};
            return edit.text;
        },
        [field](const Edit& edit, const QString& kept) {
            return cCrypto::NotTaken(field(), edit.entered, cCrypto::BusIdFault(edit.text), kept);
        },
        TakeBack::Edit)
        ->m_check = [](const QString& text) {
        // A profile may name no bus id (the shipped default names none).
        return text.isEmpty() ? QString() : cCrypto::BusIdFault(text);
    };
}

void EntryGuard::deviceText(QLineEdit& box, DialogService& dialogs, FieldName field,
                            qsizetype limit) {
    const TextRule rule{Characters::Device, limit};
    install(box, dialogs, field, rule, rule.toldIn(field), TakeBack::Edit);
}

void EntryGuard::deviceText(QTextEdit& box, DialogService& dialogs, FieldName field,
                            qsizetype limit) {
    const TextRule rule{Characters::Device, limit};
    install(box, dialogs, field, rule, rule.toldIn(field));
}

void EntryGuard::deviceRows(QPlainTextEdit& box, DialogService& dialogs, FieldName field) {
    const TextRule rule{Characters::DeviceRows};
    install(box, dialogs, field, rule, rule.toldIn(field));
}

void EntryGuard::commandText(QLineEdit& box, DialogService& dialogs, FieldName field) {
    const TextRule rule{Characters::Command};
    install(box, dialogs, field, rule, rule.toldIn(field), TakeBack::Edit);
}

void EntryGuard::documentText(QLineEdit& box, DialogService& dialogs, FieldName field) {
    const TextRule rule{Characters::Document};
    install(box, dialogs, field, rule, rule.toldIn(field), TakeBack::Edit);
}

QString EntryGuard::controlCharacterIn(const QString& text) {
    return firstRefused(Characters::Document, text);
}

QString EntryGuard::refusal(const QWidget& box) {
    const auto* guard = box.findChild<const EntryGuard*>(QString(), Qt::FindDirectChildrenOnly);
    if (!guard || !guard->m_check || !guard->m_line) return {};
    const QString text = guard->m_line->text();
    // What the profile shown holds is stored as it stands, as the box said when it was left.
    return text == guard->m_programText ? QString() : guard->m_check(text);
}

}  // namespace zeq
