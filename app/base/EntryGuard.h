#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTextCursor;
class QTextDocument;
class QTextEdit;

namespace zeq {

class DialogService;

// Holds a box to a rule on what the user puts into it. Every edit the user makes (a key, a paste,
// a drop, an undo) is judged once made; an edit the rule refuses is taken back and the refusal is
// told, with what the box kept. An edit that only takes characters out puts nothing in and always
// stands; text the program sets is not judged. The guard is the box's child, and is installed
// after the box's own key filters, so that it sees each key first.
//
// A number box takes back the whole entry when a typed key is refused: a number typed in part is
// a value nobody meant ("1.234" of "1.234,5"). The entry began when the box was entered, or when
// the program last set its text; a refused paste or drop takes back only itself.
class EntryGuard : public QObject {
    Q_OBJECT
public:
    struct Edit {
        QString text;      // the box's whole text after the edit
        QString inserted;  // what the edit put in
    };
    // The text the box keeps (a line box shows that form), or nothing when the edit is refused.
    using Rule = std::function<std::optional<QString>(const Edit& edit)>;
    // `kept` is the box's text once the edit was taken back.
    using Refused = std::function<void(const Edit& edit, const QString& kept)>;
    // The field a message names.
    using FieldName = std::function<QString()>;

    // A box that holds one decimal number: cCrypto::DecimalText's rule, so "," is the decimal
    // point, shown as "."; anything that cannot become one number is refused by a message
    // naming the field and what it keeps.
    static void decimal(QLineEdit& box, DialogService& dialogs, FieldName field);
    // A spin box of whole numbers: a decimal point ("." or ","), an exponent or a thousands
    // separator put in is refused by a message naming the field and what it keeps, where the
    // spin box itself would take "1.000" as 1000 or "1,5" as 15 without a word. Its own checks
    // (digits, range) go on as before.
    static void wholeNumber(QSpinBox& box, DialogService& dialogs, FieldName field);
    // A text the device is sent: only characters of code page 1252, which the device holds, go
    // in; another is refused by a message naming the field and the character.
    static void deviceText(QLineEdit& box, DialogService& dialogs, FieldName field);
    static void deviceText(QTextEdit& box, DialogService& dialogs, FieldName field);
    static void deviceText(QPlainTextEdit& box, DialogService& dialogs, FieldName field);

protected:
    // Notes where an entry begins and whether the edit under way is a typed key.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a refused typed key takes back.
    enum class TakeBack { Edit, Entry };

    EntryGuard(QObject& box, Rule rule, Refused refused, TakeBack typedKey);
    static void install(QLineEdit& box, Rule rule, Refused refused, TakeBack typedKey);
    // A multi-line box takes an edit whole or not at all; it keeps no other form of it.
    static void install(QTextEdit& box, Rule rule, Refused refused);
    static void install(QPlainTextEdit& box, Rule rule, Refused refused);

    // Follows a line's texts and the input events of `keys`, the widget the user types into.
    void watchLine(QLineEdit& line, QObject& keys);
    // A user's edit is being handled: the texts set until the next input reaches the box, or the
    // program next waits for events, are forms of it (a reformatting) and begin no entry.
    void editing();
    // The box's text (and a spin box's value) is where an entry begins.
    void entryBegins();
    void lineEdited(QLineEdit& box, const QString& text);
    // Judges what a spin box's line is about to take; a refusal is carried out once the line is
    // done with the edit.
    bool spinTakes(QLineEdit& line, const QString& text);
    using PlaceCaret = std::function<void(const QTextCursor& caret)>;
    // A multi-line box's document: judged when it changes, taken back once the change is over.
    void watchDocument(QTextDocument& document, PlaceCaret placeCaret);
    void documentChanged(QTextDocument& document, const PlaceCaret& placeCaret);

    Rule m_rule;
    Refused m_refused;
    TakeBack m_typedKey;
    QString m_last;              // the text last accepted or set by the program
    QString m_entryStart;        // the text the box held when the entry began
    QSpinBox* m_spin = nullptr;  // a spin box's value, its text aside, is what it goes back to
    int m_entryValue = 0;
    bool m_keyTyped = false;  // the input being handled is a typed character
    bool m_inEdit = false;    // a user's edit is being handled
    bool m_takingBack = false;
};

}  // namespace zeq
