/*
 * Keeps one process-wide pointer to the message box in force, starting at a box that answers by
 * itself. Guards and message holders save the pointer they replace and put it back later, so
 * nested ones must end in reverse order of creation. Held messages are replayed through the
 * earlier box, while questions go to it at once. Installed boxes are not owned here and must
 * outlive their installation.
 */
#include "platform/core/message_box.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace vendrel {

namespace {

// The button Enter presses: Default when the box has it, else the first.
TModalResult defaultAnswer(const TMsgDlgButtons& Buttons, TMsgDlgBtn Default) {
    // Checked first because front() on an empty list is undefined.
    if (Buttons.empty()) {
        return TModalResult::mrOk;
    }
    const bool offered = std::find(Buttons.begin(), Buttons.end(), Default) != Buttons.end();
    return ResultOfButton(offered ? Default : Buttons.front());
}

// Without a user interface nobody answers: every box takes its default button.
class SilentMessageBox : public IMessageBox {
public:
    using IMessageBox::MessageDlg;
    TModalResult MessageDlg(const std::string&, TMsgDlgType, const TMsgDlgButtons& buttons,
                            TMsgDlgBtn Default) override {
        return defaultAnswer(buttons, Default);
    }
};

SilentMessageBox silentBox;
std::atomic<IMessageBox*> currentBox{&silentBox};

} // namespace

IMessageBox& MessageBoxService() {
    return *currentBox.load();
}

IMessageBox* SetMessageBoxService(IMessageBox* box) {
    // Null is never stored, so MessageBoxService can dereference without a check. The exchange is
    // one atomic step, so the pointer returned is exactly the one replaced.
    IMessageBox* previous = currentBox.exchange(box ? box : &silentBox);
    return previous == &silentBox ? nullptr : previous;
}

TModalResult ResultOfButton(TMsgDlgBtn b) {
    switch (b) {
    case TMsgDlgBtn::mbYes:
        return TModalResult::mrYes;
    case TMsgDlgBtn::mbNo:
        return TModalResult::mrNo;
    case TMsgDlgBtn::mbOK:
        return TModalResult::mrOk;
    case TMsgDlgBtn::mbCancel:
        return TModalResult::mrCancel;
    case TMsgDlgBtn::mbAbort:
        return TModalResult::mrAbort;
    case TMsgDlgBtn::mbRetry:
        return TModalResult::mrRetry;
    case TMsgDlgBtn::mbIgnore:
        return TModalResult::mrIgnore;
    }
    return TModalResult::mrNone;
}

THeldMessages::THeldMessages() : previous_(SetMessageBoxService(this)) {}

THeldMessages::~THeldMessages() {
    // After Release the earlier box is already back; restoring again could overwrite one installed
    // since.
    if (!released_) {
        SetMessageBoxService(previous_);
    }
}

TModalResult THeldMessages::MessageDlg(const std::string& text, TMsgDlgType type,
                                       const TMsgDlgButtons& buttons, TMsgDlgBtn Default) {
    const bool plain = buttons.empty() || (buttons.size() == 1 && buttons.front() == TMsgDlgBtn::mbOK);
    if (plain) {
        held_.push_back({text, type});
        return TModalResult::mrOk;
    }
    // A question is answered now, by the box in force before.
    const TScopedMessageBoxService asked(previous_);
    // The service is now previous_, so the call does not come back to this holder.
    return MessageBoxService().MessageDlg(text, type, buttons, Default);
}

void THeldMessages::Release() {
    if (released_) {
        return;
    }
    // Set before showing anything, so a second Release made from a box's event loop returns at
    // once.
    released_ = true;
    SetMessageBoxService(previous_);
    // held_ is emptied before the first box opens, and the loop walks the moved-out list.
    for (const Held& h : std::exchange(held_, {})) {
        MessageBoxService().MessageDlg(h.text, h.type, {TMsgDlgBtn::mbOK});
    }
}

TModalResult RecordingMessageBox::MessageDlg(const std::string& text, TMsgDlgType type,
                                             const TMsgDlgButtons& buttons, TMsgDlgBtn Default) {
    shown.push_back({text, type, buttons, Default});
    // A queued answer is returned as it is, even when the box has no such button.
    if (!answers.empty()) {
        const TModalResult r = answers.front();
        answers.erase(answers.begin());
        return r;
    }
    return defaultAnswer(buttons, Default);
}

} // namespace vendrel
