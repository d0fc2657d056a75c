/*
 * Turns a request in the program's own dialog types into a QMessageBox and the button clicked back
 * into a modal result. Plain switches give the icon, the caption and Qt's standard buttons.
 * MessageDlg builds the box on the stack for one call and keeps a map from Qt's button objects to
 * the program's buttons, so the answer is looked up by the object clicked and exec's return value
 * is not needed.
 */
#include "platform/qt/qt_message_box.h"

#include "platform/qt/qt_dispatcher.h"

#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <map>

namespace vendrel {

namespace {

QMessageBox::Icon iconOf(TMsgDlgType type) {
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton standardOf(TMsgDlgBtn b) {
    switch (b) {
    case TMsgDlgBtn::mbYes:
        return QMessageBox::Yes;
    case TMsgDlgBtn::mbNo:
        return QMessageBox::No;
    case TMsgDlgBtn::mbOK:
        return QMessageBox::Ok;
    case TMsgDlgBtn::mbCancel:
        return QMessageBox::Cancel;
    case TMsgDlgBtn::mbAbort:
        return QMessageBox::Abort;
    case TMsgDlgBtn::mbRetry:
        return QMessageBox::Retry;
    case TMsgDlgBtn::mbIgnore:
        return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

const char* titleOf(TMsgDlgType type) {
    switch (type) {
    case TMsgDlgType::mtWarning:
        return "Warning";
    case TMsgDlgType::mtError:
        return "Error";
    case TMsgDlgType::mtInformation:
        return "Information";
    case TMsgDlgType::mtConfirmation:
        return "Confirm";
    case TMsgDlgType::mtCustom:
        break;
    }
    return "";
}

} // namespace

TModalResult QtMessageBox::MessageDlg(const std::string& text, TMsgDlgType type,
                                      const TMsgDlgButtons& buttons, TMsgDlgBtn Default) {
    QMessageBox box(iconOf(type), QString::fromUtf8(titleOf(type)), QString::fromStdString(text),
                    QMessageBox::NoButton, parent_);
    // Texts are the program's and the update service's, never markup: a server's text shows as sent.
    box.setTextFormat(Qt::PlainText);
    std::map<QAbstractButton*, TMsgDlgBtn> which;
    // An empty list still gets a button, OK, so the loop below has a first one to make the
    // default.
    const TMsgDlgButtons shown = buttons.empty() ? TMsgDlgButtons{TMsgDlgBtn::mbOK} : buttons;
    const bool offered = std::find(shown.begin(), shown.end(), Default) != shown.end();
    bool hasCancel = false;
    for (size_t i = 0; i < shown.size(); ++i) {
        QPushButton* b = box.addButton(standardOf(shown[i]));
        which[b] = shown[i];
        hasCancel = hasCancel || shown[i] == TMsgDlgBtn::mbCancel;
        // With Yes and No shown and Default No, No is set at i == 1; with Default Cancel, not
        // offered, Yes is set at i == 0.
        if (offered ? shown[i] == Default : i == 0) {
            box.setDefaultButton(b);
        }
    }
    {
        // The braces end the modal scope as soon as exec returns, before the answer is worked out.
        const QtDispatcher::TModalLoop modal;
        box.exec();
    }
    const auto it = which.find(box.clickedButton());
    // With no button clicked the pointer is null, which the map never holds.
    if (it == which.end()) {
        return hasCancel ? TModalResult::mrCancel : TModalResult::mrNone;
    }
    return ResultOfButton(it->second);
}

} // namespace vendrel
