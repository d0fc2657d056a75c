#pragma once
// The message box of the window tests: the program's own modal box, shown over the main window. It
// takes the activation and the focus, runs its own event loop (the windows under it repaint, timers
// and focus changes run) and is answered once it is shown, as a user answers it: a click on the
// queued answer's button, or Enter for the default one. Every box is recorded with its text.

#include <QPointer>
#include <QWidget>

#include <functional>

#include "platform/core/message_box.h"

class QMessageBox;

namespace vendrel::testing {

class ShownMessageBox : public RecordingMessageBox {
public:
    // Parent: the window the boxes are modal to when they show (the main window; may give null).
    explicit ShownMessageBox(std::function<QWidget*()> Parent) : parent_(std::move(Parent)) {}

    using IMessageBox::MessageDlg;
    TModalResult MessageDlg(const std::string& text, TMsgDlgType type, const TMsgDlgButtons& buttons,
                            TMsgDlgBtn Default) override;

    // Runs while each box is shown, active and focused, before it is answered (null: nothing).
    std::function<void(QMessageBox&)> whileShown;

private:
    std::function<QWidget*()> parent_;
};

} // namespace vendrel::testing
