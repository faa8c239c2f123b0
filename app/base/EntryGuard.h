#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTextCursor;
class QTextDocument;
class QTextEdit;
class QWidget;

namespace zeq {

class DialogService;

// Holds a box to the one rule of every entry: what it shows when it is left is what will be
// stored and written, or the entry is refused with a message naming the field, what was typed
// and what the box keeps.
//
// Every edit the user makes (a key, a paste, a drop, an undo) is judged once made; an edit the
// box's rule refuses is taken back and told, quoting the entry as it was typed or pasted ("1e9",
// not the "1E+9" the box shows). An edit that only takes characters out puts nothing in and
// always stands; text the program sets is not judged. A paste is typing: a number box takes back
// the whole entry when a key or a paste is refused, for a number typed in part is a value nobody
// meant ("1.234" of "1.234,5"), and a box left empty by a refused paste would be no value at all.
// The entry began when the box was entered, or when the program last set its text.
//
// A box with a check judges its whole text when it is left (Tab, a click elsewhere): an entry
// the check refuses ("-", "1e999", 70000 where 999 is the most) is taken back whole, told, and
// the box keeps the focus with its text selected; a store of the box before it is left refuses
// the entry with the same check (refusal()). A text the program put in (a profile's value) that
// the check refuses is told once when the box is left, which then lets the technician go on: it
// is what the file or the device holds, and it is stored as it stands until it is changed.
//
// The guard is the box's child, and is installed after the box's own key and focus filters, so
// that it sees each key and each leaving first.
class EntryGuard : public QObject {
    Q_OBJECT
public:
    struct Edit {
        QString text;      // the box's whole text after the edit
        QString inserted;  // what the edit put in
        QString entered;   // the entry as typed or pasted, as a message quotes it
    };
    // The field a message names.
    using FieldName = std::function<QString()>;
    // Why a box's whole text cannot be stored as it stands, said after the text ("is not between
    // 0 and 999", cCrypto's faults); empty when it can.
    using Check = std::function<QString(const QString& text)>;

    // A box that holds one decimal number: cCrypto::DecimalText's rule, so "," is the decimal
    // point, shown as "."; anything that cannot become one number is refused by a message
    // naming the field and what it keeps. `check`, when given, judges the box when it is left.
    static void decimal(QLineEdit& box, DialogService& dialogs, FieldName field, Check check = {});
    // The box laid over a table cell: a decimal box whose entry ends where it is left, and also
    // at entryEnds(). What the cell cannot store ("-", "1e999") is refused there, naming the
    // cell; `putBack` then puts the box's text, the entry taken back, into the cell. Left, the
    // box lets the focus go, as a cell's box closes; its table is judged whole when stored.
    static void cell(QLineEdit& box, DialogService& dialogs, FieldName field,
                     std::function<void()> putBack);
    // The entry of `box` ends without the box being left (Enter or a move in a table cell): its
    // check judges it as a leaving does. False when it refused the entry, which it took back
    // and told; the box keeps the focus with its text selected.
    static bool entryEnds(QWidget& box);
    // A box of whole numbers from `low` to `high`: digits and a sign only; a decimal point, an
    // exponent or a separator is refused, and so are digits that put the number past the range.
    // Left, it must hold a whole number within the range.
    static void wholeNumber(QLineEdit& box, DialogService& dialogs, FieldName field, int32_t low,
                            int32_t high);
    // A spin box of whole numbers: a decimal point ("." or ","), an exponent or a thousands
    // separator put in is refused by a message naming the field and what it keeps, where the
    // spin box itself would take "1.000" as 1000 or "1,5" as 15 without a word; so are digits
    // past its range, and a number below it when the box is left, where the spin box would drop
    // the key or put its own value in silently. What is put in beside the box's special text
    // ("None") replaces it.
    static void wholeNumber(QSpinBox& box, DialogService& dialogs, FieldName field);
    // A bus id: one or two hexadecimal digits, typed or pasted, and left so, or none.
    static void busId(QLineEdit& box, DialogService& dialogs, FieldName field);

    // A text the device is sent: only characters of code page 1252 that a frame can carry (no
    // control character, "{", "}" or "$") go in; another is refused by a message naming the
    // field and the character. With a `limit`, an edit that makes the text longer is refused
    // with the limit named.
    static void deviceText(QLineEdit& box, DialogService& dialogs, FieldName field,
                           qsizetype limit = 0);
    static void deviceText(QTextEdit& box, DialogService& dialogs, FieldName field,
                           qsizetype limit);
    // Device texts one a line: a line break separates them, any other character as above.
    static void deviceRows(QPlainTextEdit& box, DialogService& dialogs, FieldName field);
    // A text a command sends as it stands: code page 1252 without control characters.
    static void commandText(QLineEdit& box, DialogService& dialogs, FieldName field);
    // A text only files hold: any character but a control character, which no document holds.
    static void documentText(QLineEdit& box, DialogService& dialogs, FieldName field);

    // The first character of a text entered elsewhere (an input box's answer) that no document
    // holds, as a message names it ("a tab"); empty when it holds none.
    static QString controlCharacterIn(const QString& text);
    // The check of `box` on the entry it shows: why it cannot be stored; empty when it can, when
    // it shows the program's own text, or when the box has no check.
    static QString refusal(const QWidget& box);

protected:
    // Notes where an entry begins and whether the edit under way is a typed key; judges the
    // box when it is left.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The text the box keeps (a line box shows that form), or nothing when the edit is refused.
    using Rule = std::function<std::optional<QString>(const Edit& edit)>;
    // What a refused edit is told; `kept` is the box's text once the edit was taken back.
    using Told = std::function<QString(const Edit& edit, const QString& kept)>;
    // What a refused edit takes back.
    enum class TakeBack { Edit, Entry };

    EntryGuard(QObject& box, DialogService& dialogs, FieldName field, Rule rule, Told told,
               TakeBack refused);
    static EntryGuard* install(QLineEdit& box, DialogService& dialogs, FieldName field, Rule rule,
                               Told told, TakeBack refused);
    static EntryGuard* installDecimal(QLineEdit& box, DialogService& dialogs, FieldName field,
                                      Check check);
    // A multi-line box takes an edit whole or not at all; it keeps no other form of it.
    static void install(QTextEdit& box, DialogService& dialogs, FieldName field, Rule rule,
                        Told told);
    static void install(QPlainTextEdit& box, DialogService& dialogs, FieldName field, Rule rule,
                        Told told);
    void tell(const QString& text) const;

    // Follows a line's texts and the input events of `keys`, the widget the user types into.
    void watchLine(QLineEdit& line, QWidget& keys);
    // A user's edit is being handled: the texts set until the next input reaches the box, or the
    // program next waits for events, are forms of it (a reformatting) and begin no entry.
    void editing();
    // The box's text (and a spin box's value) is where an entry begins.
    void entryBegins();
    void lineEdited(QLineEdit& box, const QString& text);
    // What a spin box's line is about to take, as the user meant it: what was put in beside
    // the box's special text alone.
    QString spinEntry(const QString& text) const;
    // Judges what a spin box's line is about to take, its own validator having said whether
    // the number is one it can hold; a refusal is carried out once the line is done with it.
    bool spinTakes(QLineEdit& line, const QString& text, bool boxTakes);
    // The entry ends, the box `left` or not: its check judges what it shows. False when it
    // refused the entry and took it back.
    bool entryEnded(bool left);
    // The entry taken back whole, the box's text selected so that the next key begins it anew;
    // a box `left` takes the focus back, unless it is a table cell's.
    void takeBackEntry(bool left);
    using PlaceCaret = std::function<void(const QTextCursor& caret)>;
    // A multi-line box's document: judged when it changes, taken back once the change is over.
    void watchDocument(QTextDocument& document, PlaceCaret placeCaret);
    void documentChanged(QTextDocument& document, const PlaceCaret& placeCaret);

    DialogService& m_dialogs;
    FieldName m_field;
    Rule m_rule;
    Told m_told;
    TakeBack m_refused;
    Check m_check;
    QLineEdit* m_line = nullptr;  // a line box's text, a spin box's line included
    QWidget* m_keys = nullptr;    // the widget that has the focus: the line or its spin box
    QString m_last;               // the text last accepted or set by the program
    QString m_entryStart;         // the text the box held when the entry began
    QString m_typed;              // the entry as typed, which the box shows as m_typedShown
    QString m_typedShown;
    bool m_typedFollows = false;  // the box's own forms of the edit under way show m_typed
    QString m_programText;        // the text the program last set
    QSpinBox* m_spin = nullptr;   // a spin box's value, its text aside, is what it goes back to
    int m_entryValue = 0;
    bool m_inEdit = false;        // a user's edit is being handled
    bool m_takingBack = false;
    bool m_toldProgramText = false;  // the program's text was told once already
    std::function<void()> m_putBack;  // a table cell's box: puts its text into its cell
};

}  // namespace zeq
