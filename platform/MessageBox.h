#pragma once

#include <QString>

#include <vector>

// The program's message boxes. Every message goes through one presenter: on a desktop the
// Qt message box; in tests and headless runs a recorder that keeps each message with its
// caption, icon and buttons and answers questions with a preset button.
namespace platform {

namespace mb {
// Button sets.
inline constexpr int kOkOnly = 0;
inline constexpr int kOkCancel = 1;
inline constexpr int kAbortRetryIgnore = 2;
inline constexpr int kYesNoCancel = 3;
inline constexpr int kYesNo = 4;
inline constexpr int kRetryCancel = 5;
// Icons.
inline constexpr int kCritical = 16;
inline constexpr int kQuestion = 32;
inline constexpr int kExclamation = 48;
inline constexpr int kInformation = 64;
// Answers.
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kAbort = 3;
inline constexpr int kRetry = 4;
inline constexpr int kIgnore = 5;
inline constexpr int kYes = 6;
inline constexpr int kNo = 7;
} // namespace mb

struct Message {
    QString text;
    QString caption;
    int icon = 0;    // one of the mb icons, 0 for none
    int buttons = 0; // one of the mb button sets

    bool operator==(const Message&) const = default;
};

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Shows the message and returns the button pressed (mb::kOk, mb::kYes, ...).
    virtual int present(const Message& message) = 0;
};

// Records every message; answers a question with `answer`, anything else with the first
// button of its set.
class RecordingPresenter : public MessagePresenter {
public:
    explicit RecordingPresenter(int answer = mb::kNo) : m_answer(answer) {}
    int present(const Message& message) override;

    const std::vector<Message>& messages() const { return m_messages; }
    void clear() { m_messages.clear(); }
    void setAnswer(int answer) { m_answer = answer; }

private:
    std::vector<Message> m_messages;
    int m_answer;
};

// Routes messages to `presenter` (not owned); nullptr restores the Qt message box.
void setMessagePresenter(MessagePresenter* presenter);

// Installs a presenter for the lifetime of the object and restores the previous one.
class ScopedMessagePresenter {
public:
    explicit ScopedMessagePresenter(MessagePresenter& presenter);
    ~ScopedMessagePresenter();
    ScopedMessagePresenter(const ScopedMessagePresenter&) = delete;
    ScopedMessagePresenter& operator=(const ScopedMessagePresenter&) = delete;

private:
    MessagePresenter* m_previous;
};

// Shows a message box: `style` is a button set plus an icon.
int showMessage(const QString& text, int style, const QString& caption);

} // namespace platform
