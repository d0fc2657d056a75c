#pragma once
// A list over a model of rows of one shape (a cluster's cabinets, up to 100 x 100 of them): the list
// scrolls over Count() rows of one height, but only the rows standing in its window, and one more on
// either side of it, have widgets. The widgets are a small pool made by the owner's TRowKind: as the
// list scrolls, a widget whose row left the window is bound to a row that came into it and filled
// from that row's object. Column titles stand over the fields of the first row shown (TColumnTitles).
//
// Rows keep what the user does in them:
// - A row holding the keyboard focus keeps its widget, and its binding, while it is scrolled out of
//   the window; the widget is given to another row only once the focus has left it.
// - Tab and Backtab move through the fields of a row, then on to the next or the previous row, which
//   is scrolled into the window first; from the last row's last field (the first row's first) the
//   focus leaves the list as the window's tab order goes on. The focus that enters the list from
//   outside lands in the first row shown (Backtab: the last).
// - A field that takes the focus by the keyboard is scrolled into view, also sideways.
//
// A list out of sight makes no widget: its rows are placed and filled as it comes into sight.
//
// The rows' widget is a plain child of the list's viewport, placed by the list; the list knows a row
// by its index only.

#include "panels/row_list.h"

#include <QAbstractScrollArea>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace vendrel {

class TRowWindow : public QWidget {
    Q_OBJECT
public:
    // How the owner makes and fills the rows' widgets.
    struct TRowKind {
        // A new row widget, a child of Parent.
        std::function<QWidget*(QWidget* Parent)> Make;
        // Its fields under the titles, in the titles' order.
        std::function<std::vector<QWidget*>(QWidget* Row)> Columns;
        // The widget shows row Index from now on: bind it and fill it.
        std::function<void(QWidget* Row, size_t Index)> Bind;
        // The widget shows no row any more (it waits hidden in the pool).
        std::function<void(QWidget* Row)> Unbind;
    };

    TRowWindow(const std::vector<QString>& Titles, TRowKind Kind, QWidget* Parent);
    ~TRowWindow() override;

    // The list shows Count rows from now on: the window stays where it was as far as the rows reach,
    // and every row in it is bound and filled again.
    void SetCount(size_t Count);
    size_t Count() const { return count_; }
    // Binds and fills every row in the window again (the rows' objects changed).
    void RefillRows();

    // The widget showing row Index; null while the row has none (outside the window).
    QWidget* RowWidget(size_t Index) const;
    // Scrolls the list, the least it takes, so that row Index stands whole in the window, and returns
    // its widget (null for an index beyond the rows).
    QWidget* ShowRow(size_t Index);
    // The rows standing in the window, [first, last).
    size_t FirstShown() const;
    size_t LastShown() const;
    // The widgets made so far (the pool): a few more than the window holds, whatever the count.
    size_t WidgetCount() const { return slots_.size(); }

    // A widget of the header takes the place of a column's title (TColumnTitles::SetWidget).
    void SetColumnHeader(size_t Column, QWidget* Widget);

    // The rows' parent (the viewport) and the scroll area around it.
    QWidget* Rows() const;
    QAbstractScrollArea* Scroll() const;
    QWidget* Header() const { return header_; }

    // The list keeps the width of its columns: what stands beside it gives way, or it takes a line of
    // its own, rather than scroll a column out of sight.
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    class TArea;
    struct TSlot {
        QWidget* Row = nullptr;
        std::vector<QWidget*> Columns;
        // The fields that take the focus by Tab, in the row's own order.
        std::vector<QWidget*> Fields;
        size_t Index = 0;
        bool Bound = false;
        // Bound, but to be filled again (the rows' objects changed).
        bool Stale = false;
    };

    // Places the rows of the window, binding widgets to the rows that came into it.
    void layoutRows();
    // Places them whether or not the list is in sight (a row asked for by the program).
    void placeNow();
    void placeRows();
    void bindSlot(TSlot& Slot, size_t Index);
    TSlot& makeSlot();
    TSlot* slotOf(size_t Index);
    const TSlot* slotOf(size_t Index) const;
    TSlot* slotHolding(const QWidget* Widget);
    // Whether the keyboard focus is in the slot's row.
    bool holdsFocus(const TSlot& Slot) const;
    // The row's fields that take the focus now (shown and enabled).
    std::vector<QWidget*> focusableFields(const TSlot& Slot) const;
    // Tab (Next) or Backtab from the focus in a row; false when the focus is not in a row.
    bool moveFocus(bool Next);
    void focusField(QWidget* Field, bool Next);
    void ensureVisible(const QWidget* Field);
    std::vector<QWidget*> firstShownColumns() const;
    int rowWidth() const;

    TRowKind kind_;
    QWidget* header_ = nullptr;
    std::unique_ptr<TColumnTitles> titles_;
    TArea* area_ = nullptr;
    std::vector<std::unique_ptr<TSlot>> slots_;
    size_t count_ = 0;
    // Height of a row and of a row with the gap below it, in pixels (known once a row is made).
    int rowHeight_ = 0;
    int pitch_ = 0;
    int minRowWidth_ = 0;
    // A placing runs; the window changed under it and wants another.
    bool laying_ = false;
    bool again_ = false;
    // The list moves the focus itself: the field it focuses stays where it is.
    bool movingFocus_ = false;
    // placeNow runs: the rows are placed although the list is out of sight.
    bool placing_ = false;
};

} // namespace vendrel
