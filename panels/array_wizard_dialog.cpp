#include "panels/array_wizard_dialog.h"

#include "editor/mechanics/array_wizard.h"
#include "files/library_scan.h"
#include "platform/core/bitmap.h"
#include "platform/core/viewport3d.h"
#include "platform/qt/field_commit.h"
#include "platform/qt/field_notes.h"
#include "platform/qt/gl_view.h"
#include "platform/qt/whole_spin_box.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace vendrel {

namespace {

QString qstr(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The arrow colour of a Next button: pale green while it can be pressed, salmon while not.
void showNext(QPushButton* button, bool enabled) {
    button->setEnabled(enabled);
    button->setStyleSheet(enabled ? "QPushButton { color: #98FB98; }" : "QPushButton { color: #FA8072; }");
}

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPointSize(12);
    f.setBold(true);
    label->setFont(f);
    return label;
}

// Scroll bar steps: hundredths of a metre.
constexpr int kCameraStepsPerMetre = 100;

// An entry of the model list: the model's picture at the left, its name beside it in a larger font and
// its details below the name. Name and details break into lines at the width beside the picture, a word
// longer than a line anywhere within it, and the entry is as tall as they are (at least as the picture
// needs): a name as long as a model file holds takes several lines and reads whole.
constexpr int kEntryNameRole = Qt::UserRole + 1;
constexpr int kEntryDetailRole = Qt::UserRole + 2;
constexpr int kEntryHeight = 150;
constexpr int kEntryMargin = 4;
constexpr QSize kEntryPicture(200, 120);

QFont entryFont(int PointSize) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(PointSize);
    return font;
}

// Text laid out in lines of Width pixels from the top left of the layout; its height in Height.
void layOutLines(QTextLayout& Layout, qreal Width, qreal& Height) {
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Layout.setTextOption(option);
    Height = 0;
    Layout.beginLayout();
    for (QTextLine line = Layout.createLine(); line.isValid(); line = Layout.createLine()) {
        line.setLineWidth(Width);
        line.setPosition(QPointF(0, Height));
        Height += line.height();
    }
    Layout.endLayout();
}

// The entry's name and details, laid out for an entry Width pixels wide.
struct TEntryText {
    TEntryText(const QModelIndex& Index, int Width, const QPaintDevice* Device)
        : name(Index.data(kEntryNameRole).toString(), entryFont(14), Device),
          detail(Index.data(kEntryDetailRole).toString().replace(QLatin1Char('\n'), QChar::LineSeparator),
                 entryFont(10), Device) {
        const qreal width = std::max(1, Width - kEntryPicture.width() - 4 * kEntryMargin);
        layOutLines(name, width, nameHeight);
        layOutLines(detail, width, detailHeight);
    }
    // The entry's height: its texts one under the other, or the picture, with the margins.
    int Height() const {
        const int texts = static_cast<int>(std::ceil(nameHeight + kEntryMargin + detailHeight));
        return std::max(kEntryHeight, texts + 2 * kEntryMargin);
    }

    QTextLayout name;
    QTextLayout detail;
    qreal nameHeight = 0;
    qreal detailHeight = 0;
};

class ModelEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        // The entry's background and selection as the style draws them, without its text and icon.
        QStyleOptionViewItem plain = Option;
        initStyleOption(&plain, Index);
        plain.text.clear();
        plain.icon = QIcon();
        const QWidget* view = Option.widget;
        QStyle* style = view != nullptr ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, Painter, view);

        const QRect entry = Option.rect.adjusted(kEntryMargin, kEntryMargin, -kEntryMargin, -kEntryMargin);
        const QIcon icon = Index.data(Qt::DecorationRole).value<QIcon>();
        if (!icon.isNull()) {
            const QRect picture(entry.left(), entry.top() + (entry.height() - kEntryPicture.height()) / 2,
                                kEntryPicture.width(), kEntryPicture.height());
            icon.paint(Painter, picture, Qt::AlignCenter);
        }
        const bool selected = (Option.state & QStyle::State_Selected) != 0;
        Painter->save();
        Painter->setClipRect(entry, Qt::IntersectClip);
        Painter->setPen(Option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const TEntryText text(Index, Option.rect.width(), Painter->device());
        const QPointF at(entry.left() + kEntryPicture.width() + 2 * kEntryMargin, entry.top());
        text.name.draw(Painter, at);
        text.detail.draw(Painter, at + QPointF(0, text.nameHeight + kEntryMargin));
        Painter->restore();
    }

    // As wide as the list shows, whatever the texts; as tall as the texts take at that width.
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        const auto* view = qobject_cast<const QAbstractItemView*>(Option.widget);
        const int width = view != nullptr ? view->viewport()->width() : Option.rect.width();
        return {width, TEntryText(Index, width, view != nullptr ? view->viewport() : nullptr).Height()};
    }
};

} // namespace

TArrayWizardDialog::TArrayWizardDialog(TArrayWizard& Wizard, TModelLibrary* Library, QWidget* Parent)
    : QDialog(Parent), wizard_(Wizard), library_(Library) {
    setWindowTitle("Array Setup Wizard");
    setMinimumSize(800, 600);
    setObjectName("WizardArrayForm");
    auto* layout = new QHBoxLayout(this);
    pages_ = new QStackedWidget(this);
    pages_->addWidget(mountingPage());
    pages_->addWidget(modelPage());
    pages_->addWidget(anotherPage());
    pages_->addWidget(finishPage());
    pages_->setMinimumSize(480, 447);
    layout->addWidget(pages_, 1);
    layout->addWidget(previewArea(), 1);
    connection_ = TViewConnection<IArrayWizardView>(wizard_.View, *this);
}

TArrayWizardDialog::~TArrayWizardDialog() {
    connection_.End();
    if (view_ != nullptr) {
        view_->SetViewport(nullptr);
    }
}

QWidget* TArrayWizardDialog::mountingPage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->addWidget(heading("1. -  How will the array be mounted?", page));
    auto* buttons = new QHBoxLayout;
    flown_ = new QToolButton(page);
    flown_->setText("Flown");
    flown_->setObjectName("FlownButton");
    flown_->setCheckable(true);
    stacked_ = new QToolButton(page);
    stacked_->setText("Stacked");
    stacked_->setObjectName("StackedButton");
    stacked_->setCheckable(true);
    // The mounting chosen stays pressed, in the highlight colour the window's stay-pressed buttons show.
    for (QToolButton* mounting : {flown_, stacked_}) {
        mounting->setStyleSheet(QStringLiteral("QToolButton:checked { background: palette(highlight); "
                                               "border: 1px solid palette(highlight); "
                                               "border-radius: 2px; color: white; }"));
    }
    buttons->addWidget(flown_);
    buttons->addWidget(stacked_);
    buttons->addStretch();
    v->addLayout(buttons);
    v->addWidget(heading("2. - What series do you want to assemble??", page));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Series:", page));
    series_ = new QComboBox(page);
    series_->setObjectName("ArraySeriesComboBox");
    row->addWidget(series_, 1);
    v->addLayout(row);
    v->addStretch();
    next0_ = new QPushButton("Next", page);
    next0_->setObjectName("NextB0");
    v->addWidget(next0_, 0, Qt::AlignRight);
    connect(flown_, &QToolButton::clicked, this, [this] { wizard_.FlownButtonClick(); });
    connect(stacked_, &QToolButton::clicked, this, [this] { wizard_.StackedButtonClick(); });
    connect(series_, &QComboBox::activated, this, [this](int index) { wizard_.SeriesComboChange(index); });
    connect(next0_, &QPushButton::clicked, this, [this] { wizard_.NextB0Click(series_->currentIndex()); });
    return page;
}

QWidget* TArrayWizardDialog::modelPage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->addWidget(heading("1. -  How many Cabinets do you want to insert?", page));
    auto* row = new QHBoxLayout;
    dec_ = new QToolButton(page);
    dec_->setText("-");
    dec_->setObjectName("decB");
    quantity_ = new TWholeSpinBox(page);
    quantity_->setObjectName("QuantityBox");
    quantity_->setRange(1, 99);
    quantity_->setValue(4);
    quantity_->setKeyboardTracking(false);
    inc_ = new QToolButton(page);
    inc_->setText("+");
    inc_->setObjectName("incB");
    row->addWidget(dec_);
    row->addWidget(quantity_);
    row->addWidget(inc_);
    row->addWidget(new QLabel("Cabinets", page));
    row->addStretch();
    v->addLayout(row);
    v->addWidget(heading("2. -  Select a Cabinet Model", page));
    list_ = new QListWidget(page);
    list_->setObjectName("ArrayListView");
    list_->setIconSize(kEntryPicture);
    list_->setWordWrap(true);
    list_->setItemDelegate(new ModelEntryDelegate(list_));
    list_->setResizeMode(QListView::Adjust);
    v->addWidget(list_, 1);
    auto* nav = new QHBoxLayout;
    back1_ = new QPushButton("Back", page);
    back1_->setObjectName("BackB1");
    next1_ = new QPushButton("Next", page);
    next1_->setObjectName("NextB1");
    nav->addWidget(back1_);
    nav->addStretch();
    nav->addWidget(next1_);
    v->addLayout(nav);
    // The box's own arrows (and its wheel and arrow keys) apply the number they show at once; a number
    // typed into it goes on Enter or when the box is left.
    connect(quantity_, &QSpinBox::valueChanged, this, [this] { commitQuantity(0); });
    connect(quantity_, &QSpinBox::editingFinished, this, [this] { commitQuantity(0); });
    connect(inc_, &QToolButton::clicked, this, [this] { commitQuantity(1); });
    connect(dec_, &QToolButton::clicked, this, [this] { commitQuantity(-1); });
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { wizard_.ArrayListViewItemClick(list_->row(item)); });
    // The entry the list highlights is the model the wizard takes: the arrow keys choose as a click
    // does, and a highlight the user takes away (Ctrl and a click) comes back on the wizard's choice.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = list_->selectedItems();
        if (selected.isEmpty()) {
            Refresh();
        } else if (const int row = list_->row(selected.front()); row != wizard_.SelectedItem()) {
            wizard_.ArrayListViewItemClick(row);
        }
    });
    connect(next1_, &QPushButton::clicked, this, [this] { wizard_.NextB1Click(); });
    connect(back1_, &QPushButton::clicked, this, [this] { wizard_.BackB1Click(); });
    return page;
}

QWidget* TArrayWizardDialog::anotherPage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* memo = new QPlainTextEdit(page);
    memo->setReadOnly(true);
    memo->setPlainText(
        "The selected cabinet permits to join another model to it.\n\nDo you want to insert another "
        "cabinet Model?");
    v->addWidget(memo, 1);
    auto* row = new QHBoxLayout;
    yes_ = new QPushButton("Yes", page);
    yes_->setObjectName("Button1");
    no_ = new QPushButton("No", page);
    no_->setObjectName("Button2");
    row->addWidget(yes_);
    row->addWidget(no_);
    v->addLayout(row);
    back2_ = new QPushButton("Back", page);
    back2_->setObjectName("BackB2");
    v->addWidget(back2_, 0, Qt::AlignLeft);
    connect(yes_, &QPushButton::clicked, this, [this] { wizard_.InsertAnotherModelButtonClick(); });
    connect(no_, &QPushButton::clicked, this, [this] { accept(); });
    connect(back2_, &QPushButton::clicked, this, [this] { wizard_.BackB1Click(); });
    return page;
}

QWidget* TArrayWizardDialog::finishPage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->addWidget(new QLabel("Cool !  You have a beautifull array ready to Rock the stage!", page));
    finish_ = new QPushButton("Insert Array In Project", page);
    finish_->setObjectName("FinishButton");
    v->addWidget(finish_);
    v->addStretch();
    back3_ = new QPushButton("Back", page);
    back3_->setObjectName("BackB3");
    v->addWidget(back3_, 0, Qt::AlignLeft);
    connect(finish_, &QPushButton::clicked, this, [this] { accept(); });
    connect(back3_, &QPushButton::clicked, this, [this] { wizard_.BackB1Click(); });
    return page;
}

QWidget* TArrayWizardDialog::previewArea() {
    auto* area = new QWidget(this);
    auto* grid = new QGridLayout(area);
    view_ = new TGLView(area);
    view_->setObjectName("WizardPreview");
    view_->SetViewport(&wizard_.PreviewView());
    camY_ = new QScrollBar(Qt::Vertical, area);
    camY_->setRange(-8 * kCameraStepsPerMetre, 0);
    camX_ = new QScrollBar(Qt::Horizontal, area);
    camX_->setRange(-3 * kCameraStepsPerMetre, 3 * kCameraStepsPerMetre);
    grid->addWidget(view_, 0, 0);
    grid->addWidget(camY_, 0, 1);
    grid->addWidget(camX_, 1, 0);
    auto* options = new QHBoxLayout;
    perspective_ = new QRadioButton("Perspective", area);
    orthographic_ = new QRadioButton("Ortographic", area);
    perspective_->setChecked(true);
    options->addWidget(perspective_);
    options->addWidget(orthographic_);
    options->addStretch();
    grid->addLayout(options, 2, 0);
    weight_ = new QLabel("TotalWeight = 0", area);
    weight_->setObjectName("TotalWeightL");
    grid->addWidget(weight_, 3, 0);
    grid->setRowStretch(0, 1);

    connect(camX_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!refreshing_) {
            wizard_.CamXScrollBarChange(static_cast<float>(v) / kCameraStepsPerMetre);
        }
    });
    connect(camY_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!refreshing_) {
            wizard_.CamYScrollBarChange(static_cast<float>(v) / kCameraStepsPerMetre);
        }
    });
    connect(perspective_, &QRadioButton::clicked, this, [this] { wizard_.PerspectiveRadioButtonClick(); });
    connect(orthographic_, &QRadioButton::clicked, this, [this] { wizard_.OrthographicRadioButtonClick(); });

    // A drag over the preview turns the view (pans with Shift); the wheel moves the camera.
    TViewport3D& v = wizard_.PreviewView();
    struct Drag {
        bool on = false;
        float x = 0, y = 0;
    };
    auto drag = std::make_shared<Drag>();
    v.OnViewportMouseDown = [drag](TObject*, TMouseButton, TShiftState, float X, float Y) {
        drag->on = true;
        drag->x = X;
        drag->y = Y;
    };
    v.OnViewportMouseUp = [drag](TObject*, TMouseButton, TShiftState, float, float) { drag->on = false; };
    v.OnViewportMouseMove = [this, drag](TObject*, TShiftState Shift, float X, float Y) {
        if (!drag->on || !Shift.Left) {
            return;
        }
        wizard_.PreviewDrag(X - drag->x, Y - drag->y, Shift.Shift);
        drag->x = X;
        drag->y = Y;
    };
    v.OnViewportMouseWheel = [this](TObject*, TShiftState, int WheelDelta, bool& Handled) {
        wizard_.PreviewWheel(WheelDelta);
        Handled = true;
    };
    return area;
}

QPushButton* TArrayWizardDialog::BackButton() const {
    switch (wizard_.ActiveTab()) {
    case TWizardTab::Model:
        return back1_;
    case TWizardTab::AnotherModel:
        return back2_;
    case TWizardTab::Finish:
        return back3_;
    default:
        return nullptr;
    }
}

void TArrayWizardDialog::commitQuantity(int Step) {
    const TFieldCommit commit;
    if (!commit.Runs() || refreshing_ || closing_) {
        return;
    }
    // The number shown, also one typed and not yet entered: + and - step from it.
    {
        const QSignalBlocker block(quantity_);
        quantity_->interpretText();
    }
    const int shown = quantity_->value();
    if (Step > 0) {
        wizard_.IncBClick(shown);
    } else if (Step < 0) {
        wizard_.DecBClick(shown);
    } else {
        wizard_.QuantityBoxExit(shown);
    }
}

bool TArrayWizardDialog::Run(TCabArray* Array) {
    closing_ = false;
    wizard_.NewArrayInit(Array);
    Refresh();
    const bool ok = exec() == QDialog::Accepted;
    wizard_.FormClose();
    return ok;
}

void TArrayWizardDialog::done(int Result) {
    // Only the model page holds the quantity box, and the wizard closes from it with Cancel alone: a
    // number typed there and not entered goes to no array, and tells nothing over a closing window.
    closing_ = true;
    QDialog::done(Result);
    // Cancelled, no array takes the count: words about a count the box took (a limit, a rounding) go
    // with the wizard.
    if (Result != QDialog::Accepted) {
        SayAboutField(quantity_, {});
    }
}

void TArrayWizardDialog::Refresh() {
    refreshing_ = true;
    const QSignalBlocker b1(series_), b2(quantity_), b3(list_), b4(camX_), b5(camY_);
    pages_->setCurrentIndex(static_cast<int>(wizard_.ActiveTab()));
    flown_->setChecked(wizard_.FlownPressed());
    stacked_->setChecked(wizard_.StackedPressed());
    showNext(next0_, wizard_.NextB0Enabled());
    showNext(next1_, wizard_.NextB1Enabled());

    // A mounting chosen empties the box and fills it again, even with the names it showed.
    if (seriesFillings_ != wizard_.SeriesFillings()) {
        seriesFillings_ = wizard_.SeriesFillings();
        series_->clear();
        for (const std::string& s : wizard_.SeriesList()) {
            series_->addItem(qstr(s));
        }
    }
    series_->setCurrentIndex(wizard_.SeriesIndex());
    // The box shows the count the wizard holds, 0 too when the frame leaves no cabinet.
    quantity_->setMinimum(wizard_.QuantityMinimum());
    quantity_->setValue(wizard_.QuantityBox());
    // A count set by + or - or a model chosen: words about a count typed before go where they named
    // another.
    FieldShowsAnew(quantity_);

    const auto& items = wizard_.ModelList();
    bool same = list_->count() == static_cast<int>(items.size());
    for (int i = 0; same && i < list_->count(); ++i) {
        same = list_->item(i)->data(Qt::UserRole).toString() ==
               qstr(items[static_cast<size_t>(i)].Text + "|" + items[static_cast<size_t>(i)].TagString);
    }
    if (!same) {
        list_->clear();
        for (const TWizardListItem& item : items) {
            auto* entry = new QListWidgetItem(qstr(item.Text + "\n" + item.Detail), list_);
            entry->setData(Qt::UserRole, qstr(item.Text + "|" + item.TagString));
            entry->setData(kEntryNameRole, qstr(item.Text));
            entry->setData(kEntryDetailRole,
                           qstr(item.Detail).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            if (library_ != nullptr && item.Tag >= 0 &&
                static_cast<size_t>(item.Tag) < library_->FCabImagesImported.size()) {
                if (const auto& picture = library_->FCabImagesImported[static_cast<size_t>(item.Tag)]) {
                    const QImage image(reinterpret_cast<const uchar*>(picture->Pixels().data()),
                                       picture->Width(), picture->Height(), QImage::Format_ARGB32);
                    entry->setIcon(QPixmap::fromImage(image.copy().scaled(200, 120, Qt::KeepAspectRatio)));
                }
            }
        }
    }
    list_->setCurrentRow(wizard_.SelectedItem());
    weight_->setText(qstr(wizard_.TotalWeightText()));
    camX_->setValue(static_cast<int>(std::lround(wizard_.Camera().OffsetX * kCameraStepsPerMetre)));
    camY_->setValue(static_cast<int>(std::lround(wizard_.Camera().OffsetY * kCameraStepsPerMetre)));
    perspective_->setChecked(wizard_.Camera().Perspective());
    orthographic_->setChecked(!wizard_.Camera().Perspective());
    refreshing_ = false;
    if (view_ != nullptr) {
        view_->update();
    }
}

} // namespace vendrel
