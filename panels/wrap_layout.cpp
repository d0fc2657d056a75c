#include "panels/wrap_layout.h"

#include <QWidget>

#include <algorithm>

namespace vendrel {

namespace {

// The room between two parts and between two lines.
constexpr int kDefaultGap = 6;

// A part that asks for the room a line leaves: a widget that asks for it itself (a table), not one that
// only holds fields which would stretch (a column of a name and a few numbers).
bool grows(const QLayoutItem& Item) {
    const QWidget* w = Item.widget();
    return w != nullptr && (w->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag) != 0;
}

} // namespace

TWrapLayout::TWrapLayout(QWidget* Parent) : QLayout(Parent) {}

TWrapLayout::~TWrapLayout() {
    // Each item leaves the list before it is freed: a part that is a layout of its own tells this one,
    // its parent, that it goes (QLayout::childEvent takes it out of the items).
    while (!items_.empty()) {
        QLayoutItem* item = items_.back();
        items_.pop_back();
        delete item;
    }
}

void TWrapLayout::addLayout(QLayout* Layout) {
    addChildLayout(Layout);
    addItem(Layout);
}

void TWrapLayout::addItem(QLayoutItem* Item) {
    items_.push_back(Item);
    invalidate();
}

int TWrapLayout::count() const {
    return static_cast<int>(items_.size());
}

QLayoutItem* TWrapLayout::itemAt(int Index) const {
    return Index >= 0 && Index < count() ? items_[static_cast<size_t>(Index)] : nullptr;
}

QLayoutItem* TWrapLayout::takeAt(int Index) {
    if (Index < 0 || Index >= count()) {
        return nullptr;
    }
    QLayoutItem* item = items_[static_cast<size_t>(Index)];
    items_.erase(items_.begin() + Index);
    invalidate();
    return item;
}

Qt::Orientations TWrapLayout::expandingDirections() const {
    return Qt::Horizontal;
}

bool TWrapLayout::hasHeightForWidth() const {
    return true;
}

int TWrapLayout::heightForWidth(int Width) const {
    return arrange(QRect(0, 0, Width, 0), false);
}

QSize TWrapLayout::minimumSize() const {
    QSize least;
    for (const QLayoutItem* item : items_) {
        if (!item->isEmpty()) {
            least = least.expandedTo(item->minimumSize());
        }
    }
    const QMargins m = contentsMargins();
    return least + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TWrapLayout::sizeHint() const {
    // All parts on one line.
    const int gap = spacing() >= 0 ? spacing() : kDefaultGap;
    int width = 0, height = 0, parts = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint().expandedTo(item->minimumSize());
        width += hint.width();
        height = std::max(height, hint.height());
        ++parts;
    }
    const QMargins m = contentsMargins();
    return {width + std::max(parts - 1, 0) * gap + m.left() + m.right(), height + m.top() + m.bottom()};
}

void TWrapLayout::setGeometry(const QRect& Rect) {
    QLayout::setGeometry(Rect);
    arrange(Rect, true);
}

int TWrapLayout::arrange(const QRect& Rect, bool Apply) const {
    const int gap = spacing() >= 0 ? spacing() : kDefaultGap;
    const QRect area = Rect.marginsRemoved(contentsMargins());
    std::vector<QLayoutItem*> shown;
    for (QLayoutItem* item : items_) {
        if (!item->isEmpty()) {
            shown.push_back(item);
        }
    }
    int y = area.top();
    size_t next = 0;
    while (next < shown.size()) {
        // The parts of one line: as many as fit at their least widths (the first one in any case). A part
        // that itself breaks into lines (the corners of a zone) joins a line only where it fits on one
        // line of its own: narrower, it would grow tall beside parts that do not.
        int least = 0;
        size_t end = next;
        for (; end < shown.size(); ++end) {
            const QLayoutItem& item = *shown[end];
            const int w = std::min(item.minimumSize().width(), area.width());
            const int fits = item.hasHeightForWidth() ? std::max(w, item.sizeHint().width()) : w;
            if (end > next && least + gap + fits > area.width()) {
                break;
            }
            least += (end == next ? 0 : gap) + w;
        }
        // What the line leaves beyond the least widths brings the parts towards the widths they ask for,
        // each by the same share of what it lacks; what is left then goes to the parts that grow sideways.
        std::vector<int> widths;
        int lacking = 0;
        for (size_t k = next; k < end; ++k) {
            const QLayoutItem& item = *shown[k];
            const int min = item.minimumSize().width();
            widths.push_back(min);
            lacking += std::max(std::min(item.sizeHint().width(), item.maximumSize().width()) - min, 0);
        }
        int free = std::max(area.width() - least, 0);
        const int spent = std::min(free, lacking);
        int given = 0, lackSoFar = 0;
        for (size_t k = next; k < end && lacking > 0; ++k) {
            const QLayoutItem& item = *shown[k];
            lackSoFar +=
                std::max(std::min(item.sizeHint().width(), item.maximumSize().width()) - widths[k - next], 0);
            // Shares rounded so that together they are exactly what is spent.
            const int share = static_cast<int>(static_cast<int64_t>(spent) * lackSoFar / lacking) - given;
            widths[k - next] += share;
            given += share;
        }
        free -= spent;
        int growing = 0;
        for (size_t k = next; k < end; ++k) {
            growing += grows(*shown[k]) ? 1 : 0;
        }
        for (size_t k = next; k < end && growing > 0; ++k) {
            if (grows(*shown[k])) {
                const int share = free / growing--;
                const int grown = std::min(widths[k - next] + share, shown[k]->maximumSize().width());
                free -= grown - widths[k - next];
                widths[k - next] = grown;
            }
        }
        int height = 0;
        for (size_t k = next; k < end; ++k) {
            const QLayoutItem& item = *shown[k];
            const int h =
                item.hasHeightForWidth() ? item.heightForWidth(widths[k - next]) : item.sizeHint().height();
            height = std::max({height, h, item.minimumSize().height()});
        }
        if (Apply) {
            // The last line reaches down to the foot of the area, as a single row of parts did.
            if (end == shown.size()) {
                height = std::max(height, area.bottom() + 1 - y);
            }
            int x = area.left();
            for (size_t k = next; k < end; ++k) {
                const int w = widths[k - next];
                shown[k]->setGeometry(QRect(x, y, w, std::min(height, shown[k]->maximumSize().height())));
                x += w + gap;
            }
        }
        y += height + gap;
        next = end;
    }
    const QMargins m = contentsMargins();
    return (shown.empty() ? 0 : y - gap - area.top()) + m.top() + m.bottom();
}

} // namespace vendrel
