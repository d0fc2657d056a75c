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
#include <map>

namespace vendrel {

bool IsLightRowColor(QColor Background) {
    return Background.lightnessF() > 0.5;
}

QColor RowDarkText() {
    return {0x14, 0x16, 0x18};
}

void PaintRowBackground(QWidget& Row, bool Selected) {
    QPalette pal = Row.palette();
    const QColor background = QColor::fromRgba(Selected ? 0xFF87949F : 0xFF454B55);
    pal.setColor(QPalette::Window, background);
    const QColor text =
        IsLightRowColor(background) ? RowDarkText() : QApplication::palette().color(QPalette::WindowText);
    pal.setColor(QPalette::Active, QPalette::WindowText, text);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, text);
    Row.setPalette(pal);
    // A row in a scroll area's viewport would otherwise take the viewport's role (Base) for its fill.
    Row.setBackgroundRole(QPalette::Window);
    // A flat button (a lock's mark) writes its text on the row's colour, as a label does.
    for (QToolButton* flat : Row.findChildren<QToolButton*>()) {
        if (flat->autoRaise()) {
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
}

void TRowList::AddRow(QWidget* Row, std::vector<QWidget*> Columns) {
    titles_->FitFields(Columns);
    Row->setParent(rows_);
    layout_->insertWidget(layout_->count() - 1, Row);
    entries_.push_back({Row, std::move(Columns)});
    Row->installEventFilter(this);
}

void TRowList::ShareWidth(QWidget* Row, QWidget* Part, int Least) {
    shared_.push_back({Row, Part, Least});
    shareWidths();
}

void TRowList::shareWidths() {
    // The parts of one name (a column: the layers' names, the models') share the widest of them.
    std::map<QString, int> widest;
    for (const SharedPart& s : shared_) {
        if (s.Part != nullptr) {
            int& w = widest[s.Part->objectName()];
            w = std::max(w, s.Part->sizeHint().width());
        }
    }
    for (const SharedPart& s : shared_) {
        if (s.Part != nullptr) {
            s.Part->setMinimumWidth(std::max(widest[s.Part->objectName()], s.Least));
        }
    }
}

void TRowList::RemoveRow(QWidget* Row) {
    const auto it =
        std::find_if(entries_.begin(), entries_.end(), [Row](const Entry& e) { return e.Row == Row; });
    if (it != entries_.end()) {
        entries_.erase(it);
    }
    const auto gone =
        std::remove_if(shared_.begin(), shared_.end(), [Row](const SharedPart& s) { return s.Row == Row; });
    if (gone != shared_.end()) {
        shared_.erase(gone, shared_.end());
        shareWidths();
    }
    layout_->removeWidget(Row);
    // Hidden and freed later under its parent: taking it out of the window now would walk the
    // window's whole focus chain once per row.
    Row->hide();
    Row->deleteLater();
    titles_->Place();
}

void TRowList::SortRows(const std::vector<QWidget*>& Order) {
    int at = 0;
    for (QWidget* row : Order) {
        // A row already in its place stays: rows kept in order are walked once, not searched.
        if (const QLayoutItem* item = layout_->itemAt(at); item != nullptr && item->widget() == row) {
            ++at;
            continue;
        }
        if (layout_->indexOf(row) < 0) {
            continue;
        }
        layout_->removeWidget(row);
        layout_->insertWidget(at++, row);
    }
}

void TRowList::ScrollTo(QWidget* Row) {
    // A row just added shows, and the rows are laid out around it, only once control is back in the
    // event loop: shown (unless it was hidden on purpose) and laid out now, with the scroll area taking
    // the rows' new height, it can be scrolled to at once.
    if (Row->isHidden() && !Row->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
        Row->show();
    }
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
        shareWidths();
    }
    if (t == QEvent::LayoutRequest || t == QEvent::Show || t == QEvent::Hide) {
        updateGeometry();
    }
    return QWidget::eventFilter(Watched, Event);
}

int TRowList::RowsWidth() const {
    int widest = 0;
    for (const Entry& e : entries_) {
        if (!e.Row->isHidden()) {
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
        const auto it =
            std::find_if(entries_.begin(), entries_.end(), [row](const Entry& e) { return e.Row == row; });
        if (it != entries_.end()) {
            return it->Columns;
        }
    }
    return {};
}

} // namespace vendrel
