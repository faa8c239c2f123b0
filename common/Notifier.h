#pragma once

#include <QString>
#include <QStringList>
#include <exception>

namespace zeq {

// Where the libraries' message boxes go. The program installs one that shows a window; tests
// install a RecordingNotifier; command-line tools a ConsoleNotifier.
class Notifier {
public:
    virtual ~Notifier() = default;
    virtual void showMessage(const QString& text) = 0;

    // The installed notifier; a ConsoleNotifier until one is installed.
    static Notifier& instance();
    // Installs `notifier` (not owned; nullptr restores the default) and returns the previous one.
    static Notifier* install(Notifier* notifier);

    static void show(const QString& text) { instance().showMessage(text); }
    // "Error in " + where + CR LF + description: the report of a routine that traps its errors.
    static void reportError(const QString& where, const QString& description);
    static void reportError(const QString& where, const std::exception& e);
};

// Writes every message to standard error.
class ConsoleNotifier : public Notifier {
public:
    void showMessage(const QString& text) override;
};

// Keeps every message, in order; installs itself for its lifetime.
class RecordingNotifier : public Notifier {
public:
    RecordingNotifier();
    ~RecordingNotifier() override;
    RecordingNotifier(const RecordingNotifier&) = delete;
    RecordingNotifier& operator=(const RecordingNotifier&) = delete;

    void showMessage(const QString& text) override { m_messages.append(text); }
    const QStringList& messages() const { return m_messages; }
    void clear() { m_messages.clear(); }

private:
    QStringList m_messages;
    Notifier* m_previous;
};

}  // namespace zeq
