#pragma once
// A row of a panel's parts (its header column, its groups, its table) that breaks onto further lines
// where the panel is narrower than the row, so that a page scrolls the panel up and down, never
// sideways. A line takes as many parts as fit at their least widths, brings them towards the widths
// they ask for with the room left, and gives what is left then to the widgets that grow sideways (a
// table); a part that itself breaks into lines joins a line only at the width it asks for. Every part
// of a line takes the line's height, and the last line reaches down to the foot, as in a box row.

#include <QLayout>

#include <vector>

namespace vendrel {

class TWrapLayout : public QLayout {
public:
    explicit TWrapLayout(QWidget* Parent = nullptr);
    ~TWrapLayout() override;

    // Appends a layout as one part.
    void addLayout(QLayout* Layout);

    void addItem(QLayoutItem* Item) override;
    int count() const override;
    QLayoutItem* itemAt(int Index) const override;
    QLayoutItem* takeAt(int Index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int Width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& Rect) override;

private:
    // Lays the parts out in Rect (only measures without Apply); returns the height taken.
    int arrange(const QRect& Rect, bool Apply) const;

    std::vector<QLayoutItem*> items_;
};

} // namespace vendrel
