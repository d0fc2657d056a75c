#pragma once
// The library picker's window, one for the program's life: the picker's items as a list with their
// pictures and details, its caption and button from the picker. A click on an item is the picker's
// choice; the button closes the window as OK; closing it in any way closes the picker (a pending
// ornament insertion ends). Ornaments are listed without waiting; textures, sound systems and
// beam-steering models modally, while the floating windows are of normal style.

#include "editor/base/view_connection.h"
#include "editor/library/library_picker.h"

#include <QDialog>

#include <functional>
#include <memory>

class QKeyEvent;
class QListWidget;
class QPushButton;

namespace vendrel {

class TGLRenderer;

// The picker's view from its creation to its end.
class TLibraryPickerWindow : public QDialog, public IPickerView {
    Q_OBJECT
public:
    // Draws the ornament pictures of the picker (its RenderOrnamentPicture) off screen.
    TLibraryPickerWindow(TLibraryPicker& Picker, QWidget* Parent);
    ~TLibraryPickerWindow() override;

    // Shows the picker's items (filled by the picker) without waiting, in front.
    void ShowItems();
    // Shows them modally; true when the button closed the window.
    bool RunModal();

    // ---- The picker's view ----
    void ShowWindow() override { ShowItems(); }
    bool ShowModal() override { return RunModal(); }
    void BringToFront() override;
    std::optional<TBitmap> RenderOrnamentPicture(const TModel3D& Model, TMaterialSource* Material,
                                                 float Width, float Height, float Depth) override;

    // Keys pressed in the window or its list, except those that close it (Esc, Enter), are the main
    // window's.
    std::function<void(QKeyEvent*)> OnKey;

    QListWidget* LibListView = nullptr;
    QPushButton* OkButton = nullptr;

    void done(int Result) override;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void fill();
    // Ornaments, sound systems and beam-steering models: the window's top at the main window's top,
    // its right edge at the main window's left (not left of the screen's 0).
    void placeBesideMainWindow();

    TLibraryPicker& picker_;
    std::unique_ptr<TGLRenderer> renderer_;
    TViewConnection<IPickerView> connection_;
};

} // namespace vendrel
