#pragma once
// The offsets dialog's window: a tool window on top of the main window, shown without being modal,
// mirroring the editor's TOffsetsDialog (its six texts, caption, size and rotation group). Its fields
// step with Up and Down; OK, the default button, applies the command that opened it, and Enter in a field
// rewrites the fields and presses OK. The keys typed while it has them are its own: the main window's
// shortcuts (F1, Ctrl+D, Delete...) run from the main window only, a click away.

#include "editor/objects/offsets_dialog.h"

#include <QDialog>
#include <QMargins>

#include <array>
#include <string>

class QGroupBox;
class QLineEdit;

namespace vendrel {

class TOffsetsWindow : public QDialog, public IOffsetsView {
public:
    TOffsetsWindow(TOffsetsDialog& Dialog, QWidget* Parent);

    // Shows the dialog as the editor prepared it, its frame's top left corner at the screen point (moved
    // onto the screen as far as it would run past an edge).
    void ShowAt(const QPoint& ScreenPos);
    // The editor's command opens it at the mouse.
    void Show(TOffsetsMode Mode) override;
    void Note(TOffsetField F, const std::string& Words) override;
    // The fields and captions follow the editor's texts.
    void Refill();

    QLineEdit* Field(TOffsetField F) const { return fields_[static_cast<size_t>(F)]; }

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The editor takes the fields' texts; true when one differs from the text it held.
    bool takeTexts();

    TOffsetsDialog& dialog_;
    std::array<QLineEdit*, OffsetFieldCount> fields_{};
    // The words each field said since OK was last pressed.
    std::array<std::string, OffsetFieldCount> said_{};
    // The frame the window manager drew around the dialog when it was last shown.
    QMargins frame_;
    QGroupBox* positionGroup_ = nullptr;
    QGroupBox* rotationGroup_ = nullptr;
    TViewConnection<IOffsetsView> connection_;
};

} // namespace vendrel
