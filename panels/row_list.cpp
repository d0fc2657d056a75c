#include "panels/row_list.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vendrel {

TRowList::TRowList(const std::vector<QString>& Titles, QWidget* Parent) : QWidget(Parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    header_ = new QWidget(this);
    header_->setFixedHeight(18);
    for (const QString& title : Titles) {
        auto* label = new QLabel(title, header_);
        label->setAlignment(Qt::AlignCenter);
        label->hide();
        titles_.push_back(label);
    }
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

namespace {

// A field at least as wide as its column's title (a check box under "On / Off", a number under "Item
// Number"), so that the title reads whole and stays clear of its neighbours.
void fitUnderTitle(QWidget& Field, const QWidget& Title) {
    const int need = Title.sizeHint().width() + 4;
    if (Field.minimumWidth() < need) {
        Field.setMinimumWidth(need);
    }
    if (Field.maximumWidth() < need) {
        Field.setMaximumWidth(need);
    }
}

} // namespace

void TRowList::AddRow(QWidget* Row, std::vector<QWidget*> Columns) {
    for (size_t k = 0; k < titles_.size() && k < Columns.size(); ++k) {
        fitUnderTitle(*Columns[k], *titles_[k]);
    }
    Row->setParent(rows_);
    layout_->insertWidget(layout_->count() - 1, Row);
    entries_.push_back({Row, std::move(Columns)});
    Row->installEventFilter(this);
}

void TRowList::RemoveRow(QWidget* Row) {
    const auto it =
        std::find_if(entries_.begin(), entries_.end(), [Row](const Entry& e) { return e.Row == Row; });
    if (it != entries_.end()) {
        entries_.erase(it);
    }
    layout_->removeWidget(Row);
    // Hidden and freed later under its parent: taking it out of the window now would walk the
    // window's whole focus chain once per row, minutes for the rows of a 100 x 100 cluster.
    Row->hide();
    Row->deleteLater();
    placeHeader();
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
    scroll_->ensureWidgetVisible(Row, 0, scroll_->viewport()->height() / 2);
}

void TRowList::SetColumnHeader(size_t Column, QWidget* Widget) {
    if (Column >= titles_.size()) {
        return;
    }
    Widget->setParent(header_);
    Widget->setVisible(titles_[Column]->isVisible());
    delete titles_[Column];
    titles_[Column] = Widget;
    for (const Entry& e : entries_) {
        if (Column < e.Columns.size()) {
            fitUnderTitle(*e.Columns[Column], *Widget);
        }
    }
    placeHeader();
}

bool TRowList::eventFilter(QObject* Watched, QEvent* Event) {
    // The titles follow the rows: laid out again, resized, scrolled sideways, shown or hidden.
    const QEvent::Type t = Event->type();
    if (t == QEvent::LayoutRequest || t == QEvent::Resize || t == QEvent::Move || t == QEvent::Show ||
        t == QEvent::Hide) {
        // One placing for every event up to it: a thousand new rows ask once, not once each.
        if (!headerPending_) {
            headerPending_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    headerPending_ = false;
                    placeHeader();
                },
                Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

void TRowList::placeHeader() {
    for (int i = 0; i < layout_->count(); ++i) {
        QWidget* row = layout_->itemAt(i)->widget();
        if (row == nullptr || !row->isVisibleTo(rows_)) {
            continue;
        }
        const auto it =
            std::find_if(entries_.begin(), entries_.end(), [row](const Entry& e) { return e.Row == row; });
        if (it == entries_.end()) {
            continue;
        }
        for (size_t k = 0; k < titles_.size() && k < it->Columns.size(); ++k) {
            const QWidget* field = it->Columns[k];
            // A field the row does not show (a choice its model does not offer) has no title: its
            // place is taken by the next field.
            if (!field->isVisibleTo(row)) {
                titles_[k]->hide();
                continue;
            }
            const QPoint at = field->mapTo(header_->window(), QPoint(0, 0));
            const QPoint local = header_->mapFrom(header_->window(), at);
            titles_[k]->setGeometry(local.x(), 0, field->width(), header_->height());
            titles_[k]->show();
        }
        return;
    }
    for (QWidget* title : titles_) {
        title->hide();
    }
}

} // namespace vendrel
