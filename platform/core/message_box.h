#pragma once
// Modal message boxes, reached through an interface so the core can ask the user and tests can
// answer and record the exact texts.

#include <cstdint>
#include <string>
#include <vector>

namespace vendrel {

enum class TMsgDlgType : uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum class TMsgDlgBtn : uint8_t { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore };

using TMsgDlgButtons = std::vector<TMsgDlgBtn>;

// Result of a box: the button pressed.
enum class TModalResult : uint8_t { mrNone, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrYes, mrNo };

class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    // A box with the buttons, Default the one that Enter presses (the first when it is not among them).
    virtual TModalResult MessageDlg(const std::string& text, TMsgDlgType type, const TMsgDlgButtons& buttons,
                                    TMsgDlgBtn Default) = 0;
    // The first button is the default.
    TModalResult MessageDlg(const std::string& text, TMsgDlgType type, const TMsgDlgButtons& buttons) {
        return MessageDlg(text, type, buttons, buttons.empty() ? TMsgDlgBtn::mbOK : buttons.front());
    }
    // A plain information box with an OK button.
    void ShowMessage(const std::string& text) {
        MessageDlg(text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    }
};

// The box the program uses; set once at start (Qt boxes) or by a test (RecordingMessageBox).
IMessageBox& MessageBoxService();
// Installs box (not owned; nullptr restores the silent default) and returns the one installed before
// (nullptr for the default).
IMessageBox* SetMessageBoxService(IMessageBox* box);

// Installs a box for the guard's life and puts the previous one back on every exit path.
class TScopedMessageBoxService {
public:
    explicit TScopedMessageBoxService(IMessageBox* box) : previous_(SetMessageBoxService(box)) {}
    ~TScopedMessageBoxService() { SetMessageBoxService(previous_); }
    TScopedMessageBoxService(const TScopedMessageBoxService&) = delete;
    TScopedMessageBoxService& operator=(const TScopedMessageBoxService&) = delete;

private:
    IMessageBox* previous_;
};

// Holds back the plain messages (an OK button alone) shown while it lives, so that a rebuild of many
// objects (a project opened, a sound system or a venue brought in) tells what it met once every object
// is in place: a box runs its own event loop, and the windows repainting under it would otherwise draw
// a scene half rebuilt. Release shows them, in the order they came, through the box in force before;
// a scope that ends without Release drops them (the rebuild failed half-way and tells that itself). A
// question is asked at once. Scopes nest: an inner one releases into the outer one.
class THeldMessages : public IMessageBox {
public:
    THeldMessages();
    ~THeldMessages() override;
    THeldMessages(const THeldMessages&) = delete;
    THeldMessages& operator=(const THeldMessages&) = delete;

    using IMessageBox::MessageDlg;
    TModalResult MessageDlg(const std::string& text, TMsgDlgType type, const TMsgDlgButtons& buttons,
                            TMsgDlgBtn Default) override;

    // Puts the box in force before back and shows the messages held; once.
    void Release();

private:
    struct Held {
        std::string text;
        TMsgDlgType type;
    };
    IMessageBox* previous_; // null: the silent default
    bool released_ = false;
    std::vector<Held> held_;
};

// Records every box and answers from a queue of results; with none queued, the default button's.
class RecordingMessageBox : public IMessageBox {
public:
    struct Entry {
        std::string text;
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        TMsgDlgBtn defaultButton;
    };

    using IMessageBox::MessageDlg;
    TModalResult MessageDlg(const std::string& text, TMsgDlgType type, const TMsgDlgButtons& buttons,
                            TMsgDlgBtn Default) override;

    std::vector<Entry> shown;
    std::vector<TModalResult> answers; // consumed front to back
};

// The result a button gives when pressed.
TModalResult ResultOfButton(TMsgDlgBtn b);

} // namespace vendrel
