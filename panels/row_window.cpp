#include "panels/row_window.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace vendrel {

namespace {

// The gap between two rows, in pixels, as in TRowList.
constexpr int kRowGap = 1;

bool takesTabFocus(const QWidget* W) {
    return (W->focusPolicy() & Qt::TabFocus) != 0;
}

} // namespace

// The scroll area: it scrolls by placing the rows again, and routes Tab and Backtab from a row to the
// list.
class TRowWindow::TArea : public QAbstractScrollArea {
public:
    TArea(TRowWindow& List, QWidget* Parent) : QAbstractScrollArea(Parent), list_(List) {}

protected:
    void scrollContentsBy(int, int) override { list_.layoutRows(); }
    bool focusNextPrevChild(bool Next) override {
        return list_.moveFocus(Next) || QAbstractScrollArea::focusNextPrevChild(Next);
    }

private:
    TRowWindow& list_;
};

TRowWindow::TRowWindow(const std::vector<QString>& Titles, TRowKind Kind, QWidget* Parent)
    : QWidget(Parent), kind_(std::move(Kind)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    header_ = new QWidget(this);
    header_->setFixedHeight(18);
    titles_ = std::make_unique<TColumnTitles>(Titles, *header_, [this] { return firstShownColumns(); });
    outer->addWidget(header_);
    area_ = new TArea(*this, this);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(area_);
    area_->viewport()->installEventFilter(this);
}

TRowWindow::~TRowWindow() = default;

QWidget* TRowWindow::Rows() const {
    return area_->viewport();
}

QAbstractScrollArea* TRowWindow::Scroll() const {
    return area_;
}

void TRowWindow::SetColumnHeader(size_t Column, QWidget* Widget) {
    titles_->SetWidget(Column, Widget);
    for (const auto& slot : slots_) {
        titles_->FitFields(slot->Columns);
    }
}

void TRowWindow::SetCount(size_t Count) {
    count_ = Count;
    RefillRows();
}

void TRowWindow::RefillRows() {
    for (const auto& slot : slots_) {
        slot->Stale = slot->Bound;
    }
    layoutRows();
}

QWidget* TRowWindow::RowWidget(size_t Index) const {
    // (A widget still to be bound again, in a list out of sight, shows another row's object.)
    const TSlot* slot = slotOf(Index);
    return slot != nullptr && !slot->Stale ? slot->Row : nullptr;
}

QWidget* TRowWindow::ShowRow(size_t Index) {
    if (Index >= count_) {
        return nullptr;
    }
    placeNow(); // the row's height is known once a row is made
    QScrollBar* bar = area_->verticalScrollBar();
    const qint64 top = bar->value();
    const qint64 height = area_->viewport()->height();
    const qint64 y = static_cast<qint64>(Index) * pitch_;
    if (y < top || height < rowHeight_) {
        bar->setValue(static_cast<int>(y));
    } else if (y + rowHeight_ > top + height) {
        bar->setValue(static_cast<int>(y + rowHeight_ - height));
    }
    placeNow();
    return RowWidget(Index);
}

size_t TRowWindow::FirstShown() const {
    if (pitch_ == 0) {
        return 0;
    }
    return std::min(count_, static_cast<size_t>(area_->verticalScrollBar()->value() / pitch_));
}

size_t TRowWindow::LastShown() const {
    if (pitch_ == 0 || count_ == 0) {
        return 0;
    }
    const qint64 bottom =
        static_cast<qint64>(area_->verticalScrollBar()->value()) + area_->viewport()->height();
    const auto last = static_cast<size_t>((bottom + pitch_ - 1) / pitch_);
    return std::min(count_, std::max(last, FirstShown() + 1));
}

QSize TRowWindow::minimumSizeHint() const {
    const QSize least = QWidget::minimumSizeHint();
    if (minRowWidth_ == 0) {
        return least;
    }
    const int around = 2 * area_->frameWidth() + area_->verticalScrollBar()->sizeHint().width();
    return {std::max(least.width(), minRowWidth_ + around), least.height()};
}

int TRowWindow::rowWidth() const {
    int widest = minRowWidth_;
    for (const auto& slot : slots_) {
        if (slot->Bound) {
            widest = std::max(widest, slot->Row->minimumSizeHint().width());
        }
    }
    return std::max(widest, area_->viewport()->width());
}

void TRowWindow::layoutRows() {
    // A list out of sight makes and fills no row: its rows are placed when it comes into sight, from
    // their objects as they are then.
    if (!isVisible() && !placing_) {
        return;
    }
    if (laying_) {
        // A scroll bar shown or hidden by the placing resizes the window: place once more after it.
        again_ = true;
        return;
    }
    const QScopedValueRollback<bool> laying(laying_, true);
    for (int pass = 0; pass < 3; ++pass) {
        again_ = false;
        placeRows();
        if (!again_) {
            break;
        }
    }
}

void TRowWindow::placeNow() {
    const QScopedValueRollback<bool> placing(placing_, true);
    layoutRows();
}

void TRowWindow::showEvent(QShowEvent* Event) {
    layoutRows();
    QWidget::showEvent(Event);
}

void TRowWindow::placeRows() {
    if (count_ > 0 && slots_.empty()) {
        makeSlot(); // measures the rows
    }
    QWidget* view = area_->viewport();
    const int viewHeight = view->height();
    const int viewWidth = view->width();
    // Rows of one height stacked: the scroll range is theirs, whether or not the list is shown yet.
    const qint64 total = static_cast<qint64>(count_) * pitch_;
    const int range = static_cast<int>(
        std::min<qint64>(std::numeric_limits<int>::max(), std::max<qint64>(0, total - viewHeight)));
    QScrollBar* vertical = area_->verticalScrollBar();
    vertical->setRange(0, range);
    vertical->setPageStep(std::max(viewHeight, 1));
    vertical->setSingleStep(std::max(pitch_, 1));
    const int width = rowWidth();
    QScrollBar* sideways = area_->horizontalScrollBar();
    sideways->setRange(0, std::max(0, width - viewWidth));
    sideways->setPageStep(std::max(viewWidth, 1));
    sideways->setSingleStep(20);

    // The window and one row on either side, so that the focus can step out of it by the keyboard.
    const size_t first = FirstShown();
    const size_t last = LastShown();
    const size_t from = first > 0 ? first - 1 : 0;
    const size_t to = std::min(count_, last + 1);

    // Widgets of rows that left (but not the row with the focus) go to the rows that came.
    std::vector<TSlot*> spare;
    for (const auto& slot : slots_) {
        if (!slot->Bound) {
            spare.push_back(slot.get());
            continue;
        }
        const bool inWindow = slot->Index >= from && slot->Index < to;
        if (slot->Index >= count_ || (!inWindow && !holdsFocus(*slot))) {
            if (holdsFocus(*slot)) {
                // Its row is gone: the focus does not stay in a widget that shows nothing.
                window()->focusWidget()->clearFocus();
            }
            slot->Bound = false;
            spare.push_back(slot.get());
        }
    }
    for (size_t i = from; i < to; ++i) {
        if (slotOf(i) != nullptr) {
            continue;
        }
        TSlot* slot = nullptr;
        if (!spare.empty()) {
            slot = spare.back();
            spare.pop_back();
        } else {
            slot = &makeSlot();
        }
        bindSlot(*slot, i);
    }
    for (TSlot* slot : spare) {
        if (kind_.Unbind) {
            kind_.Unbind(slot->Row);
        }
        slot->Row->hide();
    }

    const int left = sideways->value();
    const qint64 top = vertical->value();
    for (const auto& slot : slots_) {
        if (!slot->Bound) {
            continue;
        }
        if (slot->Stale) {
            bindSlot(*slot, slot->Index);
        }
        const qint64 y = static_cast<qint64>(slot->Index) * pitch_ - top;
        const int clamped = static_cast<int>(std::clamp<qint64>(y, -(1 << 24), 1 << 24));
        slot->Row->setGeometry(-left, clamped, width, rowHeight_);
        if (slot->Row->isHidden()) {
            slot->Row->show();
        }
    }
    titles_->Request();
}

void TRowWindow::bindSlot(TSlot& Slot, size_t Index) {
    Slot.Index = Index;
    Slot.Bound = true;
    Slot.Stale = false;
    kind_.Bind(Slot.Row, Index);
}

TRowWindow::TSlot& TRowWindow::makeSlot() {
    auto slot = std::make_unique<TSlot>();
    QWidget* row = kind_.Make(area_->viewport());
    slot->Row = row;
    slot->Columns = kind_.Columns ? kind_.Columns(row) : std::vector<QWidget*>{};
    titles_->FitFields(slot->Columns);
    // A new row's children follow it in the window's tab order, in the order the row made them.
    for (QWidget* w = row->nextInFocusChain(); w != row && row->isAncestorOf(w); w = w->nextInFocusChain()) {
        if (takesTabFocus(w)) {
            slot->Fields.push_back(w);
            w->installEventFilter(this);
        }
    }
    row->installEventFilter(this);
    row->hide();
    if (pitch_ == 0) {
        rowHeight_ = std::max(row->sizeHint().height(), row->minimumSizeHint().height());
        pitch_ = rowHeight_ + kRowGap;
    }
    if (row->minimumSizeHint().width() > minRowWidth_) {
        minRowWidth_ = row->minimumSizeHint().width();
        updateGeometry();
    }
    slots_.push_back(std::move(slot));
    return *slots_.back();
}

TRowWindow::TSlot* TRowWindow::slotOf(size_t Index) {
    for (const auto& slot : slots_) {
        if (slot->Bound && slot->Index == Index) {
            return slot.get();
        }
    }
    return nullptr;
}

const TRowWindow::TSlot* TRowWindow::slotOf(size_t Index) const {
    return const_cast<TRowWindow*>(this)->slotOf(Index);
}

TRowWindow::TSlot* TRowWindow::slotHolding(const QWidget* Widget) {
    if (Widget == nullptr) {
        return nullptr;
    }
    for (const auto& slot : slots_) {
        if (slot->Bound && (slot->Row == Widget || slot->Row->isAncestorOf(Widget))) {
            return slot.get();
        }
    }
    return nullptr;
}

bool TRowWindow::holdsFocus(const TSlot& Slot) const {
    const QWidget* focus = window()->focusWidget();
    return focus != nullptr && Slot.Row->isAncestorOf(focus);
}

std::vector<QWidget*> TRowWindow::focusableFields(const TSlot& Slot) const {
    std::vector<QWidget*> fields;
    for (QWidget* w : Slot.Fields) {
        if (w->isVisibleTo(Slot.Row) && w->isEnabled()) {
            fields.push_back(w);
        }
    }
    return fields;
}

bool TRowWindow::moveFocus(bool Next) {
    QWidget* focus = window()->focusWidget();
    TSlot* slot = slotHolding(focus);
    if (slot == nullptr) {
        return false;
    }
    // Within the row first.
    const std::vector<QWidget*> fields = focusableFields(*slot);
    const auto at = std::find_if(fields.begin(), fields.end(),
                                 [focus](QWidget* f) { return f == focus || f->isAncestorOf(focus); });
    if (at != fields.end()) {
        const auto k = at - fields.begin();
        if (Next && k + 1 < static_cast<std::ptrdiff_t>(fields.size())) {
            focusField(fields[static_cast<size_t>(k + 1)], Next);
            return true;
        }
        if (!Next && k > 0) {
            focusField(fields[static_cast<size_t>(k - 1)], Next);
            return true;
        }
    }
    // Then on to the next row that has a field to take it.
    size_t index = slot->Index;
    while (Next ? index + 1 < count_ : index > 0) {
        index = Next ? index + 1 : index - 1;
        ShowRow(index);
        const TSlot* target = slotOf(index);
        if (target == nullptr) {
            break;
        }
        const std::vector<QWidget*> into = focusableFields(*target);
        if (!into.empty()) {
            focusField(Next ? into.front() : into.back(), Next);
            return true;
        }
    }
    // Out of the list: on along the window's tab order, past the rows.
    QWidget* rows = area_->viewport();
    for (QWidget* w = Next ? focus->nextInFocusChain() : focus->previousInFocusChain(); w != focus;
         w = Next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (!rows->isAncestorOf(w) && takesTabFocus(w) && w->isVisible() && w->isEnabled()) {
            w->setFocus(Next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

void TRowWindow::focusField(QWidget* Field, bool Next) {
    {
        const QScopedValueRollback<bool> moving(movingFocus_, true);
        Field->setFocus(Next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    ensureVisible(Field);
}

void TRowWindow::ensureVisible(const QWidget* Field) {
    QWidget* view = area_->viewport();
    const QRect r(Field->mapTo(view, QPoint(0, 0)), Field->size());
    QScrollBar* sideways = area_->horizontalScrollBar();
    if (r.left() < 0) {
        sideways->setValue(sideways->value() + r.left());
    } else if (r.right() >= view->width()) {
        sideways->setValue(sideways->value() + std::min(r.left(), r.right() - view->width() + 1));
    }
    QScrollBar* vertical = area_->verticalScrollBar();
    if (r.top() < 0) {
        vertical->setValue(vertical->value() + r.top());
    } else if (r.bottom() >= view->height()) {
        vertical->setValue(vertical->value() + std::min(r.top(), r.bottom() - view->height() + 1));
    }
}

std::vector<QWidget*> TRowWindow::firstShownColumns() const {
    const TSlot* slot = count_ > 0 ? slotOf(FirstShown()) : nullptr;
    return slot != nullptr ? slot->Columns : std::vector<QWidget*>{};
}

bool TRowWindow::eventFilter(QObject* Watched, QEvent* Event) {
    const QEvent::Type t = Event->type();
    if (Watched == area_->viewport()) {
        if (t == QEvent::Resize) {
            layoutRows();
        }
        return QWidget::eventFilter(Watched, Event);
    }
    if (t == QEvent::LayoutRequest || t == QEvent::Resize || t == QEvent::Move) {
        // The titles follow the first row: laid out again, resized, scrolled sideways.
        titles_->Request();
        // A row that grew (a longer name in one of its lists) widens the list, which keeps its columns.
        const auto* row = qobject_cast<QWidget*>(Watched);
        if (t == QEvent::LayoutRequest && row != nullptr && row->parentWidget() == area_->viewport() &&
            row->minimumSizeHint().width() > minRowWidth_) {
            minRowWidth_ = row->minimumSizeHint().width();
            updateGeometry();
            layoutRows();
        }
    } else if (t == QEvent::FocusIn && !movingFocus_) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(Event)->reason();
        auto* field = qobject_cast<QWidget*>(Watched);
        const TSlot* slot = field != nullptr ? slotHolding(field) : nullptr;
        if (slot != nullptr && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)) {
            // Every Tab within the list passes through moveFocus: this focus came from outside, along
            // the window's tab order, into whichever widget of the pool stands there. It goes to the
            // first row shown (Backtab: the last) instead.
            const bool next = reason == Qt::TabFocusReason;
            const size_t first = FirstShown();
            const size_t last = LastShown();
            const TSlot* target = first < last ? slotOf(next ? first : last - 1) : nullptr;
            const std::vector<QWidget*> into =
                target != nullptr ? focusableFields(*target) : std::vector<QWidget*>{};
            if (!into.empty()) {
                focusField(next ? into.front() : into.back(), next);
            }
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

} // namespace vendrel
