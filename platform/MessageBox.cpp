/*
 * Shows message boxes through a replaceable MessagePresenter. showMessage splits the style into an
 * icon and a button set, then hands the Message to the installed presenter, or to a static Qt
 * presenter when none is set. The Qt presenter maps the set to standard buttons and maps the
 * button pressed back to an answer code. RecordingPresenter keeps each message and answers without
 * showing anything. ScopedMessagePresenter installs a presenter and puts the previous one back
 * when it is destroyed.
 */
#include "platform/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

namespace {

class QtPresenter : public MessagePresenter {
public:
    int present(const Message& message) override {
        QMessageBox box(iconOf(message.icon), message.caption, message.text, QMessageBox::NoButton,
                        QApplication::activeWindow());
        // Buttons are added in the order of the set; the second value of each pair is the answer
        // returned when that button is chosen.
        for (const auto& [button, answer] : buttonsOf(message.buttons))
            box.addButton(button);
        const auto chosen = static_cast<QMessageBox::StandardButton>(box.exec());
        for (const auto& [button, answer] : buttonsOf(message.buttons))
            if (button == chosen)
                return answer;
        // When the result matches none of the set's buttons, the answer is No for the Yes/No set
        // and Cancel for every other set.
        return message.buttons == mb::kYesNo ? mb::kNo : mb::kCancel;
    }

private:
    static QMessageBox::Icon iconOf(int icon) {
        switch (icon) {
        case mb::kCritical:
            return QMessageBox::Critical;
        case mb::kQuestion:
            return QMessageBox::Question;
        case mb::kExclamation:
            return QMessageBox::Warning;
        case mb::kInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
        }
    }
    static std::vector<std::pair<QMessageBox::StandardButton, int>> buttonsOf(int set) {
        switch (set) {
        case mb::kOkCancel:
            return {{QMessageBox::Ok, mb::kOk}, {QMessageBox::Cancel, mb::kCancel}};
        case mb::kAbortRetryIgnore:
            return {{QMessageBox::Abort, mb::kAbort},
                    {QMessageBox::Retry, mb::kRetry},
                    {QMessageBox::Ignore, mb::kIgnore}};
        case mb::kYesNoCancel:
            return {{QMessageBox::Yes, mb::kYes},
                    {QMessageBox::No, mb::kNo},
                    {QMessageBox::Cancel, mb::kCancel}};
        case mb::kYesNo:
            return {{QMessageBox::Yes, mb::kYes}, {QMessageBox::No, mb::kNo}};
        case mb::kRetryCancel:
            return {{QMessageBox::Retry, mb::kRetry}, {QMessageBox::Cancel, mb::kCancel}};
        default:
            return {{QMessageBox::Ok, mb::kOk}};
        }
    }
};

MessagePresenter*& currentPresenter() {
    static MessagePresenter* presenter = nullptr;
    return presenter;
}

// The answer RecordingPresenter gives to anything that is not a question: the first button of the
// set, which is Ok for kOkOnly, kOkCancel and any unknown set.
int firstButtonOf(int set) {
    switch (set) {
    case mb::kAbortRetryIgnore:
        return mb::kAbort;
    case mb::kYesNoCancel:
    case mb::kYesNo:
        return mb::kYes;
    case mb::kRetryCancel:
        return mb::kRetry;
    default:
        return mb::kOk;
    }
}

} // namespace

int RecordingPresenter::present(const Message& message) {
    m_messages.push_back(message);
    // Only the Yes/No and Yes/No/Cancel sets count as questions and get the preset answer.
    const bool question = message.buttons == mb::kYesNo || message.buttons == mb::kYesNoCancel;
    return question ? m_answer : firstButtonOf(message.buttons);
}

void setMessagePresenter(MessagePresenter* presenter) {
    currentPresenter() = presenter;
}

ScopedMessagePresenter::ScopedMessagePresenter(MessagePresenter& presenter)
    : m_previous(currentPresenter()) {
    currentPresenter() = &presenter;
}

ScopedMessagePresenter::~ScopedMessagePresenter() {
    currentPresenter() = m_previous;
}

int showMessage(const QString& text, int style, const QString& caption) {
    // The icon sits in bits 0x70 and the button set in bits 0x0F. E.g. style 36 (kYesNo plus
    // kQuestion) gives icon 32 and buttons 4.
    Message message{text, caption, style & 0x70, style & 0x0F};
    if (MessagePresenter* presenter = currentPresenter())
        return presenter->present(message);
    static QtPresenter qtPresenter;
    return qtPresenter.present(message);
}

} // namespace platform
