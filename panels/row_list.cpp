#include "panels/row_list.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QColor>
#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <map>
#include <unordered_set>

namespace vendrel {

bool IsLightRowColor(QColor Background) {
    return Background.lightnessF() > 0.5;
}

QColor RowDarkText() {
    return {0x14, 0x16, 0x18};
}

QColor RowBackground(bool Selected) {
    return QColor::fromRgba(Selected ? 0xFF87949F : 0xFF454B55);
}

void PaintRowBackground(QWidget& Row, bool Selected) {
    const QColor background = RowBackground(Selected);
    const QColor text =
        IsLightRowColor(background) ? RowDarkText() : QApplication::palette().color(QPalette::WindowText);
    // (A palette set again, even unchanged, goes down to every control of the row: a selection of
    // hundreds of rows sets only those that change.)
    const QPalette& now = Row.palette();
    // A row painted once holds a palette of its own and the role below; the role set again (even
    // unchanged) also goes down to every control of the row, so each is set where it changes alone.
    const bool painted = Row.testAttribute(Qt::WA_SetPalette);
    if (!painted || now.color(QPalette::Window) != background ||
        now.color(QPalette::Active, QPalette::WindowText) != text ||
        now.color(QPalette::Inactive, QPalette::WindowText) != text) {
        QPalette pal = now;
        pal.setColor(QPalette::Window, background);
        pal.setColor(QPalette::Active, QPalette::WindowText, text);
        pal.setColor(QPalette::Inactive, QPalette::WindowText, text);
        Row.setPalette(pal);
    }
    // A row in a scroll area's viewport would otherwise take the viewport's role (Base) for its fill.
    if (!painted || Row.backgroundRole() != QPalette::Window) {
        Row.setBackgroundRole(QPalette::Window);
    }
    // A flat button (a lock's mark) writes its text on the row's colour, as a label does.
    for (QToolButton* flat : Row.findChildren<QToolButton*>()) {
        if (flat->autoRaise() && (flat->palette().color(QPalette::Active, QPalette::ButtonText) != text ||
                                  flat->palette().color(QPalette::Inactive, QPalette::ButtonText) != text)) {
            QPalette own = flat->palette();
            own.setColor(QPalette::Active, QPalette::ButtonText, text);
            own.setColor(QPalette::Inactive, QPalette::ButtonText, text);
            flat->setPalette(own);
        }
    }
}

namespace {

// The box layout inside Layout that holds W itself (a row may hold its fields in parts of its own).
QBoxLayout* boxHolding(QLayout* Layout, const QWidget* W) {
    if (Layout == nullptr) {
        return nullptr;
    }
    if (auto* box = qobject_cast<QBoxLayout*>(Layout); box != nullptr && box->indexOf(W) >= 0) {
        return box;
    }
    for (int i = 0; i < Layout->count(); ++i) {
        if (QBoxLayout* inner = boxHolding(Layout->itemAt(i)->layout(), W)) {
            return inner;
        }
    }
    return nullptr;
}

// The controls under Root that take the keyboard (in Root's window), in the order they stand: as its
// layouts place them (a row's parts, each left to right, a part broken onto the next line after the
// one above), then those no layout places, in the order they were made.
std::vector<QPointer<QWidget>> keyControls(const QWidget& Root) {
    std::vector<QPointer<QWidget>> keys;
    std::unordered_set<const QWidget*> seen;
    const QWidget* window = Root.window();
    const auto add = [&](QWidget* W) {
        if (seen.insert(W).second && W->focusPolicy() != Qt::NoFocus && W->window() == window) {
            keys.emplace_back(W);
        }
    };
    std::function<void(const QLayout*)> walk = [&](const QLayout* Layout) {
        for (int i = 0; Layout != nullptr && i < Layout->count(); ++i) {
            QLayoutItem* item = Layout->itemAt(i);
            if (QWidget* w = item->widget()) {
                add(w);
                walk(w->layout());
                // (A control's own parts: a spin box's text.)
                for (QWidget* part : w->findChildren<QWidget*>()) {
                    add(part);
                }
            } else {
                walk(item->layout());
            }
        }
    };
    walk(Root.layout());
    for (QWidget* w : Root.findChildren<QWidget*>()) {
        add(w);
    }
    return keys;
}

QWidget* lastOf(const std::vector<QPointer<QWidget>>& Keys) {
    for (auto it = Keys.rbegin(); it != Keys.rend(); ++it) {
        if (*it != nullptr) {
            return *it;
        }
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Column titles

TColumnTitles::TColumnTitles(const std::vector<QString>& Titles, QWidget& Header,
                             std::function<std::vector<QWidget*>()> FirstShown)
    : header_(Header), firstShown_(std::move(FirstShown)), lineHeight_(Header.minimumHeight()) {
    for (const QString& title : Titles) {
        auto* label = new QLabel(title, &header_);
        label->setAlignment(Qt::AlignCenter);
        label->hide();
        titles_.push_back(label);
    }
}

void TColumnTitles::Request() {
    if (pending_) {
        return;
    }
    pending_ = true;
    // The header is the call's context: a list freed before it runs takes the call with it.
    QMetaObject::invokeMethod(
        &header_,
        [this] {
            pending_ = false;
            Place();
        },
        Qt::QueuedConnection);
}

void TColumnTitles::Place() {
    const std::vector<QWidget*> columns = firstShown_();
    if (columns.empty()) {
        for (QWidget* title : titles_) {
            title->hide();
        }
        return;
    }
    // The titled fields the row shows, by the line of the row they stand on: a row that breaks onto
    // further lines (a narrow list) stands its later fields under its first ones, and their titles
    // take a line of the header of their own, under the first line's titles, in the same order.
    struct TShown {
        size_t Column;
        int Top, Bottom;
    };
    std::vector<TShown> shown;
    for (size_t k = 0; k < titles_.size() && k < columns.size(); ++k) {
        const QWidget* field = columns[k];
        // A field the row does not show (a choice its model does not offer) has no title: its place is
        // taken by the next field.
        if (field->isHidden()) {
            titles_[k]->hide();
            continue;
        }
        const int top = field->mapTo(header_.window(), QPoint(0, 0)).y();
        shown.push_back({k, top, top + field->height()});
    }
    if (shown.empty()) {
        return;
    }
    std::vector<TShown> byTop = shown;
    std::stable_sort(byTop.begin(), byTop.end(),
                     [](const TShown& a, const TShown& b) { return a.Top < b.Top; });
    // Fields of one line stand side by side (each is centred in the line's height); a field below
    // every field so far begins the next line.
    std::vector<int> lineOf(titles_.size(), 0);
    int lines = 0;
    int lineBottom = 0;
    for (const TShown& f : byTop) {
        if (lines == 0 || f.Top >= lineBottom) {
            ++lines;
            lineBottom = f.Bottom;
        } else {
            lineBottom = std::max(lineBottom, f.Bottom);
        }
        lineOf[f.Column] = lines - 1;
    }
    // Each line of titles as high as its highest title: a title broken onto two lines, a widget
    // (a button heading a column) as high as it asks.
    std::vector<int> heights(static_cast<size_t>(lines), lineHeight_);
    for (const TShown& f : shown) {
        int& h = heights[static_cast<size_t>(lineOf[f.Column])];
        h = std::max(h, titleHeight(f.Column));
    }
    std::vector<int> tops(static_cast<size_t>(lines), 0);
    for (size_t i = 1; i < tops.size(); ++i) {
        tops[i] = tops[i - 1] + heights[i - 1];
    }
    header_.setFixedHeight(tops.back() + heights.back());
    for (const TShown& f : shown) {
        const QWidget* field = columns[f.Column];
        // Over the field's middle, as wide as the field or its own text.
        const QPoint at = field->mapTo(header_.window(), QPoint(field->width() / 2, 0));
        const QPoint middle = header_.mapFrom(header_.window(), at);
        const int width = std::max(field->width(), titleWidth(f.Column));
        const auto line = static_cast<size_t>(lineOf[f.Column]);
        titles_[f.Column]->setGeometry(middle.x() - width / 2, tops[line], width, heights[line]);
        titles_[f.Column]->show();
    }
}

void TColumnTitles::FitFields(const std::vector<QWidget*>& Columns) {
    for (size_t k = 0; k < titles_.size() && k < Columns.size(); ++k) {
        QWidget& field = *Columns[k];
        // A check box is its box: wider, it would take clicks beside it for nothing.
        const bool fixed = field.minimumWidth() == field.maximumWidth() ||
                           field.sizePolicy().horizontalPolicy() == QSizePolicy::Fixed ||
                           qobject_cast<QCheckBox*>(&field) != nullptr;
        const int natural = field.minimumWidth() == field.maximumWidth() ? field.maximumWidth()
                            : fixed ? std::min(field.maximumWidth(), field.sizeHint().width())
                                    : std::max(field.minimumWidth(), field.minimumSizeHint().width());
        if (titleWidth(k) > natural) {
            wrapTitle(k);
        }
        const int need = titleWidth(k);
        if (natural >= need) {
            continue;
        }
        // A field of fixed width (a check box, a number) keeps its size and stands in the middle of a
        // column as wide as its title; any other field widens to it.
        QBoxLayout* row =
            field.parentWidget() != nullptr ? boxHolding(field.parentWidget()->layout(), &field) : nullptr;
        const int at = row != nullptr ? row->indexOf(&field) : -1;
        if (fixed && at >= 0) {
            const int lack = need - natural;
            row->insertSpacing(at + 1, lack - lack / 2);
            row->insertSpacing(at, lack / 2);
        } else {
            field.setMinimumWidth(need);
            field.setMaximumWidth(std::max(field.maximumWidth(), need));
        }
    }
}

void TColumnTitles::SetTitle(size_t Column, const QString& Text) {
    auto* label = Column < titles_.size() ? qobject_cast<QLabel*>(titles_[Column]) : nullptr;
    if (label != nullptr && label->text() != Text) {
        label->setText(Text);
        Request();
    }
}

void TColumnTitles::SetTitleHint(size_t Column, const QString& Hint) {
    if (Column < titles_.size()) {
        titles_[Column]->setToolTip(Hint);
    }
}

void TColumnTitles::SetTitleColor(size_t Column, const QColor& Color) {
    if (Column < titles_.size()) {
        QPalette pal = titles_[Column]->palette();
        pal.setColor(QPalette::WindowText, Color);
        titles_[Column]->setPalette(pal);
    }
}

void TColumnTitles::wrapTitle(size_t Column) {
    auto* label = qobject_cast<QLabel*>(titles_[Column]);
    if (label == nullptr || label->text().contains(QLatin1Char('\n'))) {
        return;
    }
    // The break that leaves the wider line narrowest; none beside a "/" ("On / Off" reads as one).
    const QString text = label->text();
    const QFontMetrics fm(label->font());
    QString best;
    int bestWidth = fm.horizontalAdvance(text);
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char(' ') || text[i - 1] == QLatin1Char('/') ||
            text[i + 1] == QLatin1Char('/')) {
            continue;
        }
        const QString first = text.left(i), second = text.mid(i + 1);
        const int wider = std::max(fm.horizontalAdvance(first), fm.horizontalAdvance(second));
        if (wider < bestWidth) {
            bestWidth = wider;
            best = first + QLatin1Char('\n') + second;
        }
    }
    if (best.isEmpty()) {
        return;
    }
    label->setText(best);
    Request();
}

int TColumnTitles::titleWidth(size_t Column) const {
    return titles_[Column]->sizeHint().width() + 4;
}

int TColumnTitles::titleHeight(size_t Column) const {
    const QWidget* title = titles_[Column];
    if (const auto* label = qobject_cast<const QLabel*>(title)) {
        const int lines = static_cast<int>(label->text().count(QLatin1Char('\n'))) + 1;
        return lines > 1 ? lines * label->fontMetrics().height() + 2 : lineHeight_;
    }
    return title->sizeHint().height();
}

void TColumnTitles::SetWidget(size_t Column, QWidget* Widget) {
    if (Column >= titles_.size()) {
        return;
    }
    Widget->setParent(&header_);
    Widget->setVisible(titles_[Column]->isVisible());
    delete titles_[Column];
    titles_[Column] = Widget;
    Place();
}

// ---------------------------------------------------------------------------------------------------
// A list of the caller's rows

TRowList* RowListOf(const QWidget& Row) {
    for (QWidget* p = Row.parentWidget(); p != nullptr; p = p->parentWidget()) {
        if (auto* list = qobject_cast<TRowList*>(p)) {
            return list->Rows() == Row.parentWidget() ? list : nullptr;
        }
    }
    return nullptr;
}

void SetListRowVisible(QWidget& Row, bool Visible) {
    if (TRowList* list = RowListOf(Row)) {
        list->SetRowVisible(&Row, Visible);
    } else {
        Row.setVisible(Visible);
    }
}

TRowList::TRowList(const std::vector<QString>& Titles, QWidget* Parent) : QWidget(Parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    header_ = new QWidget(this);
    header_->setFixedHeight(18);
    titles_ = std::make_unique<TColumnTitles>(Titles, *header_, [this] { return firstShownColumns(); });
    outer->addWidget(header_);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    rows_ = new QWidget();
    layout_ = new QVBoxLayout(rows_);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(1);
    layout_->addStretch(1);
    scroll_->setWidget(rows_);
    outer->addWidget(scroll_);
    rows_->installEventFilter(this);
    // A scroll brings rows into the window: they are made before they are painted.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (unmade_ > 0 && !held_) {
            makeRowsNearWindow();
        }
    });
}

void TRowList::AddRow(QWidget* Row, std::vector<QWidget*> Columns) {
    titles_->FitFields(Columns);
    Row->setParent(rows_);
    holdLayout();
    layout_->insertWidget(layout_->count() - 1, Row);
    showNew(Row);
    entries_.push_back({Row, std::move(Columns), {}});
    Row->installEventFilter(this);
    orderKeys(Row);
}

void TRowList::AddLazyRow(QWidget* Row, std::function<std::vector<QWidget*>()> Make) {
    Row->setParent(rows_);
    holdLayout();
    layout_->insertWidget(layout_->count() - 1, Row);
    showNew(Row);
    entries_.push_back({Row, {}, std::move(Make)});
    ++unmade_;
    Row->installEventFilter(this);
    if (static_cast<int>(entries_.size()) <= kRowsMadeAtOnce) {
        make(entries_.back());
        return;
    }
    if (unmadeHeight_ > 0) {
        Row->setFixedHeight(unmadeHeight_);
    }
    requestMaking();
}

TRowList::Entry* TRowList::entryOf(const QWidget* Row) {
    const auto it =
        std::find_if(entries_.begin(), entries_.end(), [Row](const Entry& e) { return e.Row == Row; });
    return it != entries_.end() ? &*it : nullptr;
}

const TRowList::Entry* TRowList::entryOf(const QWidget* Row) const {
    const auto it =
        std::find_if(entries_.begin(), entries_.end(), [Row](const Entry& e) { return e.Row == Row; });
    return it != entries_.end() ? &*it : nullptr;
}

void TRowList::make(Entry& E) {
    if (!E.Make) {
        return;
    }
    const std::function<std::vector<QWidget*>()> makeRow = std::move(E.Make);
    E.Make = nullptr;
    --unmade_;
    E.Row->setMinimumHeight(0);
    E.Row->setMaximumHeight(QWIDGETSIZE_MAX);
    QWidget* row = E.Row;
    std::vector<QWidget*> columns = makeRow();
    if (!row->isHidden()) {
        // The controls made show as they would have in a row made before it showed: at once, while the
        // rows' layout waits (each shown alone would lay out every row).
        holdLayout();
        for (QObject* child : row->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w != nullptr && !w->isWindow() && w->isHidden() &&
                !w->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
                w->show();
            }
        }
    }
    titles_->FitFields(columns);
    // (The row's entry may have moved while its controls were made.)
    if (Entry* made = entryOf(row)) {
        made->Columns = std::move(columns);
    }
    orderKeys(row);
    titles_->Request();
}

bool TRowList::MakeRow(QWidget* Row) {
    Entry* e = entryOf(Row);
    if (e == nullptr) {
        return false;
    }
    make(*e);
    return true;
}

bool TRowList::IsRowMade(const QWidget* Row) const {
    const Entry* e = entryOf(Row);
    return e != nullptr && !e->Make;
}

int TRowList::MadeRowCount() const {
    return static_cast<int>(entries_.size()) - unmade_;
}

void TRowList::requestMaking() {
    if (making_ || unmade_ == 0) {
        return;
    }
    making_ = true;
    QMetaObject::invokeMethod(
        rows_, [this] { makeRowsNearWindow(); }, Qt::QueuedConnection);
}

void TRowList::makeRowsNearWindow() {
    making_ = false;
    if (unmade_ == 0 || held_) {
        return; // (the layout's release asks again)
    }
    if (static_cast<int>(entries_.size()) <= kRowsMadeAtOnce) {
        for (size_t i = 0; i < entries_.size(); ++i) {
            make(entries_[i]);
        }
        return;
    }
    // A list out of sight has no window: its rows are made once it shows (or when they are scrolled to).
    if (!rows_->isVisible()) {
        return;
    }
    if (placing_) {
        return; // (the scroll area taking the rows' height moved the window: this pass goes on)
    }
    placing_ = true;
    fitUnmadeRows();
    if (unmadeHeight_ == 0) {
        // No row made shows yet to give the height of the rows not made: the first shown is made.
        for (Entry& e : entries_) {
            if (e.Make && !e.Row->isHidden()) {
                make(e);
                break;
            }
        }
        releaseLayout(); // (the row made held it)
        fitUnmadeRows();
    }
    // The rows take their places in their whole height: until the scroll area takes the layout's
    // request, the rows' widget keeps its former height, and the rows squeezed into it would all seem
    // to stand in the window (an open of hundreds of cabinets made every row).
    layout_->activate();
    QEvent relayout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(scroll_, &relayout);
    layout_->activate();
    placing_ = false;
    // The window, and two rows above and below it: a row tabbed into from the window's edge is made
    // already (a scroll makes the rows it brings in before they are drawn).
    const int height = std::max(scroll_->viewport()->height(), 1);
    const int beside = 2 * std::max(unmadeHeight_, 1);
    const QRect near(0, -rows_->y() - beside, std::max(rows_->width(), 1), height + 2 * beside);
    std::vector<QWidget*> due;
    for (const Entry& e : entries_) {
        if (e.Make && !e.Row->isHidden() && e.Row->geometry().intersects(near)) {
            due.push_back(e.Row);
        }
    }
    for (QWidget* row : due) {
        MakeRow(row);
    }
    if (!due.empty()) {
        // The rows made take their own heights: once laid out again, the rows then near are made.
        fitUnmadeRows();
        requestMaking();
    }
}

void TRowList::fitUnmadeRows() {
    if (unmade_ == 0) {
        return;
    }
    int height = 0;
    for (const Entry& e : entries_) {
        if (!e.Make && !e.Row->isHidden()) {
            const int width = rows_->contentsRect().width();
            height = e.Row->hasHeightForWidth() && width > 0 ? e.Row->heightForWidth(width)
                                                             : e.Row->sizeHint().height();
            break;
        }
    }
    if (height <= 0 || height == unmadeHeight_) {
        return;
    }
    unmadeHeight_ = height;
    for (const Entry& e : entries_) {
        if (e.Make) {
            e.Row->setFixedHeight(height);
        }
    }
}

void TRowList::ShareWidth(QWidget* Row, QWidget* Part, int Least) {
    // Measured once as it comes, and again only when its own row changes.
    SharedPart part{Part, Part->objectName(), Least, Part->sizeHint().width()};
    SharedColumn& column = columns_[part.Column];
    column.Asked.insert(part.Asked);
    const int widest = *column.Asked.rbegin();
    giveWidth(part, std::max(widest, column.Given));
    if (widest != column.Given) {
        requestSharing();
    }
    shared_[Row].push_back(std::move(part));
}

void TRowList::giveWidth(const SharedPart& Part, int Widest) const {
    if (Part.Part != nullptr) {
        Part.Part->setMinimumWidth(std::max(Widest, Part.Least));
    }
}

void TRowList::measureShared(QWidget* Row) {
    const auto it = shared_.find(Row);
    if (it == shared_.end()) {
        return;
    }
    for (SharedPart& part : it->second) {
        if (part.Part == nullptr) {
            continue;
        }
        const int asked = part.Part->sizeHint().width();
        if (asked == part.Asked) {
            continue;
        }
        SharedColumn& column = columns_[part.Column];
        column.Asked.erase(column.Asked.find(part.Asked));
        column.Asked.insert(asked);
        part.Asked = asked;
        if (*column.Asked.rbegin() != column.Given) {
            requestSharing();
        }
    }
}

void TRowList::forgetShared(QWidget* Row) {
    const auto it = shared_.find(Row);
    if (it == shared_.end()) {
        return;
    }
    for (const SharedPart& part : it->second) {
        SharedColumn& column = columns_[part.Column];
        column.Asked.erase(column.Asked.find(part.Asked));
        if ((column.Asked.empty() ? -1 : *column.Asked.rbegin()) != column.Given) {
            requestSharing();
        }
    }
    shared_.erase(it);
}

void TRowList::requestSharing() {
    if (sharing_) {
        return;
    }
    sharing_ = true;
    // The rows are the call's context: a list freed before it runs takes the call with it.
    QMetaObject::invokeMethod(
        rows_, [this] { shareWidths(); }, Qt::QueuedConnection);
}

void TRowList::shareWidths() {
    // The parts of one name (a column: the layers' names, the models') share the widest of them: the
    // columns whose widest changed give it to each of their parts.
    sharing_ = false;
    std::vector<QString> changed;
    for (auto it = columns_.begin(); it != columns_.end();) {
        SharedColumn& column = it->second;
        if (column.Asked.empty()) {
            it = columns_.erase(it);
            continue;
        }
        if (*column.Asked.rbegin() != column.Given) {
            column.Given = *column.Asked.rbegin();
            changed.push_back(it->first);
        }
        ++it;
    }
    if (changed.empty()) {
        return;
    }
    for (const auto& [row, parts] : shared_) {
        for (const SharedPart& part : parts) {
            if (std::find(changed.begin(), changed.end(), part.Column) != changed.end()) {
                giveWidth(part, columns_[part.Column].Given);
            }
        }
    }
}

void TRowList::holdLayout() {
    // A list out of sight lays out nothing until it shows.
    if (held_ || !rows_->isVisible()) {
        return;
    }
    held_ = true;
    layout_->setEnabled(false);
    QMetaObject::invokeMethod(
        rows_, [this] { releaseLayout(); }, Qt::QueuedConnection);
}

void TRowList::showNew(QWidget* Row) {
    // Shown as the layout would show it once control is back in the event loop (unless it was hidden
    // on purpose): with the rows shown by the hundred, while the layout waits.
    if (Row->isHidden() && !Row->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
        showLater(Row);
    }
}

void TRowList::showLater(QWidget* Row) {
    holdLayout();
    // Out of sight, a show only marks the row; a list of a few rows shows them at once.
    if (!rows_->isVisible() || static_cast<int>(entries_.size()) < kRowsMadeAtOnce) {
        Row->show();
        return;
    }
    if (std::find(toShow_.begin(), toShow_.end(), Row) == toShow_.end()) {
        toShow_.push_back(Row);
    }
}

bool TRowList::RowShown(const QWidget* Row) const {
    return !Row->isHidden() || std::find(toShow_.begin(), toShow_.end(), Row) != toShow_.end();
}

void TRowList::showWaiting() {
    if (toShow_.empty()) {
        return;
    }
    std::vector<QPointer<QWidget>> rows = std::move(toShow_);
    toShow_.clear();
    // A row shown alone in a shown list asks the window system where the pointer is (to tell the row
    // under it that the pointer entered): rows shown by the hundred ask once, shown with the list
    // around them. Not while a control of the list holds the keyboard or the mouse, which the list's
    // hiding would take from it.
    const QWidget* focus = QApplication::focusWidget();
    const QWidget* grabber = QWidget::mouseGrabber();
    const bool together =
        rows.size() > 1 && rows_->isVisible() && !(focus != nullptr && rows_->isAncestorOf(focus)) &&
        !(grabber != nullptr && rows_->isAncestorOf(grabber)) && QApplication::mouseButtons() == Qt::NoButton;
    if (together) {
        rows_->hide();
    }
    for (const QPointer<QWidget>& row : rows) {
        if (row != nullptr) {
            row->show();
        }
    }
    if (together) {
        rows_->show();
    }
}

void TRowList::releaseLayout() {
    if (!held_) {
        return;
    }
    showWaiting();
    held_ = false;
    layout_->setEnabled(true);
    layout_->invalidate();
    // A list put out of sight while its layout waited (a command that showed its page for a moment and
    // then brought another to the front) lays its rows out when it shows again: laid out now, they
    // would be squeezed into the height the rows' widget had, and the scroll area, out of sight too,
    // would never hear of their new height, nor would it once the list shows with its layout done.
    if (rows_->isVisible()) {
        layout_->activate();
    }
    // The scroll area takes the rows' new height.
    QCoreApplication::postEvent(rows_, new QEvent(QEvent::LayoutRequest));
    requestMaking();
}

void TRowList::SetRowVisible(QWidget* Row, bool Visible) {
    if (Visible) {
        if (Row->isHidden()) {
            showLater(Row);
        }
        return;
    }
    std::erase(toShow_, Row);
    if (!Row->isHidden()) {
        holdLayout();
        Row->hide();
    }
}

void TRowList::RemoveRow(QWidget* Row) {
    // Looked for from the end: a list emptied (a cleared project) loses its last row first.
    const auto last =
        std::find_if(entries_.rbegin(), entries_.rend(), [Row](const Entry& e) { return e.Row == Row; });
    if (last != entries_.rend()) {
        const auto it = std::prev(last.base());
        if (it->Make) {
            --unmade_;
        }
        entries_.erase(it);
        // A list back to a few dozen rows makes them all.
        if (static_cast<int>(entries_.size()) <= kRowsMadeAtOnce) {
            requestMaking();
        }
    }
    forgetShared(Row);
    keys_.erase(Row);
    std::erase(toShow_, Row);
    holdLayout();
    // Out of the layout as removeWidget takes it, without its walk over every row: the last row
    // (before the closing stretch) is looked at first.
    int at = layout_->count() - 2;
    if (const QLayoutItem* item = layout_->itemAt(at); item == nullptr || item->widget() != Row) {
        at = layout_->indexOf(Row);
    }
    if (at >= 0) {
        delete layout_->takeAt(at);
        layout_->invalidate();
    }
    // Hidden and freed later under its parent: taking it out of the window now would walk the
    // window's whole focus chain once per row.
    Row->hide();
    Row->deleteLater();
    titles_->Request();
}

void TRowList::SortRows(const std::vector<QWidget*>& Order) {
    int at = 0;
    bool moved = false;
    for (QWidget* row : Order) {
        // A row already in its place stays: rows kept in order are walked once, not searched.
        if (const QLayoutItem* item = layout_->itemAt(at); item != nullptr && item->widget() == row) {
            ++at;
            continue;
        }
        if (layout_->indexOf(row) < 0) {
            continue;
        }
        holdLayout();
        layout_->removeWidget(row);
        layout_->insertWidget(at++, row);
        moved = true;
    }
    if (moved) {
        orderAllKeys();
    }
}

QWidget* TRowList::keysBefore(int Place) const {
    for (int i = Place - 1; i >= 0; --i) {
        const QWidget* row = layout_->itemAt(i)->widget();
        if (const auto it = keys_.find(row); it != keys_.end()) {
            if (QWidget* last = lastOf(it->second)) {
                return last;
            }
        }
    }
    return lastOf(keyControls(*header_));
}

void TRowList::orderKeys(QWidget* Row, int Place) {
    std::vector<QPointer<QWidget>>& keys = keys_[Row] = keyControls(*Row);
    if (keys.empty()) {
        return;
    }
    // A new control joins the window's Tab order at its end, wherever its row stands: the row's
    // controls follow those of the rows before it (or the list's place, for the first row).
    QWidget* before = keysBefore(Place >= 0 ? Place : layout_->indexOf(Row));
    QWidget* anchor = before != nullptr ? before : rows_;
    const Qt::FocusPolicy anchorPolicy = anchor->focusPolicy();
    // (The order is set after a control that takes the keyboard: the rows' widget, which takes none,
    // takes it for this call only.)
    if (anchorPolicy == Qt::NoFocus) {
        anchor->setFocusPolicy(Qt::TabFocus);
    }
    QWidget* previous = anchor;
    for (const QPointer<QWidget>& key : keys) {
        if (key != nullptr) {
            QWidget::setTabOrder(previous, key);
            previous = key;
        }
    }
    anchor->setFocusPolicy(anchorPolicy);
}

void TRowList::orderAllKeys() {
    for (int i = 0; i < layout_->count(); ++i) {
        if (QWidget* row = layout_->itemAt(i)->widget(); row != nullptr && keys_.contains(row)) {
            orderKeys(row, i);
        }
    }
}

void TRowList::ScrollTo(QWidget* Row) {
    // A row just added shows, and the rows are laid out around it, only once control is back in the
    // event loop: shown (unless it was hidden on purpose), made and laid out now, with the scroll area
    // taking the rows' new height, it can be scrolled to at once.
    releaseLayout();
    if (Row->isHidden() && !Row->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
        Row->show();
    }
    MakeRow(Row);
    layout_->activate();
    QEvent relayout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(scroll_, &relayout);
    // Only up and down: a row wider than the list would be centred sideways, its first columns (the
    // tick box, the name) out of view.
    QScrollBar* sideways = scroll_->horizontalScrollBar();
    const int left = sideways->value();
    scroll_->ensureWidgetVisible(Row, 0, scroll_->viewport()->height() / 2);
    sideways->setValue(left);
}

void TRowList::SetTitle(size_t Column, const QString& Text) {
    titles_->SetTitle(Column, Text);
}

void TRowList::SetTitleHint(size_t Column, const QString& Hint) {
    titles_->SetTitleHint(Column, Hint);
}

void TRowList::SetTitleColor(size_t Column, const QColor& Color) {
    titles_->SetTitleColor(Column, Color);
}

void TRowList::SetColumnHeader(size_t Column, QWidget* Widget) {
    titles_->SetWidget(Column, Widget);
    for (const Entry& e : entries_) {
        titles_->FitFields(e.Columns);
    }
}

bool TRowList::eventFilter(QObject* Watched, QEvent* Event) {
    // The titles follow the rows: laid out again, resized, scrolled sideways, shown or hidden; and the
    // list's least width follows the rows' own.
    const QEvent::Type t = Event->type();
    if (t == QEvent::LayoutRequest || t == QEvent::Resize || t == QEvent::Move || t == QEvent::Show ||
        t == QEvent::Hide) {
        titles_->Request();
    }
    if (t == QEvent::LayoutRequest && Watched != rows_ && !shared_.empty()) {
        // A row's name changed: the parts the rows share follow the widest.
        measureShared(static_cast<QWidget*>(Watched));
    }
    if (t == QEvent::LayoutRequest || t == QEvent::Show || t == QEvent::Hide) {
        updateGeometry();
    }
    if (Watched == rows_ && (t == QEvent::LayoutRequest || t == QEvent::Resize || t == QEvent::Show)) {
        requestMaking();
    }
    return QWidget::eventFilter(Watched, Event);
}

int TRowList::RowsWidth() const {
    int widest = 0;
    for (const Entry& e : entries_) {
        if (!e.Row->isHidden() && !e.Make) {
            widest = std::max(widest, std::max(e.Row->minimumWidth(), e.Row->minimumSizeHint().width()));
        }
    }
    return widest;
}

QSize TRowList::minimumSizeHint() const {
    // Every row whole side to side beside a vertical scroll bar: no control of a row waits behind a
    // sideways scroll; what stands beside the list gives way instead.
    const QSize least = QWidget::minimumSizeHint();
    const int rows =
        RowsWidth() + 2 * scroll_->frameWidth() + scroll_->verticalScrollBar()->sizeHint().width();
    return {std::max(least.width(), rows), least.height()};
}

QSize TRowList::sizeHint() const {
    return QWidget::sizeHint().expandedTo(minimumSizeHint());
}

std::vector<QWidget*> TRowList::firstShownColumns() const {
    for (int i = 0; i < layout_->count(); ++i) {
        QWidget* row = layout_->itemAt(i)->widget();
        if (row == nullptr || !row->isVisibleTo(rows_)) {
            continue;
        }
        // (A row not made yet stands under the titles of the rows made.)
        const auto it =
            std::find_if(entries_.begin(), entries_.end(), [row](const Entry& e) { return e.Row == row; });
        if (it != entries_.end() && !it->Make) {
            return it->Columns;
        }
    }
    return {};
}

} // namespace vendrel
