#include "editor/objects/gesture.h"

#include "editor/base/editor_state.h"
#include "editor/objects/adding.h"
#include "editor/objects/duplication.h"
#include "editor/objects/object_kind.h"
#include "editor/objects/panel_switching.h"
#include "editor/objects/placer.h"

namespace vendrel {

TGesture::TGesture(const TGestureDeps& Deps) : d_(Deps) {
    // Dropped or taken back, the copies no longer hold what waited for them: the status line stops
    // saying so (unless something else has been said since) and sums up the selection again, the
    // dropped copies or nothing.
    ended_ = d_.Events.GestureEnded.Subscribe([this] {
        TUIText& status = d_.PanelSwitching.StatusLabel;
        if (!waited_.empty() && status.Text() == waited_) {
            status.SetText(d_.PanelSwitching.SelectionSummary());
        }
        waited_.clear();
        shownBefore_.clear();
    });
}

TGestureKind TGesture::UnderWay() const {
    if (d_.State.IsPasting) {
        return TGestureKind::Paste;
    }
    if (d_.Duplication.AltDragUnderWay()) {
        return TGestureKind::AltDrag;
    }
    if (d_.Insertion.IsInsertigInViewPort3D()) {
        return TGestureKind::Insertion;
    }
    return TGestureKind::None;
}

bool TGesture::PlacingCopies() const {
    const TGestureKind kind = UnderWay();
    return kind == TGestureKind::Paste || kind == TGestureKind::AltDrag;
}

std::string TGesture::WaitReason(const std::string& NotDone) const {
    switch (UnderWay()) {
    case TGestureKind::Paste:
        return NotDone + kPasteWaits;
    case TGestureKind::AltDrag:
        return NotDone + kAltDragWaits;
    case TGestureKind::None:
    case TGestureKind::Insertion:
        break;
    }
    return {};
}

std::string TGesture::WaitReasonInOtherWindow(const std::string& NotDone) const {
    // The button's release drops an Alt-drag's copies wherever the pointer is; only a paste's end is
    // the main window's.
    if (UnderWay() == TGestureKind::Paste) {
        return NotDone + kPasteWaitsInOtherWindow;
    }
    return WaitReason(NotDone);
}

void TGesture::say(const std::string& Text) {
    TUIText& status = d_.PanelSwitching.StatusLabel;
    // Words that follow words of waiting replace them: what the line showed before them comes back.
    if (waited_.empty() || status.Text() != waited_) {
        shownBefore_ = status.Text();
    }
    waited_ = Text;
    status.SetText(Text);
}

void TGesture::WentOn() {
    if (waited_.empty()) {
        return;
    }
    // Unless something else has been said since.
    TUIText& status = d_.PanelSwitching.StatusLabel;
    if (status.Text() == waited_) {
        status.SetText(shownBefore_);
    }
    waited_.clear();
    shownBefore_.clear();
    d_.Events.GestureWordsWithdrawn.Raise();
}

bool TGesture::Admit(TDuringGesture Rule, const std::string& NotDone) {
    if (Rule == TDuringGesture::GoesOn) {
        WentOn();
        return true;
    }
    switch (UnderWay()) {
    case TGestureKind::None:
        return true;
    case TGestureKind::AltDrag:
        // Only the release ends an Alt-drag: every command that would end it waits for it.
        say(WaitReason(NotDone));
        return false;
    case TGestureKind::Paste:
        if (Rule == TDuringGesture::EndsIt) {
            EndAsEsc();
            return true;
        }
        say(WaitReason(NotDone));
        return false;
    case TGestureKind::Insertion:
        if (Rule == TDuringGesture::EndsIt) {
            EndAsEsc();
        }
        return true;
    }
    return true;
}

bool TGesture::TakePress(TMouseButton Button) {
    switch (UnderWay()) {
    case TGestureKind::Paste:
        d_.Duplication.EndAltDragDuplicate();
        return true;
    case TGestureKind::AltDrag:
        if (Button == TMouseButton::mbLeft) {
            d_.Duplication.EndAltDragDuplicate();
        }
        return true;
    case TGestureKind::Insertion:
    case TGestureKind::None:
        return false;
    }
    return false;
}

bool TGesture::EndAsEsc() {
    const bool inserting = d_.Insertion.IsInsertigInViewPort3D();
    d_.Insertion.EndInsertionInViewPort3D();
    const bool pasting = d_.Duplication.CancelPaste();
    return inserting || pasting;
}

void TGesture::TakeBack() {
    // Given up, a pending insertion makes nothing of what it gathered: its placer starts afresh before
    // it ends, so that an outline being drawn goes without becoming a zone (a backup, the session's end,
    // a project cleared), where Esc or a tool's end makes the zone the user drew.
    if (TObjectKind* kind = d_.Insertion.Pending(); kind != nullptr && kind->Placer() != nullptr) {
        kind->Placer()->Armed();
    }
    EndAsEsc();
    d_.Duplication.CancelAltDrag();
}

} // namespace vendrel
