#pragma once
// The layer list: a heading that shows the active layer and, dropped down under it, one row per layer
// (a row list). A row shows or hides its layer, locks it, switches its sound sources on or off, selects
// its objects, recolours, activates or removes it; a click on a row makes its layer the active one and
// folds the list, a right click opens the layers' menu. The heading is a row of the same class
// (IsTopFrame) whose frame, background, swatch and name take no clicks: a click there goes to the
// heading, which drops the list down or folds it; its boxes and buttons act on the active layer as a
// row's do. The list folds when the focus leaves it or a left
// press lands outside it. Dropped down, it is as high as its rows, within the panel it drops over.
//
// The rows act through ILayerHost and never free a layer themselves; a row whose layer is gone is
// freed once control is back in the event loop, so a row may remove its own layer from its handler.

#include "platform/core/bitmap.h"

#include <QFrame>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QMenu;
class QToolButton;
class QAction;

namespace vendrel {

class ILayerHost;
class TQzLayer;
class TRowList;

class TLayerRow : public QFrame {
    Q_OBJECT
public:
    TLayerRow(ILayerHost& Host, TQzLayer* Layer, bool IsTop, QWidget* Parent);

    TQzLayer* AsignedLayer = nullptr; // not owned
    const bool IsTopFrame;

    QCheckBox* ViewCheckBox = nullptr;
    QToolButton* LockButton = nullptr;
    QToolButton* SelectButton = nullptr;
    QCheckBox* ActiveCabCheckBox = nullptr;
    QToolButton* ComboColorBox = nullptr;
    QLabel* LayerNameLabel = nullptr;
    QToolButton* RemoveB = nullptr;

    // Fills the row from its layer.
    void UpdateControls();
    // The lock button's look: "Layer Locked - Press to Unlock" or "Press to lock".
    void UpdateLockUnlock();

signals:
    // A left click on the row's background or name.
    void Activated(TLayerRow* Row);
    // A right click: the layers' menu for this row (never raised by the heading's copy).
    void MenuAsked(TLayerRow* Row, const QPoint& Global);
    // A click on the colour box: the list asks for the layer's new colour.
    void ColorAsked(TLayerRow* Row);

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    void setHover(bool Hover);

    ILayerHost& host_;
};

class TLayerList : public QObject {
    Q_OBJECT
public:
    // The heading stands over the top right corner of HeadingParent (out of its layout), the
    // dropped-down rows over DropParent.
    TLayerList(ILayerHost& Host, QWidget* HeadingParent, QWidget* DropParent);

    // "Layers:" and the heading (LayerTopPanel) that shows the active layer.
    QWidget* Heading() const { return heading_; }
    TLayerRow* TopFrame() const { return top_; }
    TRowList* Rows() const { return rows_; }
    QWidget* DropPanel() const { return drop_; }
    QMenu* PopupLayers() const { return popup_; }
    // The row of a layer, or null.
    TLayerRow* RowOf(const TQzLayer* Layer) const;
    bool IsDropped() const;

    void DropDown();
    void DropUp();
    // The heading stands in a strip Height pixels high at the top of its parent (the row of page tabs
    // it stands over), no lower.
    void FitHeadingTo(int Height);
    // Keeps Room as wide as the heading: a corner widget of the page tabs that stands under the heading,
    // so that tabs which do not fit scroll instead of running under it. The heading itself takes no more
    // than the tabs leave: a long name shows in part rather than push a tab out of view.
    void KeepRoomFor(QWidget* Room);
    // The rows follow the host's layers (new rows, rows of removed layers freed later, every row
    // filled again) and the heading shows the active layer.
    void Refresh();
    // Asks the user for a colour starting at the given one (nothing when cancelled); a row's colour box
    // opens it. Without a picker the colour boxes do nothing.
    using TColorPicker = std::function<std::optional<TAlphaColor>(TAlphaColor)>;
    void SetColorPicker(TColorPicker Picker) { colorPicker_ = std::move(Picker); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void openMenu(TLayerRow* Row, const QPoint& Global);
    void pickColor(TLayerRow* Row);
    void place();
    void placeHeading();
    // Where the page tabs the heading stands beside end, in the heading's parent (0: no tabs).
    int tabsEnd() const;

    ILayerHost& host_;
    QWidget* heading_ = nullptr;
    // Not owned: the space kept free for the heading in the row it stands over. A child of the tabs,
    // which may free it while the heading is still placed on a resize.
    QPointer<QWidget> room_;
    int headingTop_ = 1; // the heading's distance from its parent's top
    QFrame* topPanel_ = nullptr;
    TLayerRow* top_ = nullptr;
    QWidget* dropParent_ = nullptr;
    QFrame* drop_ = nullptr;
    TRowList* rows_ = nullptr;
    std::vector<TLayerRow*> rowList_;
    QMenu* popup_ = nullptr;
    QAction* newItem_ = nullptr;
    QAction* renameItem_ = nullptr;
    TLayerRow* menuRow_ = nullptr;
    TColorPicker colorPicker_;
};

} // namespace vendrel
