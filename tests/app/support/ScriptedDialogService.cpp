/*
 * Routes the four dialog calls into two helpers, ask for message boxes and askText for input and
 * password boxes, each with its own queue of scripted answers. Both helpers record the question
 * before they answer it, so unscripted questions are on record too.
 */
#include "tests/app/support/ScriptedDialogService.h"

#include "app/services/MessageStyle.h"

namespace zeq {

int32_t ScriptedDialogService::MsgBox(const QString& prompt, int32_t style, const QString& title) {
    return ask(Kind::MsgBox, prompt, style, title);
}

int32_t ScriptedDialogService::ShowMessage(const QString& prompt, int32_t style,
                                           const QString& caption) {
    return ask(Kind::ShowMessage, prompt, style, caption);
}

std::optional<QString> ScriptedDialogService::InputBox(const QString& prompt, const QString& title,
                                                       const QString& defaultText) {
    return askText(Kind::InputBox, prompt, title, defaultText);
}

QString ScriptedDialogService::ConfirmPassword() {
    // The return type has no cancelled state, so a cancelled box gives an empty text, as an
    // unscripted one does.
    return askText(Kind::ConfirmPassword, QString(), QString(), QString()).value_or(QString());
}

QStringList ScriptedDialogService::prompts() const {
    QStringList prompts;
    for (const Question& question : m_questions) prompts << question.prompt;
    return prompts;
}

void ScriptedDialogService::clear() {
    m_answers.clear();
    m_texts.clear();
    m_questions.clear();
}

int32_t ScriptedDialogService::ask(Kind kind, const QString& prompt, int32_t style,
                                   const QString& title) {
    // Noted once, since it goes into the record and also guards the dequeue, which needs a
    // non-empty queue.
    const bool scripted = !m_answers.isEmpty();
    m_questions.append({kind, prompt, title, style, QString(), scripted});
    return scripted ? m_answers.dequeue() : MessageStyle::DefaultAnswer(style);
}

std::optional<QString> ScriptedDialogService::askText(Kind kind, const QString& prompt,
                                                      const QString& title,
                                                      const QString& defaultText) {
    const bool scripted = !m_texts.isEmpty();
    m_questions.append({kind, prompt, title, 0, defaultText, scripted});
    // A queued nullopt is returned as it is and means cancelled; only an empty queue gives the
    // default text.
    return scripted ? m_texts.dequeue() : defaultText;
}

}  // namespace zeq
