#pragma once

#include <QList>
#include <QQueue>

#include "app/services/DialogService.h"

namespace zeq {

// Answers every message and input box from a script and records what was asked, in order.
// Unscripted questions get what Enter gives: the default button's answer, the default text.
class ScriptedDialogService : public DialogService {
public:
    enum class Kind { MsgBox, ShowMessage, InputBox, ConfirmPassword };

    struct Question {
        Kind kind;
        QString prompt;
        QString title;  // the caption asked for, empty when none was given
        int32_t style = 0;
        QString defaultText;
        bool scripted = false;  // answered from the script
    };

    // The next message box (MsgBox or ShowMessage) answers `answer`.
    void answer(int32_t answer) { m_answers.enqueue(answer); }
    // The next input or password box answers `text` with OK.
    void answerText(const QString& text) { m_texts.enqueue(text); }
    // The next input or password box is cancelled (a password box then gives an empty text).
    void cancelText() { m_texts.enqueue(std::nullopt); }

    int32_t MsgBox(const QString& prompt, int32_t style, const QString& title) override;
    int32_t ShowMessage(const QString& prompt, int32_t style, const QString& caption) override;
    std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    QString ConfirmPassword() override;

    const QList<Question>& questions() const { return m_questions; }
    // The prompts asked, in order.
    QStringList prompts() const;
    // Answers and texts scripted but not yet asked for.
    qsizetype pending() const { return m_answers.size() + m_texts.size(); }
    void clear();

private:
    int32_t ask(Kind kind, const QString& prompt, int32_t style, const QString& title);
    std::optional<QString> askText(Kind kind, const QString& prompt, const QString& title,
                                   const QString& defaultText);

    QQueue<int32_t> m_answers;
    QQueue<std::optional<QString>> m_texts;
    QList<Question> m_questions;
};

}  // namespace zeq
