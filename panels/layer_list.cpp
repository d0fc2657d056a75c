#include "panels/layer_list.h"

#include "editor/objects/layers.h"
#include "panels/row_list.h"
#include "platform/qt/input_rules.h"
#include "scene/scene_object.h"

#include <QApplication>
#include <QCheckBox>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace vendrel {

namespace {

constexpr int kRowHeight = 26;

QColor qcolor(TAlphaColor c) {
    return QColor::fromRgba(c);
}

QIcon swatch(TAlphaColor c) {
    QPixmap p(15, 10);
    p.fill(qcolor(c));
    return QIcon(p);
}

// A row's colour; its texts (the name and the buttons' letters) dark on a light colour, else the
// window's own, inherited.
void paintBackground(QWidget* w, TAlphaColor c) {
    QPalette pal; // only the roles set here, the rest inherited
    pal.setColor(QPalette::Window, qcolor(c));
    if (IsLightRowColor(qcolor(c))) {
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            pal.setColor(group, QPalette::WindowText, RowDarkText());
            pal.setColor(group, QPalette::ButtonText, RowDarkText());
        }
    }
    w->setPalette(pal);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// A row

TLayerRow::TLayerRow(ILayerHost& Host, TQzLayer* Layer, bool IsTop, QWidget* Parent)
    : QFrame(Parent), AsignedLayer(Layer), IsTopFrame(IsTop), host_(Host) {
    setObjectName(IsTop ? QStringLiteral("SelLayerCopyFrame") : QStringLiteral("LayerFrame"));
    setAutoFillBackground(true);
    setFixedHeight(kRowHeight);
    paintBackground(this, 0xFF333333);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(3);

    ViewCheckBox = new QCheckBox(this);
    ViewCheckBox->setObjectName(QStringLiteral("ViewCheckBox"));
    ViewCheckBox->setToolTip(QStringLiteral("View"));
    LockButton = new QToolButton(this);
    LockButton->setObjectName(QStringLiteral("LockButton"));
    LockButton->setCheckable(true);
    LockButton->setAutoRaise(true);
    SelectButton = new QToolButton(this);
    SelectButton->setObjectName(QStringLiteral("SelectButton"));
    SelectButton->setText(QStringLiteral("Sel"));
    SelectButton->setToolTip(QStringLiteral("Select All objects in Layer"));
    SelectButton->setAutoRaise(true);
    ActiveCabCheckBox = new QCheckBox(this);
    ActiveCabCheckBox->setObjectName(QStringLiteral("ActiveCabCheckBox"));
    ActiveCabCheckBox->setToolTip(QStringLiteral("On / Off  all cabinets in Layer"));
    ComboColorBox = new QToolButton(this);
    ComboColorBox->setObjectName(QStringLiteral("ComboColorBox"));
    ComboColorBox->setToolTip(QStringLiteral("Layer Color"));
    ComboColorBox->setAutoRaise(true);
    connect(ComboColorBox, &QToolButton::clicked, this, [this] { emit ColorAsked(this); });
    LayerNameLabel = new QLabel(this);
    LayerNameLabel->setObjectName(QStringLiteral("LayerNameLabel"));
    RemoveB = new QToolButton(this);
    RemoveB->setObjectName(QStringLiteral("RemoveB"));
    RemoveB->setText(QStringLiteral("x"));
    RemoveB->setToolTip(QStringLiteral("Delete Layer"));
    RemoveB->setAutoRaise(true);
    row->addWidget(ViewCheckBox);
    row->addWidget(LockButton);
    row->addWidget(SelectButton);
    row->addWidget(ActiveCabCheckBox);
    row->addWidget(ComboColorBox);
    row->addWidget(LayerNameLabel, 1);
    row->addWidget(RemoveB);

    // Each command acts on the layer's state, not on the box's, and the layers refill the rows.
    const auto act = [this](auto Command) {
        return [this, Command] {
            if (AsignedLayer != nullptr) {
                Command(*AsignedLayer);
            }
        };
    };
    connect(ViewCheckBox, &QCheckBox::clicked, this,
            act([this](TQzLayer& l) { host_.ToggleLayerVisible(l); }));
    connect(LockButton, &QToolButton::clicked, this, act([this](TQzLayer& l) { host_.ToggleLayerLock(l); }));
    connect(SelectButton, &QToolButton::clicked, this, act([this](TQzLayer& l) { host_.SelectLayer(&l); }));
    connect(ActiveCabCheckBox, &QCheckBox::clicked, this,
            act([this](TQzLayer& l) { host_.ToggleLayerSources(l); }));
    // The layer may go with this row: nothing of the row is touched after the call.
    connect(RemoveB, &QToolButton::clicked, this, act([this](TQzLayer& l) { host_.RemoveLayer(&l); }));

    if (IsTopFrame) {
        // The heading's copy: a click on its swatch or name passes through to the frame, which hands
        // it on to the heading (mousePressEvent); its boxes and buttons take their own clicks.
        for (QWidget* w : std::initializer_list<QWidget*>{ComboColorBox, LayerNameLabel}) {
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        RemoveB->setVisible(false);
    }
    UpdateControls();
}

void TLayerRow::UpdateControls() {
    if (AsignedLayer == nullptr) {
        return;
    }
    const TQzLayer& l = *AsignedLayer;
    const QSignalBlocker b1(ViewCheckBox);
    const QSignalBlocker b2(ActiveCabCheckBox);
    ViewCheckBox->setChecked(l.Visible());
    LockButton->setChecked(l.IsLocked());
    ComboColorBox->setIcon(swatch(l.Color));
    // (The heading may show a long name in part: the hint names the layer whole.)
    LayerNameLabel->setText(QString::fromStdString(l.Name()));
    LayerNameLabel->setToolTip(LayerNameLabel->text());
    ActiveCabCheckBox->setChecked(l.Active);
    const bool base = l.NumID() == 0;
    LayerNameLabel->setEnabled(!base);
    RemoveB->setVisible(!base && !IsTopFrame);
    UpdateLockUnlock();
}

void TLayerRow::UpdateLockUnlock() {
    if (AsignedLayer == nullptr) {
        return;
    }
    const bool locked = AsignedLayer->IsLocked();
    LockButton->setText(locked ? QStringLiteral("L") : QStringLiteral("U"));
    LockButton->setToolTip(locked ? QStringLiteral("Layer Locked - Press to Unlock")
                                  : QStringLiteral("Press to lock"));
}

void TLayerRow::mousePressEvent(QMouseEvent* Event) {
    if (IsTopFrame) {
        // Ignored: the press goes on to the heading, which drops the list down or opens the menu.
        Event->ignore();
        return;
    }
    if (Event->button() == Qt::RightButton) {
        emit MenuAsked(this, Event->globalPosition().toPoint());
    } else if (Event->button() == Qt::LeftButton) {
        emit Activated(this);
    }
    Event->accept();
}

void TLayerRow::enterEvent(QEnterEvent* Event) {
    setHover(true);
    QFrame::enterEvent(Event);
}

void TLayerRow::leaveEvent(QEvent* Event) {
    setHover(false);
    QFrame::leaveEvent(Event);
}

void TLayerRow::setHover(bool Hover) {
    if (!IsTopFrame) {
        paintBackground(this, Hover ? 0xFF87949F : 0xFF333333);
    }
}

// ---------------------------------------------------------------------------------------------------
// The list

TLayerList::TLayerList(ILayerHost& Host, QWidget* HeadingParent, QWidget* DropParent)
    : QObject(HeadingParent), host_(Host), dropParent_(DropParent) {
    heading_ = new QWidget(HeadingParent);
    heading_->setObjectName(QStringLiteral("PanelLayers"));
    auto* line = new QHBoxLayout(heading_);
    line->setContentsMargins(4, 0, 4, 0);
    line->addWidget(new QLabel(QStringLiteral("Layers:"), heading_));
    topPanel_ = new QFrame(heading_);
    topPanel_->setObjectName(QStringLiteral("LayerTopPanel"));
    topPanel_->setFrameShape(QFrame::StyledPanel);
    topPanel_->setFixedHeight(kRowHeight + 2);
    topPanel_->setMinimumWidth(260);
    topPanel_->setFocusPolicy(Qt::ClickFocus);
    // A click on the heading's frame drops the list down or folds it, which only shows; its boxes and
    // buttons act on the active layer and keep rules of their own.
    SetInputRule(topPanel_, TInputRule::OnlyShowsItself);
    topPanel_->installEventFilter(this);
    // The heading stands over the top right corner of its parent, out of its layout.
    HeadingParent->installEventFilter(this);
    auto* topLine = new QHBoxLayout(topPanel_);
    topLine->setContentsMargins(1, 0, 1, 0);
    topLine->setSpacing(0);
    top_ = new TLayerRow(host_, host_.ActiveLayer(), true, topPanel_);
    SetInputRule(top_, TInputRule::OnlyShowsItself);
    topLine->addWidget(top_, 1);
    auto* arrow = new QLabel(QStringLiteral("\u25BE"), topPanel_);
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    topLine->addWidget(arrow);
    line->addWidget(topPanel_, 1);

    drop_ = new QFrame(DropParent);
    drop_->setObjectName(QStringLiteral("LayerFramedSB"));
    drop_->setFrameShape(QFrame::StyledPanel);
    drop_->setAutoFillBackground(true);
    auto* dropLayout = new QHBoxLayout(drop_);
    dropLayout->setContentsMargins(1, 1, 1, 1);
    rows_ = new TRowList({}, drop_);
    // The rows have no column titles: no band over them.
    rows_->Header()->hide();
    dropLayout->addWidget(rows_);
    drop_->hide();

    popup_ = new QMenu(heading_);
    popup_->setObjectName(QStringLiteral("PopupLayers"));
    newItem_ = popup_->addAction(QStringLiteral("Add New Layer"));
    renameItem_ = popup_->addAction(QStringLiteral("Change Layer Name"));
    renameItem_->setObjectName(QStringLiteral("ChangeNameMenuItem"));
    connect(newItem_, &QAction::triggered, this, [this] { host_.NewLayer(); });
    connect(renameItem_, &QAction::triggered, this, [this] {
        if (menuRow_ != nullptr && menuRow_->AsignedLayer != nullptr) {
            host_.ChangeLayerName(menuRow_->AsignedLayer);
        }
    });

    // The list folds when the focus goes anywhere outside it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!IsDropped() || now == nullptr) {
            return;
        }
        if (!drop_->isAncestorOf(now) && !heading_->isAncestorOf(now) && now != drop_) {
            DropUp();
        }
    });
    Refresh();
    placeHeading();
}

TLayerRow* TLayerList::RowOf(const TQzLayer* Layer) const {
    for (TLayerRow* row : rowList_) {
        if (row->AsignedLayer == Layer) {
            return row;
        }
    }
    return nullptr;
}

bool TLayerList::IsDropped() const {
    return drop_->isVisible();
}

void TLayerList::place() {
    // As wide as the heading, and as the widest row takes (a long name): every row whole side to side,
    // as far as the panel it drops over reaches.
    const QMargins margins = drop_->layout()->contentsMargins();
    const int sides =
        2 * drop_->frameWidth() + margins.left() + margins.right() + 2 * rows_->Scroll()->frameWidth();
    const int rowsWidth = rows_->RowsWidth() + sides;
    const int width = std::min(std::max(topPanel_->width(), rowsWidth), dropParent_->width());
    const QPoint under = topPanel_->mapTo(dropParent_->window(), QPoint(0, topPanel_->height()));
    const QPoint at = dropParent_->mapFrom(dropParent_->window(), under);
    const int top = std::max(0, at.y());
    // Every row whole: the rows one under the other (a row's height and the space between two), inside
    // the frames and margins around them; no more, so no empty band under the last row.
    const int count = static_cast<int>(host_.Layers().size());
    const int spacing = std::max(rows_->Rows()->layout()->spacing(), 0);
    int chrome =
        2 * drop_->frameWidth() + margins.top() + margins.bottom() + 2 * rows_->Scroll()->frameWidth();
    // Narrower than its rows (a panel narrower than a row), the list shows a sideways scroll bar under
    // them.
    if (width < rowsWidth) {
        chrome += rows_->Scroll()->horizontalScrollBar()->sizeHint().height();
    }
    int height = (kRowHeight + spacing) * count - spacing + chrome;
    // The list ends 10 pixels above the bottom of the panel it drops over; a longer one scrolls.
    const int room = dropParent_->height() - 10 - top;
    if (height >= room) {
        height = std::max(room, kRowHeight + chrome);
    }
    drop_->setGeometry(std::max(0, std::min(at.x(), dropParent_->width() - width)), top, width, height);
}

void TLayerList::placeHeading() {
    QWidget* parent = heading_->parentWidget();
    // The heading stands out of any layout: what its parts ask for now (a name shown just now) is asked
    // afresh, from the name up.
    QLabel* name = top_->LayerNameLabel;
    const QString whole = name->toolTip();
    name->setText(whole);
    const auto askAfresh = [this] {
        for (QWidget* part : {static_cast<QWidget*>(top_), static_cast<QWidget*>(topPanel_), heading_}) {
            part->layout()->invalidate();
            part->updateGeometry();
        }
    };
    askAfresh();
    QSize size = heading_->sizeHint();
    // Beside the page tabs it takes only the room they leave, so that every tab stays in view and in its
    // place whatever the active layer is named: a longer name shows in part (the hint names it whole).
    const int room = parent->width() - 4 - tabsEnd();
    if (room_ != nullptr && size.width() > room) {
        const int nameRoom = std::max(name->sizeHint().width() - (size.width() - room), 0);
        name->setText(name->fontMetrics().elidedText(whole, Qt::ElideRight, nameRoom));
        askAfresh();
        size = heading_->sizeHint();
    }
    // (The name takes no mouse: the heading's row shows the hint of a name shown in part.)
    top_->setToolTip(name->text() != whole ? whole : QString());
    heading_->setGeometry(std::max(0, parent->width() - size.width() - 4), headingTop_, size.width(),
                          size.height());
    heading_->raise();
    if (room_ != nullptr && room_->layout() != nullptr) {
        // The tab widget sizes its corner by the corner's size hint: an empty layout whose margin is the
        // heading's width gives it.
        room_->layout()->setContentsMargins(size.width() + 4, 0, 0, 0);
    }
    if (IsDropped()) {
        place();
    }
}

int TLayerList::tabsEnd() const {
    const auto* tabs = room_ != nullptr ? qobject_cast<const QTabWidget*>(room_->parentWidget()) : nullptr;
    if (tabs == nullptr) {
        return 0;
    }
    // Where the tabs end, every one of them whole, in the heading's parent; and a gap of a tab's margin.
    const QTabBar* bar = tabs->tabBar();
    const QPoint end = bar->mapTo(heading_->parentWidget(), QPoint(bar->sizeHint().width(), 0));
    return end.x() + 4;
}

void TLayerList::KeepRoomFor(QWidget* Room) {
    room_ = Room;
    if (room_ != nullptr && room_->layout() == nullptr) {
        new QHBoxLayout(room_);
    }
    // Tabs shown or hidden, or named anew, leave the heading another room.
    if (auto* tabs = room_ != nullptr ? qobject_cast<QTabWidget*>(room_->parentWidget()) : nullptr) {
        tabs->installEventFilter(this);
    }
    placeHeading();
}

void TLayerList::FitHeadingTo(int Height) {
    const int inner = Height - 2 * topPanel_->frameWidth();
    if (inner <= 0 || Height >= heading_->sizeHint().height() + headingTop_) {
        placeHeading();
        return;
    }
    topPanel_->setFixedHeight(Height);
    top_->setFixedHeight(inner);
    headingTop_ = 0;
    placeHeading();
}

void TLayerList::DropDown() {
    place();
    drop_->show();
    drop_->raise();
    topPanel_->setFocus();
    // A press outside folds the list also where it leaves the focus as it is (a label, an empty
    // area, a view that had the focus already).
    qApp->installEventFilter(this);
}

void TLayerList::DropUp() {
    qApp->removeEventFilter(this);
    drop_->hide();
    if (QWidget* w = QApplication::focusWidget();
        w != nullptr && (drop_->isAncestorOf(w) || heading_->isAncestorOf(w))) {
        w->clearFocus();
    }
}

void TLayerList::Refresh() {
    const std::vector<TQzLayer*>& layers = host_.Layers();
    // Rows of layers that are gone: out of the list now, freed later.
    for (auto it = rowList_.begin(); it != rowList_.end();) {
        if (std::find(layers.begin(), layers.end(), (*it)->AsignedLayer) == layers.end()) {
            (*it)->AsignedLayer = nullptr;
            rows_->RemoveRow(*it);
            it = rowList_.erase(it);
        } else {
            ++it;
        }
    }
    for (TQzLayer* layer : layers) {
        if (RowOf(layer) == nullptr) {
            auto* row = new TLayerRow(host_, layer, false, rows_->Rows());
            rows_->AddRow(row, {});
            rowList_.push_back(row);
            connect(row, &TLayerRow::Activated, this, [this](TLayerRow* r) {
                if (r->AsignedLayer != nullptr) {
                    host_.ActivateLayer(*r->AsignedLayer);
                }
                DropUp();
            });
            connect(row, &TLayerRow::MenuAsked, this,
                    [this](TLayerRow* r, const QPoint& at) { openMenu(r, at); });
            connect(row, &TLayerRow::ColorAsked, this, [this](TLayerRow* r) { pickColor(r); });
        }
    }
    std::vector<QWidget*> order;
    for (TQzLayer* layer : layers) {
        order.push_back(RowOf(layer));
    }
    rows_->SortRows(order);
    for (TLayerRow* row : rowList_) {
        row->UpdateControls();
    }
    top_->AsignedLayer = host_.ActiveLayer();
    top_->UpdateControls();
    // The heading takes the width of the active layer's name (renamed, or another layer made active);
    // it places the rows dropped down under it.
    placeHeading();
}

void TLayerList::pickColor(TLayerRow* Row) {
    if (!colorPicker_ || Row->AsignedLayer == nullptr) {
        return;
    }
    const QPointer<TLayerRow> row(Row);
    const std::optional<TAlphaColor> picked = colorPicker_(Row->AsignedLayer->Color);
    // The picker runs its own event loop: the row or its layer may be gone when it closes.
    if (!picked || row.isNull() || row->AsignedLayer == nullptr) {
        return;
    }
    const std::vector<TQzLayer*>& layers = host_.Layers();
    if (std::find(layers.begin(), layers.end(), row->AsignedLayer) == layers.end()) {
        return;
    }
    // A layer's colour is opaque: whatever alpha the picker kept is dropped.
    const TAlphaColor opaque = *picked | 0xFF000000u;
    row->ComboColorBox->setIcon(swatch(opaque));
    host_.SetLayerColor(*row->AsignedLayer, opaque);
}

void TLayerList::openMenu(TLayerRow* Row, const QPoint& Global) {
    menuRow_ = Row;
    renameItem_->setVisible(Row != nullptr && Row->AsignedLayer != nullptr && Row->AsignedLayer->NumID() > 0);
    popup_->popup(Global);
}

bool TLayerList::eventFilter(QObject* Watched, QEvent* Event) {
    // Esc folds the dropped list as it closes a drop-down list; the key goes no further.
    if (Event->type() == QEvent::KeyPress && IsDropped() && Watched->isWidgetType() &&
        static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
        const auto* w = static_cast<QWidget*>(Watched);
        if (w == drop_ || drop_->isAncestorOf(w) || w == heading_ || heading_->isAncestorOf(w)) {
            DropUp();
            return true;
        }
    }
    // A left press outside folds the list; another button (a context menu opened beside it) keeps it.
    if (Event->type() == QEvent::MouseButtonPress && Watched->isWidgetType() && IsDropped() &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        // The widget under the mouse as well as the receiver: a press a widget ignores goes on to its
        // parents, and a press sent to the heading folds it by its own toggle below.
        QWidget* w = QApplication::widgetAt(static_cast<QMouseEvent*>(Event)->globalPosition().toPoint());
        const auto ours = [this](const QWidget* x) {
            return x == drop_ || drop_->isAncestorOf(x) || x == heading_ || heading_->isAncestorOf(x);
        };
        // Presses in the list, its heading or a menu opened from them (colours, the layers' menu) keep
        // it dropped.
        const bool inside = w == nullptr || ours(w) || ours(static_cast<QWidget*>(Watched)) ||
                            (w->window()->windowFlags() & Qt::Popup) == Qt::Popup;
        if (!inside) {
            DropUp();
        }
    }
    if ((Watched == heading_->parentWidget() && Event->type() == QEvent::Resize) ||
        (room_ != nullptr && Watched == room_->parentWidget() && Event->type() == QEvent::LayoutRequest)) {
        placeHeading();
    }
    if (Watched == topPanel_ && Event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        if (mouse->button() == Qt::RightButton) {
            openMenu(nullptr, mouse->globalPosition().toPoint());
        } else if (IsDropped()) {
            DropUp();
        } else {
            DropDown();
        }
        return true;
    }
    return QObject::eventFilter(Watched, Event);
}

} // namespace vendrel
