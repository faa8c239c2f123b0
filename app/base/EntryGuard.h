#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QTextCursor;
class QTextDocument;
class QTextEdit;

namespace zeq {

class DialogService;

// Holds a box to a rule on what the user puts into it. Every edit the user makes (a key, a paste,
// a drop, an undo) is judged once made; an edit the rule refuses is taken back, the box keeps the
// text it had, and the refusal is told. An edit that only takes characters out puts nothing in
// and always stands; text the program sets is not judged. The guard is the box's child.
class EntryGuard : public QObject {
    Q_OBJECT
public:
    struct Edit {
        QString text;      // the box's whole text after the edit
        QString inserted;  // what the edit put in
    };
    // The text the box keeps (a line box shows that form), or nothing when the edit is refused.
    using Rule = std::function<std::optional<QString>(const Edit& edit)>;
    using Refused = std::function<void(const Edit& edit)>;
    // The field a message names.
    using FieldName = std::function<QString()>;

    static void install(QLineEdit& box, Rule rule, Refused refused);
    // A multi-line box takes an edit whole or not at all; it keeps no other form of it.
    static void install(QTextEdit& box, Rule rule, Refused refused);
    static void install(QPlainTextEdit& box, Rule rule, Refused refused);

    // A box that holds one decimal number: cCrypto::DecimalText's rule, so "," is the decimal
    // point, shown as "."; anything that cannot become one number is refused by a message
    // naming the field.
    static void decimal(QLineEdit& box, DialogService& dialogs, FieldName field);
    // A text the device is sent: only characters of code page 1252, which the device holds, go
    // in; another is refused by a message naming the field and the character.
    static void deviceText(QLineEdit& box, DialogService& dialogs, FieldName field);
    static void deviceText(QTextEdit& box, DialogService& dialogs, FieldName field);
    static void deviceText(QPlainTextEdit& box, DialogService& dialogs, FieldName field);

private:
    EntryGuard(QObject& box, Rule rule, Refused refused);
    void lineEdited(QLineEdit& box, const QString& text);
    using PlaceCaret = std::function<void(const QTextCursor& caret)>;
    // A multi-line box's document: judged when it changes, taken back once the change is over.
    void watchDocument(QTextDocument& document, PlaceCaret placeCaret);
    void documentChanged(QTextDocument& document, const PlaceCaret& placeCaret);

    Rule m_rule;
    Refused m_refused;
    QString m_last;  // the text last accepted or set by the program
    bool m_takingBack = false;
};

}  // namespace zeq
