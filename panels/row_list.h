#pragma once
// A list of rows, one per element (loose cabinets, an array's elements, beams, measurement points,
// layers, EQ bands ...): the rows stacked in a scroll area, with column titles that stand over the
// fields of the first row shown and follow it when the rows are laid out again, resized or scrolled
// sideways. No row shown: no titles. Rows are the caller's widgets; the list takes them as children
// and frees a row it is asked to remove once control is back in the event loop (a row may remove
// itself from one of its own handlers).
//
// A list that grows to hundreds of rows (the loose cabinets) adds them as rows made later (AddLazyRow):
// a row's controls are made when it first stands in or next to the shown list's window (two rows above
// and below it, so that Tab from the window's edge reaches the next row), or when it is scrolled to;
// until then it is an empty row of the height the rows made take. A list of a few rows makes them all
// at once. Whenever they are made, the rows' controls take the keyboard's order of the rows' places:
// Tab goes from a row's last control to the next row's first, whatever order the rows were made or
// sorted in (a control joins the window's order where it is made, at its end). Rows shown by the hundred to a
// shown list show together once control is back in the event loop (a list of a few rows shows them at once).
// Lists that can grow to thousands of rows of one shape (a cluster's cabinets) use TRowWindow (row_window.h),
// which makes widgets only for the rows in its window.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class QColor;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace vendrel {

// The column titles over a list's rows: labels in the list's header that stand over the fields of the
// first row shown. No row shown: no titles. A row that breaks onto further lines has a line of titles
// per line of its fields: the titles of its second line stand under those of its first, each over its
// own field's column.
class TColumnTitles {
public:
    // FirstShown gives the fields under the titles of the first row shown, in the titles' order (empty
    // when no row is shown).
    TColumnTitles(const std::vector<QString>& Titles, QWidget& Header,
                  std::function<std::vector<QWidget*>()> FirstShown);

    // Places the titles once control is back in the event loop, where the rows' own layouts have
    // settled: every request up to then asks once (a thousand new rows, one placing).
    void Request();
    void Place();
    // A widget of the header (a box that ticks every row) takes the place of a column's title; the
    // header takes it as a child and places it over that column like a title.
    void SetWidget(size_t Column, QWidget* Widget);
    // Gives each of a row's fields under the titles the width of its title (a check box under
    // "On / Off" stands in the middle of that width, a choice widens to it), so that every title reads
    // whole and stays clear of its neighbours. A title of several words wider than its field is first
    // broken onto two lines (the header grows to hold them), so that the columns take the least room.
    void FitFields(const std::vector<QWidget*>& Columns);
    const std::vector<QWidget*>& Titles() const { return titles_; }
    void SetTitle(size_t Column, const QString& Text);
    void SetTitleColor(size_t Column, const QColor& Color);
    void SetTitleHint(size_t Column, const QString& Hint);

private:
    // The width and the height a column's title needs.
    int titleWidth(size_t Column) const;
    int titleHeight(size_t Column) const;
    // Breaks a column's title onto two lines where that narrows it.
    void wrapTitle(size_t Column);

    QWidget& header_;
    std::vector<QWidget*> titles_;
    std::function<std::vector<QWidget*>()> firstShown_;
    // The height of a line of one-line titles: the header's own at the start.
    int lineHeight_ = 0;
    bool pending_ = false;
};

// Paints an element's row in the lists' row colour, lighter while it is selected (or ticked).
void PaintRowBackground(QWidget& Row, bool Selected);
// The fill of a row, selected or not, as PaintRowBackground gives it.
QColor RowBackground(bool Selected);
// A light row colour (a selected or hovered row) takes dark text (RowDarkText); a dark one the
// window's light text.
bool IsLightRowColor(QColor Background);
QColor RowDarkText();

class TRowList;
// The row list that holds Row among its rows, or null.
TRowList* RowListOf(const QWidget& Row);
// Shows or hides Row in its list (TRowList::SetRowVisible), or as a widget outside a list.
void SetListRowVisible(QWidget& Row, bool Visible);

class TRowList : public QWidget {
    Q_OBJECT
public:
    TRowList(const std::vector<QString>& Titles, QWidget* Parent);

    // Appends a row; Columns are its fields under the titles, in the titles' order.
    void AddRow(QWidget* Row, std::vector<QWidget*> Columns);
    // Appends a row whose controls Make makes when the row first comes near the list's window (see
    // above); Make returns its fields under the titles and may share the widths of its parts.
    void AddLazyRow(QWidget* Row, std::function<std::vector<QWidget*>()> Make);
    // Makes a row's controls now, if it was added to be made later; false for a row not of this list.
    bool MakeRow(QWidget* Row);
    // Whether the row's controls are made.
    bool IsRowMade(const QWidget* Row) const;
    // The rows made so far.
    int MadeRowCount() const;
    // A list of at most this many rows makes every row at once.
    static constexpr int kRowsMadeAtOnce = 16;
    // A part of the row (a name) that takes one width in every row, at least Least: the width the
    // widest of them asks for, so that it shows whole in each and the columns after it stand in line
    // from row to row. Parts of one object name are one column; a row may share several.
    void ShareWidth(QWidget* Row, QWidget* Part, int Least);
    // Takes the row out at once and frees it later.
    void RemoveRow(QWidget* Row);
    // Shows or hides a row. Rows shown, hidden, added, removed or sorted by the hundred in one command
    // are shown and laid out once, when control is back in the event loop (ScrollTo at once).
    void SetRowVisible(QWidget* Row, bool Visible);
    // Whether the list shows the row, or will once control is back in the event loop.
    bool RowShown(const QWidget* Row) const;
    // Stacks the rows in the given order (rows not listed keep their place after them).
    void SortRows(const std::vector<QWidget*>& Order);
    // Scrolls the list so that the row stands in its middle.
    void ScrollTo(QWidget* Row);
    // A widget of the header takes the place of a column's title (TColumnTitles::SetWidget).
    void SetColumnHeader(size_t Column, QWidget* Widget);
    // A column's title: its text, and the colour it is written in.
    void SetTitle(size_t Column, const QString& Text);
    void SetTitleColor(size_t Column, const QColor& Color);
    // The hint shown while the pointer rests on a column's title.
    void SetTitleHint(size_t Column, const QString& Hint);

    // The column titles (labels, or the widgets that took their places), in the columns' order.
    const std::vector<QWidget*>& Titles() const { return titles_->Titles(); }
    // The widget holding the rows (the rows' parent) and the scroll area around it.
    QWidget* Rows() const { return rows_; }
    QScrollArea* Scroll() const { return scroll_; }
    QWidget* Header() const { return header_; }
    int RowCount() const { return static_cast<int>(entries_.size()); }
    // The least width that shows every row shown whole.
    int RowsWidth() const;

    // The list keeps the width of its rows (a vertical scroll bar beside them): what stands beside it
    // gives way rather than scroll a row's control out of sight.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct Entry {
        QWidget* Row = nullptr;
        std::vector<QWidget*> Columns;
        std::function<std::vector<QWidget*>()> Make; // set until the row's controls are made
    };
    struct SharedPart {
        QPointer<QWidget> Part;
        QString Column; // the part's name: parts of one name share their widest
        int Least = 0;
        int Asked = 0; // the width the part asked for when last measured
    };
    // The widths the parts of one name ask for, and the width they were last given.
    struct SharedColumn {
        std::multiset<int> Asked;
        int Given = -1;
    };
    // The fields of the first row shown, in layout order.
    std::vector<QWidget*> firstShownColumns() const;
    // The row's shared parts measured again (its name changed): its columns follow their widest.
    void measureShared(QWidget* Row);
    void forgetShared(QWidget* Row);
    // The part takes the width of its column's widest (at least its own least).
    void giveWidth(const SharedPart& Part, int Widest) const;
    // Every part of the columns whose widest changed takes it, once control is back in the event loop.
    void requestSharing();
    void shareWidths();
    // The rows' layout waits until control is back in the event loop: a row shown to a shown list
    // would otherwise lay out every row at once, each time.
    void holdLayout();
    void releaseLayout();
    // Rows shown to a shown list wait for the layout's release, and show together.
    void showNew(QWidget* Row);
    void showLater(QWidget* Row);
    void showWaiting();
    Entry* entryOf(const QWidget* Row);
    const Entry* entryOf(const QWidget* Row) const;
    void make(Entry& E);
    // Makes the rows shown that stand in or near the window; asked for after every layout and scroll.
    void requestMaking();
    void makeRowsNearWindow();
    // Rows not made yet take the height of the rows made.
    void fitUnmadeRows();
    // The row's controls take their place in the window's Tab order: after the last control of the
    // rows made before it in the list, or of the header. Place: its place in the layout, when known.
    void orderKeys(QWidget* Row, int Place = -1);
    // Every row made takes its place in the Tab order again (the rows were sorted).
    void orderAllKeys();
    // The last control that takes the keyboard of the rows made before the row at Place of the
    // layout, or of the header; null when there is none.
    QWidget* keysBefore(int Place) const;

    QWidget* header_ = nullptr;
    std::unique_ptr<TColumnTitles> titles_;
    QScrollArea* scroll_ = nullptr;
    QWidget* rows_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    std::vector<Entry> entries_;
    // The shared parts by their row, and the columns by name.
    std::unordered_map<QWidget*, std::vector<SharedPart>> shared_;
    std::map<QString, SharedColumn> columns_;
    // The controls of each row made that the keyboard reaches, in the order they were made.
    std::unordered_map<const QWidget*, std::vector<QPointer<QWidget>>> keys_;
    bool sharing_ = false;                  // a sharing is requested
    bool held_ = false;                     // the rows' layout waits for the event loop
    std::vector<QPointer<QWidget>> toShow_; // rows shown once the layout is released
    bool making_ = false;                   // a pass making the rows near the window is requested
    bool placing_ = false;                  // the rows are being placed before such a pass
    int unmade_ = 0;                        // rows whose controls are not made yet
    int unmadeHeight_ = 0;                  // the height they take
};

} // namespace vendrel
