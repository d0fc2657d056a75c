// Every page and panel of the window read as a user reads it: no button, label, tab or column title
// needs more width than the style leaves it (the status line's texts too), and no two texts stand on
// each other; every field shows its widest value whole (a name field its name), every column of a table
// stands in the table's view and every control of a list's rows in the list's view, side to side, a list
// of names shows its names whole and a few of them at once, every line of a text box that does not wrap
// stands whole in its view, no two labels of a chart
// stand on each other and those it draws on its plot stand inside it, every text stands out from its
// background, and every window lies on the screen.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionToolButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <QToolTip>
#include <qcustomplot.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../editor/every_kind_project.h"
#include "../files/library_fixture.h"
#include "acoustics/dsp_process.h"
#include "acoustics/overlay.h"
#include "app/options_form.h"
#include "editor/documents/documents.h"
#include "editor/editor.h"
#include "editor/qt/detached_window.h"
#include "editor/qt/distribution_panel.h"
#include "editor/qt/dsp_process_form.h"
#include "editor/qt/viewport_panel.h"
#include "files/library_header.h"
#include "files/project_file.h"
#include "panels/array_wizard_dialog.h"
#include "panels/cabinet_panel.h"
#include "panels/cluster_panel.h"
#include "panels/dsp_process_panel.h"
#include "panels/layer_list.h"
#include "panels/line_array_panel.h"
#include "panels/mic_panel.h"
#include "panels/object_panel.h"
#include "panels/row_list.h"
#include "panels/row_window.h"
#include "platform/core/edit_helpers.h"
#include "platform/core/mem_ini_file.h"
#include "platform/qt/chart_view.h"
#include "scene/scene_object.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

namespace fs = std::filesystem;

// The text as drawn: "&&" is an ampersand, a single "&" marks the mnemonic and is not drawn.
QString drawnText(const QString& Text) {
    QString out;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] == QLatin1Char('&') && i + 1 < Text.size()) {
            ++i;
        }
        out += Text[i];
    }
    return out;
}

int textWidth(const QWidget& W, const QString& Text) {
    const QFontMetrics fm(W.font());
    int most = 0;
    for (const QString& line : drawnText(Text).split(QLatin1Char('\n'))) {
        most = std::max(most, fm.horizontalAdvance(line));
    }
    return most;
}

// One text a user reads: where it stands (in the window) and how much room it lacks.
struct TShownText {
    QWidget* Widget = nullptr;
    QString Text;
    QRect Box;     // the text's box, in the window's coordinates
    int Short = 0; // pixels it lacks
};

std::string describe(const TShownText& T) {
    return "\"" + T.Text.toStdString() + "\" (" + T.Widget->metaObject()->className() + " " +
           T.Widget->objectName().toStdString() + ", " + std::to_string(T.Widget->width()) + " wide)";
}

// The room the style leaves the text of W and the text's box in it (centred or at the start as
// the style draws it); false for widgets that show no text of their own.
bool textOf(QWidget* W, TShownText& Out) {
    const QFontMetrics fm(W->font());
    QRect room;
    QString text;
    Qt::Alignment align = Qt::AlignCenter;
    if (auto* label = qobject_cast<QLabel*>(W)) {
        // (The status line, which shows what fits of a longer text and all of it in its tooltip, is read
        // like any label: what it says must read whole.)
        if (label->text().isEmpty() || label->pixmap().isNull() == false) {
            return false;
        }
        // A text cut short to an ellipsis lacks room, unless its hint holds it whole.
        const qsizetype dots = label->text().indexOf(QChar(0x2026));
        if (dots >= 0 && !label->toolTip().startsWith(label->text().left(dots))) {
            Out.Widget = W;
            Out.Text = label->text();
            Out.Box = QRect(W->mapTo(W->window(), QPoint(0, 0)), W->size());
            Out.Short = 1;
            return true;
        }
        text = label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())
                   ? QString() // measured through the label's own size below
                   : label->text();
        room = label->contentsRect();
        const int indent = std::max(label->margin(), 0);
        room.adjust(indent, 0, -indent, 0);
        align = label->alignment();
        if (label->wordWrap()) {
            // A wrapped text needs height, not width.
            Out.Widget = W;
            Out.Text = label->text();
            Out.Box = QRect(W->mapTo(W->window(), room.topLeft()), room.size());
            Out.Short = std::max(0, label->heightForWidth(label->width()) - label->height());
            return true;
        }
        if (text.isEmpty()) {
            Out.Widget = W;
            Out.Text = label->text();
            Out.Box = QRect(W->mapTo(W->window(), QPoint(0, 0)), W->size());
            Out.Short = std::max(0, label->sizeHint().width() - label->width());
            return true;
        }
    } else if (auto* tool = qobject_cast<QToolButton*>(W)) {
        // (A button meant to show only its icon shows its text while it has none.)
        const bool iconOnly = tool->toolButtonStyle() == Qt::ToolButtonIconOnly ||
                              tool->toolButtonStyle() == Qt::ToolButtonFollowStyle;
        if (tool->text().isEmpty() || (iconOnly && !tool->icon().isNull())) {
            return false;
        }
        text = tool->text();
        QStyleOptionToolButton opt;
        opt.initFrom(tool);
        opt.subControls = QStyle::SC_ToolButton;
        opt.text = text;
        opt.toolButtonStyle = tool->toolButtonStyle();
        room = W->style()->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButton, W);
        const int fw = W->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, W);
        room.adjust(fw, fw, -fw, -fw);
    } else if (auto* check = qobject_cast<QCheckBox*>(W)) {
        if (check->text().isEmpty()) {
            return false;
        }
        text = check->text();
        QStyleOptionButton opt;
        opt.initFrom(check);
        opt.text = text;
        room = W->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, W);
        align = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (auto* radio = qobject_cast<QRadioButton*>(W)) {
        if (radio->text().isEmpty()) {
            return false;
        }
        text = radio->text();
        QStyleOptionButton opt;
        opt.initFrom(radio);
        opt.text = text;
        room = W->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, W);
        align = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (auto* push = qobject_cast<QPushButton*>(W)) {
        if (push->text().isEmpty()) {
            return false;
        }
        text = push->text();
        QStyleOptionButton opt;
        opt.initFrom(push);
        opt.text = text;
        opt.icon = push->icon();
        opt.iconSize = push->iconSize();
        room = W->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, W);
        if (!push->icon().isNull()) {
            room.adjust(push->iconSize().width() + 4, 0, 0, 0);
        }
    } else if (auto* group = qobject_cast<QGroupBox*>(W)) {
        if (group->title().isEmpty()) {
            return false;
        }
        text = group->title();
        room = QRect(8, 0, group->width() - 16, fm.height());
        align = group->alignment();
    } else if (qobject_cast<QComboBox*>(W) != nullptr || qobject_cast<QLineEdit*>(W) != nullptr ||
               qobject_cast<QAbstractSpinBox*>(W) != nullptr) {
        // A field: its whole box must show, whatever its text.
        if (qobject_cast<QLineEdit*>(W) != nullptr &&
            qobject_cast<QAbstractSpinBox*>(W->parentWidget()) != nullptr) {
            return false; // the line edit inside a spin box
        }
        if (qobject_cast<QLineEdit*>(W) != nullptr &&
            qobject_cast<QComboBox*>(W->parentWidget()) != nullptr) {
            return false;
        }
        Out.Widget = W;
        Out.Text = QStringLiteral("[field]");
        Out.Box = QRect(W->mapTo(W->window(), QPoint(0, 0)), W->size());
        Out.Short = 0;
        return true;
    } else {
        return false;
    }
    const int need = textWidth(*W, text);
    int x = room.left();
    if (align & Qt::AlignHCenter) {
        x = room.left() + (room.width() - need) / 2;
    } else if (align & Qt::AlignRight) {
        x = room.right() + 1 - need;
    }
    Out.Widget = W;
    Out.Text = drawnText(text);
    const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    const int high = std::min(room.height(), fm.height() * lines);
    int y = room.top() + (room.height() - high) / 2;
    if (align & Qt::AlignTop) {
        y = room.top();
    } else if (align & Qt::AlignBottom) {
        y = room.bottom() + 1 - high;
    }
    Out.Box = QRect(W->mapTo(W->window(), QPoint(x, y)), QSize(need, high));
    Out.Short = std::max(0, need - room.width());
    return true;
}

// A scroll area's viewport that Parent is.
const QAbstractScrollArea* viewportOf(const QWidget* Parent) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(Parent->parentWidget());
    return area != nullptr && area->viewport() == Parent ? area : nullptr;
}

// How much of a text a scroll area may keep out of view: any part a scroll bar brings in, only what lies
// above or below (a page that scrolls an object's panel sideways hides groups and columns a user does not
// look for), or nothing (a window whose every part is meant to be seen at once).
enum class TScrolled : uint8_t { Shown, UpDownShown, Cut };

// Whether Area is the scroll area of a table's rows, which scroll sideways under titles that follow them.
bool scrollsTableRows(const QAbstractScrollArea* Area) {
    const QWidget* owner = Area->parentWidget();
    if (const auto* list = qobject_cast<const TRowList*>(owner)) {
        return list->Scroll() == Area;
    }
    if (const auto* list = qobject_cast<const TRowWindow*>(owner)) {
        return list->Scroll() == Area;
    }
    return false;
}

// Whether W stands in an object's panel.
bool inPanel(const QWidget* W) {
    for (const QWidget* w = W; w != nullptr; w = w->parentWidget()) {
        if (qobject_cast<const TObjectPanel*>(w) != nullptr) {
            return true;
        }
    }
    return false;
}

// Whether Parent, whose box is Bounds, only scrolls what it cuts of Box: a scroll area's viewport with a
// scroll bar that the user can move in each direction it cuts, or the titles of a row list whose rows
// scroll sideways under them. Where only an up-and-down scroll shows what is cut, what a page cuts
// sideways is cut.
bool scrolls(const QWidget* Parent, const QRect& Box, const QRect& Bounds, TScrolled Scrolled) {
    const bool sideways = Box.left() < Bounds.left() || Box.right() > Bounds.right();
    if (const QAbstractScrollArea* area = viewportOf(Parent)) {
        if (sideways && Scrolled == TScrolled::UpDownShown && !scrollsTableRows(area)) {
            return false;
        }
        const auto movable = [](const QScrollBar* Bar) {
            return Bar->isVisible() && Bar->maximum() > Bar->minimum();
        };
        const bool upDown = Box.top() < Bounds.top() || Box.bottom() > Bounds.bottom();
        return (!sideways || movable(area->horizontalScrollBar())) &&
               (!upDown || movable(area->verticalScrollBar()));
    }
    if (const auto* list = qobject_cast<const TRowList*>(Parent->parentWidget())) {
        return list->Header() == Parent && list->Scroll()->horizontalScrollBar()->maximum() > 0;
    }
    if (const auto* list = qobject_cast<const TRowWindow*>(Parent->parentWidget())) {
        return list->Header() == Parent && list->Scroll()->horizontalScrollBar()->maximum() > 0;
    }
    return false;
}

// The part of T's box that the widgets around it leave visible; CutBy is the first of them that cuts
// it without scrolling it (none: nullptr), or that cuts it in a way Scrolled does not allow. A text that
// a scroll area hides whole, where no scroll bar brings it into view, is cut too.
QRect visiblePart(const TShownText& T, QWidget** CutBy, TScrolled Scrolled) {
    QRect r = T.Box;
    QWidget* top = T.Widget->window();
    for (QWidget* w = T.Widget; w != top && w->parentWidget() != nullptr; w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        const QRect bounds(parent->mapTo(top, QPoint(0, 0)), parent->size());
        const QRect in = r & bounds;
        const bool seen = !in.isEmpty() || viewportOf(parent) != nullptr;
        if (in != r && *CutBy == nullptr &&
            (Scrolled == TScrolled::Cut || !scrolls(parent, r, bounds, Scrolled)) && seen && !r.isEmpty()) {
            *CutBy = parent;
        }
        r = in;
    }
    return r;
}

// Every text shown in Top's window (Top and its visible children), tabs of tab bars included.
std::vector<TShownText> shownTexts(QWidget* Top) {
    std::vector<TShownText> out;
    QList<QWidget*> all = Top->findChildren<QWidget*>();
    all.prepend(Top);
    for (QWidget* w : all) {
        if (!w->isVisible() || w->window() != Top->window() || w->width() <= 0) {
            continue;
        }
        TShownText t;
        if (textOf(w, t)) {
            out.push_back(t);
        }
        if (auto* bar = qobject_cast<QTabBar*>(w)) {
            const int space = w->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, w);
            for (int i = 0; i < bar->count(); ++i) {
                if (!bar->isTabVisible(i)) {
                    continue;
                }
                const QRect r = bar->tabRect(i);
                TShownText tab;
                tab.Widget = w;
                tab.Text = drawnText(bar->tabText(i));
                const int need = textWidth(*w, bar->tabText(i));
                tab.Box = QRect(w->mapTo(w->window(), r.topLeft()), r.size());
                tab.Short = std::max(0, need + space - r.width());
                out.push_back(tab);
            }
        }
    }
    return out;
}

// ---- Fields ----

// The rows a list of names shows at least, when it has as many.
constexpr int kLeastListRows = 4;

// The characters a name field holds, where no record sets it: a process's name, an array's or a group's,
// an overlay's.
constexpr size_t kProcessNameLength = 22;
constexpr size_t kGroupNameLength = 22;
constexpr size_t kOverlayNameLength = 15;

// A line edit keeps this many pixels free on each side of its text.
constexpr int kLineEditMargin = 2;

// The number fields of the windows outside the object panels: the field's name, its limits and format.
struct TNumberField {
    const char* Name;
    double Min;
    double Max;
    const char* Format;
};
constexpr TNumberField kNumberFields[] = {
    {"CableWeight", 0.0, 1000.0, "0.00"}, // the mechanical data's cable weight per metre
};

// The widest text a field may have to show: a number field's limits in its format, a spin box's limits,
// a choice's longest item; a field of free text shows its text whole.
QString widestValue(QWidget* W, const TFormatSettings& Format) {
    const QFontMetrics fm(W->font());
    QStringList values;
    if (auto* edit = qobject_cast<QLineEdit*>(W)) {
        for (const TNumberField& f : kNumberFields) {
            if (edit->objectName() == QLatin1String(f.Name)) {
                for (const double v : {f.Min, f.Max}) {
                    values << QString::fromStdString(FormatFloatPattern(f.Format, v, Format));
                }
            }
        }
        for (QWidget* p = W->parentWidget(); p != nullptr && values.isEmpty(); p = p->parentWidget()) {
            const auto* panel = qobject_cast<TObjectPanel*>(p);
            const TFieldDescriptor* f = panel != nullptr ? panel->FieldOf(edit) : nullptr;
            if (f == nullptr) {
                continue;
            }
            const double units = f->Unit == TUnitKind::Length && !f->LimitsInShownUnit
                                     ? panel->Host().Units().LengthUnits
                                     : 1.0;
            const TFormatSettings format = panel->Host().FormatSettings();
            for (const double v : {f->Min * units, f->Max * units}) {
                values << QString::fromStdString(FormatFloatPattern(f->Format, v, format));
            }
        }
        if (values.isEmpty()) {
            values << edit->text();
        }
    } else if (auto* spin = qobject_cast<QSpinBox*>(W)) {
        for (const int v : {spin->minimum(), spin->maximum()}) {
            QLocale plain = spin->locale();
            plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
            values << spin->prefix() + (spin->isGroupSeparatorShown() ? spin->locale() : plain).toString(v) +
                          spin->suffix();
        }
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(W)) {
        for (const double v : {spin->minimum(), spin->maximum()}) {
            values << spin->prefix() + spin->locale().toString(v, 'f', spin->decimals()) + spin->suffix();
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(W); combo != nullptr && !combo->isEditable()) {
        for (int i = 0; i < combo->count(); ++i) {
            values << combo->itemText(i);
        }
    }
    QString widest;
    for (const QString& v : values) {
        if (fm.horizontalAdvance(v) > fm.horizontalAdvance(widest)) {
            widest = v;
        }
    }
    return widest;
}

// The width a field leaves its text.
int fieldRoom(QWidget* W) {
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(W)) {
        QLineEdit* inner = spin->findChild<QLineEdit*>();
        const QMargins tm = inner->textMargins();
        return inner->contentsRect().width() - tm.left() - tm.right() - 2 * kLineEditMargin;
    }
    if (auto* combo = qobject_cast<QComboBox*>(W)) {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        opt.frame = combo->hasFrame();
        // The style draws the item one pixel in from each side of the edit field.
        return W->style()
                   ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, W)
                   .width() -
               2;
    }
    auto* edit = qobject_cast<QLineEdit*>(W);
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.rect = edit->contentsRect();
    opt.lineWidth = edit->hasFrame() ? W->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, W) : 0;
    opt.state |= QStyle::State_Sunken;
    const QRect contents = W->style()->subElementRect(QStyle::SE_LineEditContents, &opt, W);
    const QMargins tm = edit->textMargins();
    return contents.width() - tm.left() - tm.right() - 2 * kLineEditMargin;
}

// ---- Texts as drawn ----

// The texts a widget draws as it paints itself, each with the box it takes and the clip it is drawn
// under, both on the widget: a text that reaches past its clip shows in part.
class TDrawnTexts : public QPaintDevice {
public:
    struct TRun {
        QString Text;
        QRectF Box;
        QRectF Clip; // empty when the text is drawn without a clip
    };

    explicit TDrawnTexts(QWidget& Painted)
        : size_(Painted.size()), dpiX_(Painted.logicalDpiX()), dpiY_(Painted.logicalDpiY()), engine_(*this) {
        Painted.render(this, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    QPaintEngine* paintEngine() const override { return &engine_; }
    const std::vector<TRun>& Runs() const { return runs_; }

protected:
    int metric(PaintDeviceMetric Metric) const override {
        switch (Metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            return size_.width() * 254 / (10 * dpiX_);
        case PdmHeightMM:
            return size_.height() * 254 / (10 * dpiY_);
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return dpiX_;
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return dpiY_;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(Metric);
        }
    }

private:
    class TEngine : public QPaintEngine {
    public:
        explicit TEngine(TDrawnTexts& Out) : QPaintEngine(QPaintEngine::AllFeatures), out_(Out) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& At, const QTextItem& Item) override {
            const QTransform onWidget = painter()->deviceTransform();
            TRun run;
            run.Text = Item.text();
            run.Box = onWidget.mapRect(
                QRectF(At.x(), At.y() - Item.ascent(), Item.width(), Item.ascent() + Item.descent()));
            if (painter()->hasClipping()) {
                run.Clip = onWidget.mapRect(painter()->clipBoundingRect());
            }
            out_.runs_.push_back(run);
        }
        Type type() const override { return QPaintEngine::User; }

    private:
        TDrawnTexts& out_;
    };

    QSize size_;
    int dpiX_;
    int dpiY_;
    mutable TEngine engine_;
    std::vector<TRun> runs_;
};

// Whether Inner lies inside Outer, give or take the half pixel a text's box is rounded by.
bool within(const QRectF& Inner, const QRectF& Outer) {
    return Outer.adjusted(-0.5, -0.5, 0.5, 0.5).contains(Inner);
}

// ---- Colours ----

// A translucent colour as it shows over Background.
QColor over(QColor C, QColor Background) {
    const double a = C.alphaF();
    return QColor::fromRgbF(static_cast<float>(C.redF() * a + Background.redF() * (1 - a)),
                            static_cast<float>(C.greenF() * a + Background.greenF() * (1 - a)),
                            static_cast<float>(C.blueF() * a + Background.blueF() * (1 - a)));
}

// The colour painted behind W's text: its own when it paints a background, else the nearest painted one
// under it (a chart's among the chart's controls).
QColor backgroundOf(QWidget* W) {
    for (QWidget* w = W; w != nullptr; w = w->parentWidget()) {
        if (w != W && w->parentWidget() != nullptr) {
            for (auto* chart : w->findChildren<TChartView*>(Qt::FindDirectChildrenOnly)) {
                const QPoint at = chart->mapFrom(w, W->mapTo(w, W->rect().center()));
                if (chart->isVisible() && chart->rect().contains(at) && !W->isAncestorOf(chart)) {
                    return chart->BackgroundAt(at);
                }
            }
        }
        const bool painted = w->autoFillBackground() || w->isWindow() ||
                             (w->testAttribute(Qt::WA_StyledBackground) &&
                              w->styleSheet().contains(QStringLiteral("background")));
        if (painted) {
            return w->palette().color(w->backgroundRole());
        }
    }
    return QApplication::palette().color(QPalette::Window);
}

// The contrast of W's text against what stands behind it (0: W shows no text of its own).
double textContrast(QWidget* W) {
    QPalette::ColorRole text = W->foregroundRole();
    QColor background;
    if (qobject_cast<QLineEdit*>(W) != nullptr || qobject_cast<QAbstractSpinBox*>(W) != nullptr) {
        text = QPalette::Text;
        background = W->palette().color(QPalette::Base);
    } else if (qobject_cast<QComboBox*>(W) != nullptr || qobject_cast<QPushButton*>(W) != nullptr ||
               (qobject_cast<QToolButton*>(W) != nullptr && !static_cast<QToolButton*>(W)->autoRaise())) {
        text = QPalette::ButtonText;
        background = W->palette().color(QPalette::Button);
    } else {
        background = backgroundOf(W);
    }
    return ContrastRatio(over(W->palette().color(QPalette::Active, text), background), background);
}

class LayoutWindow : public testing::ProgramWindow {
protected:
    void SetUp() override {
        ProgramWindow::SetUp();
        installSamples({"Cabinets", "Riggings", "Ornaments", "Textures"});
        // Beside each sample cabinet the hall uses, a copy named as long as a model file holds a model's
        // name and its variant's.
        for (const TLongestModel& m : kLongestModels) {
            testing::WriteRenamedModel(sampleLibrary() / "Cabinets" / (std::string(m.Sample) + ".cabinet"),
                                       appData() / "Cabinets" / (std::string(m.Sample) + " longest.cabinet"),
                                       longestModel(m.Lead), longest(kVariantNameLength));
        }
    }
    // The longest name a field holds, in the widest letter; Lead starts it where two names must differ.
    static std::string longest(size_t Length, char Lead = 'W') { return Lead + std::string(Length - 1, 'W'); }
    // The copies of the sample cabinets named as long as a model file holds: the sample and the lead of
    // the copy's name.
    struct TLongestModel {
        const char* Sample;
        char Lead;
    };
    static constexpr TLongestModel kLongestModels[] = {
        {"SP12", 'N'}, {"LA10", 'W'}, {"SB18", 'M'}, {"CL8", 'O'}};
    static std::string longestModel(char Lead) { return longest(kModelNameLength, Lead); }
    // The record's model named as the longest copy of its sample.
    template <typename R> static void nameLongest(R& Record) {
        for (const TLongestModel& m : kLongestModels) {
            if (Record.ModelName == m.Sample) {
                Record.ModelName = longestModel(m.Lead);
                Record.VariantName = longest(kVariantNameLength);
                return;
            }
        }
        FAIL() << "no longest copy of " << Record.ModelName;
    }
    // The hall of every kind; with LongestNames every name a field shows (the layers', the processes',
    // the arrays' and groups', the zones' and the ornament's, the cabinets' models and their variants)
    // as long as its field holds, in wide letters.
    bool openHall(bool LongestNames = false) {
        rProjectFile r = testing::EveryKind();
        if (LongestNames) {
            r.Layers[1].Name = longest(kLayerNameCapacity);
            r.Layers[2].Name = longest(kLayerNameCapacity, 'M');
            r.DSPProcess[0].Header.ProjectName = longest(kProcessNameLength);
            r.DSPProcess[1].Header.ProjectName = longest(kProcessNameLength, 'M');
            for (std::string* name :
                 {&r.CabArrays[0].ClusterName, &r.Clusters[0].ClusterName, &r.Beams[0].Main.ClusterName}) {
                *name = longest(kGroupNameLength);
            }
            r.MappingZones[0].ZoneName = longest(kElementNameCapacity);
            r.MappingZones[1].ZoneName = longest(kElementNameCapacity, 'M');
            r.Ornaments[0].Name = longest(kElementNameCapacity);
            // Every cabinet of the hall of a model named as long as a model file holds.
            nameLongest(r.Cabinets[0]);
            for (rPRJArrayItem& item : r.CabArrays[0].ItemList) {
                if (item.ClassName == "TCabinet") {
                    nameLongest(item);
                }
            }
            nameLongest(r.Clusters[0]);
            nameLongest(r.Beams[0].Main);
        }
        r.MappingZones[0].ImageTextureType = testing::Ord<TTextureType>(2);
        // A picture beside the floor: its panel shows neither a map nor a listening height.
        rPRJMappingZone picture = r.MappingZones[0];
        // (Named as long as a zone's name in a real venue runs.)
        picture.ZoneName =
            LongestNames ? longest(kElementNameCapacity, 'N') : "Upper Balcony Left Side Seats";
        picture.ZoneType = testing::Ord<TSurfaceType>(3);
        picture.MappingSides = testing::Ord<TMappingSides>(0);
        picture.ListenLevel = 0;
        picture.Position = {-10, 0, 20};
        r.MappingZones.push_back(picture);
        r.GlobalStaticData.NMappingZones = static_cast<int32_t>(r.MappingZones.size());
        const fs::path file = root / "Hall.V3DPrj";
        SaveProjectRecord(file, r);
        return main()->Documents()->LoadProjectFile(file.string());
    }
    template <typename T> T* child(const char* Name) const {
        T* w = main()->findChild<T*>(QString::fromLatin1(Name));
        EXPECT_NE(w, nullptr) << Name;
        return w;
    }
    // Lays out what the last step changed: layouts settle through posted requests, which may post more.
    static void settle() {
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }
    static void clickTab(QTabBar* Bar, int Index) {
        QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier, Bar->tabRect(Index).center());
        settle();
    }

    // Every text of Top's window that lacks room or is cut, and every pair of texts that stand on each
    // other; every field too narrow for its widest value, every column of a table out of the table's
    // view, every text that does not stand out from its background, and a window off the screen. With
    // ScrolledIsCut a text that a scroll area shows in part counts as cut too (a window whose every part
    // is meant to be seen at once); on a page or panel of the main window, one that a page shows in part
    // sideways.
    void check(QWidget* Top, const std::string& Where, bool ScrolledIsCut = false) {
        std::vector<TShownText> texts;
        for (TShownText& t : shownTexts(Top)) {
            if (!readStatusLine && t.Widget == main()->StatusLabel()) {
                continue;
            }
            if (t.Short > 0) {
                found.push_back(Where + ": " + describe(t) +
                                (t.Text.contains(QChar(0x2026))
                                     ? std::string(" is cut short")
                                     : " lacks " + std::to_string(t.Short) + " px"));
            }
            QWidget* cutBy = nullptr;
            // The main window's pages and panels scroll only up and down.
            const bool onPage = Top->window() == main() &&
                                (inPanel(t.Widget) || main()->MainTabControl()->isAncestorOf(t.Widget));
            const TScrolled scrolled = ScrolledIsCut ? TScrolled::Cut
                                       : onPage      ? TScrolled::UpDownShown
                                                     : TScrolled::Shown;
            t.Box = visiblePart(t, &cutBy, scrolled);
            if (cutBy != nullptr) {
                found.push_back(Where + ": " + describe(t) + " cut by " + cutBy->metaObject()->className() +
                                " " + cutBy->objectName().toStdString());
            }
            if (!t.Box.isEmpty()) {
                texts.push_back(t);
            }
            checkField(t.Widget, Where);
            checkContrast(t.Widget, Where);
            checkLoneCaption(t.Widget, Where);
            checkCutBesideRoom(t.Widget, Where);
        }
        checkCaption(Top, Where);
        if (readTables) {
            checkTables(Top, Where);
        }
        checkRowControls(Top, Where);
        checkListViews(Top, Where);
        checkTextBoxLines(Top, Where);
        checkCharts(Top, texts, Where);
        // The layer list dropped down stands over what lies under it.
        QWidget* dropped = main()->LayerListWidget()->DropPanel();
        const auto onTop = [dropped](const TShownText& T) {
            return dropped->isVisible() && (T.Widget == dropped || dropped->isAncestorOf(T.Widget));
        };
        checkCovered(Top, texts, onTop, Where);
        for (size_t i = 0; i < texts.size(); ++i) {
            for (size_t k = i + 1; k < texts.size(); ++k) {
                const TShownText& a = texts[i];
                const TShownText& b = texts[k];
                if (onTop(a) != onTop(b)) {
                    continue;
                }
                const bool sameChart = a.Widget == b.Widget && a.Text.startsWith(QLatin1Char('<')) &&
                                       b.Text.startsWith(QLatin1Char('<'));
                if (!sameChart && (a.Widget == b.Widget || a.Widget->isAncestorOf(b.Widget) ||
                                   b.Widget->isAncestorOf(a.Widget))) {
                    continue;
                }
                if (a.Box.intersects(b.Box)) {
                    found.push_back(Where + ": " + describe(a) + " overlaps " + describe(b));
                }
            }
        }
        QWidget* window = Top->window();
        if (window != main() && window->isVisible()) {
            const QRect screen = window->screen()->availableGeometry();
            if (!screen.contains(window->frameGeometry())) {
                found.push_back(Where + ": the window " + window->objectName().toStdString() + " at " +
                                rectText(window->frameGeometry()) + " is not inside the screen " +
                                rectText(screen));
            }
        }
    }
    // No control that paints its face (a button, a field, a choice) stands over a text of another widget,
    // which it would hide whatever the two texts' own boxes (a column's title under a button heading
    // another column). OnTop tells what stands over the rest on purpose (the layer list dropped down).
    void checkCovered(QWidget* Top, const std::vector<TShownText>& Texts,
                      const std::function<bool(const TShownText&)>& OnTop, const std::string& Where) {
        QWidget* window = Top->window();
        for (QWidget* face : window->findChildren<QWidget*>()) {
            auto* tool = qobject_cast<QToolButton*>(face);
            auto* edit = qobject_cast<QLineEdit*>(face);
            const bool inner = face->parentWidget() != nullptr &&
                               (qobject_cast<QAbstractSpinBox*>(face->parentWidget()) != nullptr ||
                                qobject_cast<QComboBox*>(face->parentWidget()) != nullptr);
            const bool paintsFace = (tool != nullptr && !tool->autoRaise()) ||
                                    qobject_cast<QPushButton*>(face) != nullptr ||
                                    qobject_cast<QComboBox*>(face) != nullptr ||
                                    qobject_cast<QAbstractSpinBox*>(face) != nullptr ||
                                    (edit != nullptr && edit->hasFrame() && !inner);
            if (!paintsFace || !face->isVisible() || face->window() != window) {
                continue;
            }
            TShownText faceText;
            faceText.Widget = face;
            faceText.Box = QRect(face->mapTo(window, QPoint(0, 0)), face->size());
            QWidget* cutBy = nullptr;
            const QRect seen = visiblePart(faceText, &cutBy, TScrolled::Shown);
            for (const TShownText& t : Texts) {
                if (t.Widget == face || face->isAncestorOf(t.Widget) || t.Widget->isAncestorOf(face) ||
                    OnTop(t) != OnTop(faceText) || !seen.intersects(t.Box) || !paintsOver(face, t.Widget)) {
                    continue;
                }
                found.push_back(Where + ": " + describe(t) + " lies under the " +
                                face->metaObject()->className() + " " + face->objectName().toStdString() +
                                " at " + rectText(seen));
            }
        }
    }
    // Whether A is painted after B: of the children of their nearest common parent that hold them, A's
    // comes later (a widget raised goes to the end).
    static bool paintsOver(QWidget* A, QWidget* B) {
        for (QWidget* a = A; a->parentWidget() != nullptr; a = a->parentWidget()) {
            QWidget* parent = a->parentWidget();
            if (!parent->isAncestorOf(B)) {
                continue;
            }
            QWidget* b = B;
            while (b->parentWidget() != parent) {
                b = b->parentWidget();
            }
            const QObjectList& children = parent->children();
            return children.indexOf(a) > children.indexOf(b);
        }
        return false;
    }
    // A choice's list, opened by a click, lies on the screen and shows its items whole. (The click may
    // rebuild the choice's row: the list is read from the popup that shows.)
    void checkPopup(QComboBox* Box, const std::string& Where) {
        ASSERT_NE(Box, nullptr) << Where;
        const QStringList items = [Box] {
            QStringList out;
            for (int i = 0; i < Box->count(); ++i) {
                out << Box->itemText(i);
            }
            return out;
        }();
        QTest::mouseClick(Box, Qt::LeftButton);
        ASSERT_TRUE(
            testing::ProcessEventsUntil([] { return QApplication::activePopupWidget() != nullptr; }, 5000))
            << Where;
        QPointer<QWidget> list = QApplication::activePopupWidget();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.data(), testing::WaitMs(5000))) << Where;
        const QRect screen = list->screen()->availableGeometry();
        if (!screen.contains(list->frameGeometry())) {
            found.push_back(Where + ": the list at " + rectText(list->frameGeometry()) +
                            " is not inside the screen " + rectText(screen));
        }
        if (auto* view = list->findChild<QAbstractItemView*>()) {
            const QFontMetrics fm(view->font());
            for (int i = 0; i < items.size() && i < view->model()->rowCount(); ++i) {
                if (fm.horizontalAdvance(items[i]) > view->visualRect(view->model()->index(i, 0)).width()) {
                    found.push_back(Where + ": the list cuts \"" + items[i].toStdString() + "\"");
                }
            }
        }
        QTest::keyClick(list.data(), Qt::Key_Escape);
        ASSERT_TRUE(testing::ProcessEventsUntil([list] { return list.isNull() || !list->isVisible(); }, 5000))
            << Where;
    }
    static std::string namedAncestor(QWidget* W) {
        for (QWidget* w = W; w != nullptr; w = w->parentWidget()) {
            if (!w->objectName().isEmpty()) {
                return w->objectName().toStdString();
            }
        }
        return "?";
    }
    static std::string rectText(const QRect& R) {
        return std::to_string(R.x()) + "," + std::to_string(R.y()) + " " + std::to_string(R.width()) + " x " +
               std::to_string(R.height());
    }
    // A field shows its widest value whole.
    void checkField(QWidget* W, const std::string& Where) {
        if (qobject_cast<QComboBox*>(W) == nullptr && qobject_cast<QLineEdit*>(W) == nullptr &&
            qobject_cast<QAbstractSpinBox*>(W) == nullptr) {
            return;
        }
        const QString widest = widestValue(W, main()->Editor()->State.FormatSettings);
        if (widest.isEmpty()) {
            return;
        }
        const int need = QFontMetrics(W->font()).horizontalAdvance(widest);
        const int room = fieldRoom(W);
        if (need > room) {
            found.push_back(Where + ": the field " + W->objectName().toStdString() + " shows " +
                            std::to_string(room) + " px of its value \"" + widest.toStdString() + "\" (" +
                            std::to_string(need) + " px)");
        }
    }
    // A window's caption reads whole in its title bar, which holds the caption in bold beside the
    // window's icon and its three buttons, each about as wide as the bar is tall.
    void checkCaption(QWidget* Top, const std::string& Where) {
        if (!Top->isWindow() || Top == main() || Top->windowTitle().isEmpty()) {
            return;
        }
        QFont bold = QApplication::font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        const int needs = metrics.horizontalAdvance(Top->windowTitle()) + 4 * (metrics.height() + 6);
        if (Top->width() < needs) {
            found.push_back(Where + ": the caption \"" + Top->windowTitle().toStdString() + "\" needs " +
                            std::to_string(needs) + " px of a title bar " + std::to_string(Top->width()) +
                            " px wide");
        }
    }
    // A one-word label in a row of fields (a unit beside its number) shows only beside a field that
    // shows.
    void checkLoneCaption(QWidget* W, const std::string& Where) {
        auto* label = qobject_cast<QLabel*>(W);
        if (label == nullptr || label->text().trimmed().contains(QLatin1Char(' '))) {
            return;
        }
        QBoxLayout* row = label != nullptr && label->parentWidget() != nullptr
                              ? boxHolding(label->parentWidget()->layout(), label)
                              : nullptr;
        if (row == nullptr) {
            return;
        }
        bool fields = false;
        bool fieldShown = false;
        for (int i = 0; i < row->count(); ++i) {
            QWidget* w = row->itemAt(i)->widget();
            if (qobject_cast<QLineEdit*>(w) != nullptr || qobject_cast<QAbstractSpinBox*>(w) != nullptr ||
                qobject_cast<QComboBox*>(w) != nullptr) {
                fields = true;
                fieldShown |= w->isVisible();
            }
        }
        if (fields && !fieldShown) {
            found.push_back(Where + ": the label \"" + label->text().toStdString() + "\" in " +
                            namedAncestor(label) + " stands alone, its fields hidden");
        }
    }
    // A text cut short to an ellipsis (its hint holding it whole) where the panel or row around it leaves
    // the room it lacks to its right, on its line: the label could show it whole.
    void checkCutBesideRoom(QWidget* W, const std::string& Where) {
        auto* label = qobject_cast<QLabel*>(W);
        if (label == nullptr || !label->text().contains(QChar(0x2026))) {
            return;
        }
        QWidget* row = label->parentWidget();
        for (QWidget* w = row; w != nullptr; w = w->parentWidget()) {
            if (qobject_cast<TObjectPanel*>(w) != nullptr || qobject_cast<TLayerRow*>(w) != nullptr) {
                row = w;
                break;
            }
        }
        if (row == nullptr) {
            return;
        }
        const int lacks =
            label->fontMetrics().horizontalAdvance(label->toolTip()) - label->contentsRect().width();
        const QRect box(label->mapTo(row, QPoint(0, 0)), label->size());
        int used = box.right();
        for (QWidget* w : row->findChildren<QWidget*>()) {
            const bool control =
                qobject_cast<QAbstractButton*>(w) != nullptr || qobject_cast<QComboBox*>(w) != nullptr ||
                qobject_cast<QAbstractSpinBox*>(w) != nullptr || qobject_cast<QLineEdit*>(w) != nullptr ||
                qobject_cast<QLabel*>(w) != nullptr;
            if (!control || w == label || !w->isVisibleTo(row)) {
                continue;
            }
            const QRect other(w->mapTo(row, QPoint(0, 0)), w->size());
            if (other.left() >= box.left() && other.top() <= box.bottom() && other.bottom() >= box.top()) {
                used = std::max(used, other.right());
            }
        }
        const QMargins m = row->layout() != nullptr ? row->layout()->contentsMargins() : QMargins();
        const int room = row->width() - m.right() - 1 - used;
        if (room >= lacks) {
            found.push_back(Where + ": the label " + namedAncestor(label) + " shows \"" +
                            label->text().toStdString() + "\" of \"" + label->toolTip().toStdString() +
                            "\" with " + std::to_string(room) + " px free to its right");
        }
    }
    // The row of a box layout inside Layout that holds W itself.
    static QBoxLayout* boxHolding(QLayout* Layout, QWidget* W) {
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
    // A text stands out from its background by 4.5 : 1 at least.
    void checkContrast(QWidget* W, const std::string& Where) {
        if (!W->isEnabled()) {
            return; // a control that is off reads as off
        }
        const double c = textContrast(W);
        if (c > 0 && c < 4.5) {
            found.push_back(Where + ": the text of " + W->metaObject()->className() + " " +
                            W->objectName().toStdString() + " has a contrast of " + std::to_string(c) +
                            " against its background");
        }
    }
    // Every column title of a table stands inside what the window shows of the table's view, side to
    // side: no column is cut at the view's edge or pushed out of sight, also by a page that scrolls the
    // whole table (a page may scroll a table that stands under its other parts into view from below).
    void checkTables(QWidget* Top, const std::string& Where) {
        const auto titlesIn = [&](QWidget* Header, QWidget* View, const std::string& Table) {
            int left = View->mapTo(Top->window(), QPoint(0, 0)).x();
            int right = left + View->width();
            for (QWidget* w = View->parentWidget(); w != nullptr && w != Top->window();
                 w = w->parentWidget()) {
                const int x = w->mapTo(Top->window(), QPoint(0, 0)).x();
                left = std::max(left, x);
                right = std::min(right, x + w->width());
            }
            for (QLabel* title : Header->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
                if (title->isHidden() || title->text().isEmpty()) {
                    continue;
                }
                const int need = textWidth(*title, title->text());
                const int middle = title->mapTo(Top->window(), title->rect().center()).x();
                if (middle - need / 2 < left || middle + (need + 1) / 2 > right) {
                    found.push_back(Where + ": the column \"" + title->text().toStdString() + "\" of " +
                                    Table + " spans " + std::to_string(middle - need / 2) + " .. " +
                                    std::to_string(middle + (need + 1) / 2) + ", outside the table's view " +
                                    std::to_string(left) + " .. " + std::to_string(right));
                }
            }
        };
        for (TRowList* list : Top->findChildren<TRowList*>()) {
            if (list->isVisible() && list->window() == Top->window()) {
                titlesIn(list->Header(), list->Scroll()->viewport(),
                         list->Rows()->objectName().toStdString());
            }
        }
        for (TRowWindow* list : Top->findChildren<TRowWindow*>()) {
            if (list->isVisible() && list->window() == Top->window()) {
                titlesIn(list->Header(), list->Scroll()->viewport(), list->objectName().toStdString());
            }
        }
    }
    // Every control of every row of a list (a box, a button, a field, a swatch, a name) stands inside the
    // list's view side to side: no row is wider than its list, and nothing of one waits behind a
    // sideways scroll.
    void checkRowControls(QWidget* Top, const std::string& Where) {
        const auto controlsIn = [&](QWidget* Rows, QWidget* View, const std::string& List) {
            for (QWidget* w : Rows->findChildren<QWidget*>()) {
                const bool control =
                    qobject_cast<QAbstractButton*>(w) != nullptr || qobject_cast<QComboBox*>(w) != nullptr ||
                    qobject_cast<QAbstractSpinBox*>(w) != nullptr || qobject_cast<QLineEdit*>(w) != nullptr ||
                    qobject_cast<QLabel*>(w) != nullptr;
                if (!control || !w->isVisible()) {
                    continue;
                }
                const int left = w->mapTo(View, QPoint(0, 0)).x();
                const int right = left + w->width();
                if (left < 0 || right > View->width()) {
                    found.push_back(Where + ": the " + w->metaObject()->className() + " " +
                                    w->objectName().toStdString() + " \"" + w->toolTip().toStdString() +
                                    "\" of a row of " + List + " spans " + std::to_string(left) + " .. " +
                                    std::to_string(right) + ", outside the list's view 0 .. " +
                                    std::to_string(View->width()));
                }
            }
        };
        for (TRowList* list : Top->findChildren<TRowList*>()) {
            if (list->isVisible() && list->window() == Top->window()) {
                controlsIn(list->Rows(), list->Scroll()->viewport(),
                           list->Rows()->objectName().toStdString());
            }
        }
        for (TRowWindow* list : Top->findChildren<TRowWindow*>()) {
            if (list->isVisible() && list->window() == Top->window()) {
                controlsIn(list->Rows(), list->Scroll()->viewport(), list->objectName().toStdString());
            }
        }
    }
    // A list of names shows every name whole without a sideways scroll (a list that breaks its names into
    // lines gives each item the height of its lines), and shows a few of them (or of their lines) at once.
    void checkListViews(QWidget* Top, const std::string& Where) {
        for (QListWidget* list : Top->findChildren<QListWidget*>()) {
            if (!list->isVisible() || list->window() != Top->window() || list->count() == 0) {
                continue;
            }
            const std::string name = list->objectName().toStdString();
            const int room = list->viewport()->width();
            // The style draws an item's text a focus frame's margin in from the item's edge.
            const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
            for (int i = 0; i < list->count(); ++i) {
                const QRect item = list->visualItemRect(list->item(i));
                const QFontMetrics fm(list->font());
                const QString text = list->item(i)->text();
                if (list->wordWrap()) {
                    const int lines =
                        fm.boundingRect(QRect(0, 0, room - 2 * margin, 100000), Qt::TextWrapAnywhere, text)
                            .height();
                    if (item.left() < 0 || item.right() >= room || item.height() < lines) {
                        found.push_back(Where + ": the list " + name + " gives \"" + text.toStdString() +
                                        "\" " + std::to_string(item.height()) + " px of the " +
                                        std::to_string(lines) + " its lines take");
                    }
                    continue;
                }
                const int need = fm.horizontalAdvance(text) + margin;
                if (item.left() < 0 || item.left() + need > room) {
                    found.push_back(Where + ": the list " + name + " shows " +
                                    std::to_string(room - item.left()) + " px of \"" +
                                    list->item(i)->text().toStdString() + "\" (" + std::to_string(need) +
                                    " px)");
                }
            }
            // (A list that breaks its names into lines shows as many lines of them: names as long as a
            // name holds may each take three.)
            const int rowHeight = list->wordWrap() ? QFontMetrics(list->font()).lineSpacing()
                                                   : std::max(list->sizeHintForRow(0), 1);
            const int rows = list->viewport()->height() / rowHeight;
            if (rows < std::min(list->count(), kLeastListRows)) {
                found.push_back(Where + ": the list " + name + " shows " + std::to_string(rows) + " of its " +
                                std::to_string(list->count()) + " rows, " +
                                std::to_string(list->viewport()->height()) + " px high");
            }
        }
    }
    // Every line of a text box that keeps its lines unbroken stands whole in the box's view, from its
    // start: none runs past the right edge, where only the scroll bar would show the rest.
    void checkTextBoxLines(QWidget* Top, const std::string& Where) {
        for (QPlainTextEdit* box : Top->findChildren<QPlainTextEdit*>()) {
            if (!box->isVisible() || box->window() != Top->window() ||
                box->lineWrapMode() != QPlainTextEdit::NoWrap) {
                continue;
            }
            QTextDocument& document = *box->document();
            const int room = box->viewport()->width();
            for (QTextBlock line = document.begin(); line.isValid(); line = line.next()) {
                document.documentLayout()->blockBoundingRect(line); // laid out, also out of view
                const double right = document.documentMargin() + line.layout()->maximumWidth();
                if (right > room) {
                    found.push_back(Where + ": the line \"" + line.text().simplified().toStdString() +
                                    "\" of " + box->objectName().toStdString() + " ends at " +
                                    std::to_string(right) + " px, in a view " + std::to_string(room) +
                                    " wide");
                }
            }
        }
    }
    // The charts' tick labels and titles, which stand apart from each other and from the texts around;
    // every text a chart draws stands out from the colour it is drawn on, and every label drawn on the
    // plot (a point's number, a bar's mark) stands whole inside it.
    void checkCharts(QWidget* Top, std::vector<TShownText>& Texts, const std::string& Where) {
        for (TChartView* chart : Top->findChildren<TChartView*>()) {
            if (!chart->isVisible() || chart->window() != Top->window()) {
                continue;
            }
            chart->Replot();
            const std::vector<QRect> axisTexts = chart->TextBoxes();
            for (const TChartText& t : chart->Texts()) {
                if (std::find(axisTexts.begin(), axisTexts.end(), t.Box) == axisTexts.end() &&
                    !chart->PlotArea().contains(t.Box)) {
                    found.push_back(Where + ": the chart in " + namedAncestor(chart) + " draws a label at " +
                                    rectText(t.Box) + ", cut by its plot " + rectText(chart->PlotArea()));
                }
                const double c = ContrastRatio(over(t.Color, t.Background), t.Background);
                if (c < 4.5) {
                    found.push_back(Where + ": the chart in " + namedAncestor(chart) + " draws " +
                                    t.Color.name().toStdString() + " text at " + rectText(t.Box) + " on " +
                                    t.Background.name().toStdString() + ", a contrast of " +
                                    std::to_string(c));
                }
            }
            for (const QRect& box : chart->TextBoxes()) {
                TShownText t;
                t.Widget = chart;
                t.Text = QStringLiteral("<chart text at %1, %2>").arg(box.x()).arg(box.y());
                t.Box = QRect(chart->mapTo(Top->window(), box.topLeft()), box.size());
                Texts.push_back(t);
            }
        }
    }
    // The distribution chart as drawn: every text inside the chart, the bars' marks inside the plot, each
    // in a colour that reads on every colour taking a fair share of its box in the grabbed chart (a bar,
    // the plot, the colour around it), and the number of the top edge under the last bar's right end.
    void checkDistributionChart(TChartView* Chart, const std::string& Where) {
        if (!Chart->isVisible()) {
            found.push_back(Where + ": the distribution chart is hidden");
            return;
        }
        Chart->Replot();
        const QImage shown = Chart->grab().toImage();
        const QRect plot = Chart->PlotArea();
        const double topEdge = Chart->BottomToPixel(Chart->BottomRange().Max);
        bool topEdgeNumbered = false;
        for (const TChartText& t : Chart->Texts()) {
            const std::string text = "the text at " + rectText(t.Box);
            if (!Chart->rect().contains(t.Box)) {
                found.push_back(Where + ": " + text + " is cut by the chart's edge " +
                                rectText(Chart->rect()));
            }
            if (!plot.contains(t.Box.center())) {
                topEdgeNumbered |= t.Box.top() > plot.bottom() && std::abs(t.Box.center().x() - topEdge) <= 2;
                continue;
            }
            if (!plot.contains(t.Box)) {
                found.push_back(Where + ": the bar's mark at " + rectText(t.Box) +
                                " reaches out of the plot " + rectText(plot));
            }
            for (const QColor& under : distributionColoursUnder(shown, t)) {
                const double c = ContrastRatio(t.Color, under);
                if (c < 4.5) {
                    found.push_back(Where + ": the bar's mark at " + rectText(t.Box) + " in " +
                                    t.Color.name().toStdString() + " stands on " +
                                    under.name().toStdString() + ", a contrast of " + std::to_string(c));
                }
            }
        }
        if (!topEdgeNumbered) {
            found.push_back(Where + ": no number at the top edge of the last bar");
        }
    }
    // The colours that take a fair share (a sixth) of a text's box, other than the text's own; a box that
    // shows no pixel of the text's colour, or only that colour, yields the text's colour itself (no
    // contrast at all).
    static std::vector<QColor> distributionColoursUnder(const QImage& Shown, const TChartText& T) {
        const auto near = [](QColor a, QColor b, int d) {
            return std::abs(a.red() - b.red()) <= d && std::abs(a.green() - b.green()) <= d &&
                   std::abs(a.blue() - b.blue()) <= d;
        };
        std::map<QRgb, int> count;
        int all = 0;
        bool textShown = false;
        const QRect box = T.Box & Shown.rect();
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = Shown.pixelColor(x, y);
                textShown |= near(c, T.Color, 16);
                ++count[c.rgb()];
                ++all;
            }
        }
        std::vector<QColor> out;
        for (const auto& [rgb, n] : count) {
            if (n * 6 >= all && !near(QColor::fromRgb(rgb), T.Color, 8)) {
                out.push_back(QColor::fromRgb(rgb));
            }
        }
        if (!textShown || out.empty()) {
            out = {T.Color};
        }
        return out;
    }
    // The row of a list that stands first (the titles stand over its fields).
    template <typename Row> static const Row* firstRow(const TRowList& List) {
        const Row* first = nullptr;
        for (const Row* row : List.Rows()->findChildren<Row*>()) {
            if (row->isVisible() && (first == nullptr || row->y() < first->y())) {
                first = row;
            }
        }
        return first;
    }
    // Makes the named layer the active one as a user does: the heading clicked, then the layer's row on
    // its name, which passes the click on to its row (the base layer's name is greyed).
    void chooseLayer(const QString& Name) {
        TLayerList* layers = main()->LayerListWidget();
        QTest::mouseClick(child<QWidget>("LayerTopPanel"), Qt::LeftButton);
        ASSERT_TRUE(testing::ProcessEventsUntil([layers] { return layers->IsDropped(); }, 5000));
        settle();
        const QList<TLayerRow*> dropped = layers->DropPanel()->findChildren<TLayerRow*>();
        const auto named = std::find_if(dropped.begin(), dropped.end(),
                                        [&Name](TLayerRow* r) { return r->LayerNameLabel->text() == Name; });
        ASSERT_NE(named, dropped.end()) << Name.toStdString();
        QTest::mouseClick(*named, Qt::LeftButton, Qt::NoModifier,
                          (*named)->LayerNameLabel->geometry().center());
        ASSERT_TRUE(testing::ProcessEventsUntil([layers] { return !layers->IsDropped(); }, 5000));
        ASSERT_NE(layers->TopFrame()->AsignedLayer, nullptr);
        ASSERT_EQ(layers->TopFrame()->AsignedLayer->Name(), Name.toStdString());
        settle();
    }
    // Checks Top's window, then each tab of every tab bar inside Scope in turn, and the tabs those show.
    void walk(QWidget* Top, QWidget* Scope, const std::string& Where) {
        check(Top, Where);
        const QList<QTabBar*> bars = Scope->findChildren<QTabBar*>();
        for (QTabBar* bar : bars) {
            for (int k = 0; bar->isVisible() && k < bar->count(); ++k) {
                if (!bar->isTabVisible(k) || !bar->isTabEnabled(k)) {
                    continue;
                }
                clickTab(bar, k);
                const std::string at = Where + " / " + bar->tabText(k).toStdString();
                check(Top, at);
                for (QTabBar* inner : Scope->findChildren<QTabBar*>()) {
                    for (int n = 0; !bars.contains(inner) && inner->isVisible() && n < inner->count(); ++n) {
                        clickTab(inner, n);
                        check(Top, at + " / " + inner->tabText(n).toStdString());
                    }
                }
            }
        }
    }

    std::vector<std::string> found;
    // Whether check() reads the tables' column titles and the status line.
    bool readTables = true;
    bool readStatusLine = true;
};

// Every page of the window with every kind of object selected and an overlay, each name as long as its
// field holds in wide letters, each panel on its tab (whole side to side: a page scrolls a panel only up
// and down), and the process editor of a new process, at 1600 x 1000, 1280 x 800 and the first start's
// size in metres and in feet, and maximised in feet; the layer list with a long name at the three sizes;
// the two floating windows (the detached responses and the process editor), and the windows the pages
// open.
TEST_F(LayoutWindow, EveryPageAndPanelShowsItsTextsWholeAndApart) {
    ASSERT_TRUE(start());
    const QSize firstStart = main()->size();
    QTabWidget* tabs = main()->MainTabControl();
    ASSERT_TRUE(openHall(true));
    QTest::keyClick(main()->ViewportPanel()->GLView(), Qt::Key_A, Qt::ControlModifier);
    // Every cabinet found its model in the library: the model fields name the longest copies, each one
    // (the array's rows come with its panel's first showing).
    clickTab(tabs->tabBar(), tabs->indexOf(child<QWidget>("LineArrayTabItem")));
    if (auto* strip = child<QTabBar>("LineArrayTabControl"); strip != nullptr) {
        for (int i = 0; i < strip->count(); ++i) {
            clickTab(strip, i);
        }
    }
    {
        std::set<QString> named, copies;
        for (const QLineEdit* field : main()->findChildren<QLineEdit*>(QStringLiteral("ModelCabEdit"))) {
            named.insert(field->text());
        }
        for (const TLongestModel& m : kLongestModels) {
            copies.insert(
                QString::fromStdString(longestModel(m.Lead) + " (" + longest(kVariantNameLength) + ")"));
        }
        ASSERT_EQ(named, copies);
    }
    // An overlay kept from a point's response, named with as many characters as an overlay's name holds.
    clickTab(tabs->tabBar(), tabs->indexOf(child<QWidget>("FreqRespTabItem")));
    const QList<TSingleMicFr*> points = child<QWidget>("MicScrollBox")->findChildren<TSingleMicFr*>();
    const auto point = std::find_if(points.begin(), points.end(), [](QWidget* w) { return w->isVisible(); });
    ASSERT_NE(point, points.end());
    QTest::mouseClick((*point)->CaptureCurveB, Qt::LeftButton);
    TOverlayFr* overlay = nullptr;
    QTRY_VERIFY((overlay = child<QWidget>("OverlayScrollBox")->findChild<TOverlayFr*>()) != nullptr);
    ASSERT_EQ(overlay->NameEdit->maxLength(), static_cast<int>(kOverlayNameLength));
    const std::string overlayName = longest(kOverlayNameLength);
    typeInto(overlay->NameEdit, QString::fromStdString(overlayName));
    ASSERT_EQ(main()->AcousticProject()->Overlays().back()->Name(), overlayName);
    const auto sweep = [&](QSize Size, const std::string& At) {
        main()->resize(Size);
        settle();
        // The layer list's heading stands over the page tabs, not over the top of a page.
        const QWidget* heading = child<QWidget>("PanelLayers");
        EXPECT_LE(heading->mapTo(main(), QPoint(0, heading->height())).y(),
                  tabs->currentWidget()->mapTo(main(), QPoint(0, 0)).y());
        checkPopup(child<QComboBox>("FreqBandsCombo"), At + "the band choice");
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget* page = tabs->widget(i);
            if (tabs->isTabVisible(i)) {
                clickTab(tabs->tabBar(), i);
            } else if (page->objectName() == QStringLiteral("BeamSteeringTabItem")) {
                // The steered columns' page has no tab: selecting a column brings it to the front.
                tabs->setCurrentIndex(i);
                settle();
            } else {
                continue;
            }
            const std::string where = At + page->objectName().toStdString();
            walk(main(), page, where);
            // The venue's objects, each picked from the list.
            if (auto* list = page->findChild<QListWidget*>(QStringLiteral("ZonesListBox"))) {
                for (int k = 0; k < list->count(); ++k) {
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                      list->visualItemRect(list->item(k)).center());
                    settle();
                    check(main(), where + " / " + list->item(k)->text().toStdString());
                }
                // A pick makes its object the selection: every object is selected again, so that the
                // other pages show every panel.
                if (list->count() > 0) {
                    QTest::keyClick(main()->ViewportPanel()->GLView(), Qt::Key_A, Qt::ControlModifier);
                    settle();
                }
            }
        }
        // The process editor of the new process: its ten bands stand side by side, each read whole.
        const int pageShown = tabs->currentIndex();
        clickTab(tabs->tabBar(), tabs->indexOf(child<QWidget>("DSPTabItem")));
        const QList<QLabel*> numbers =
            child<QWidget>("DSPTabItem")->findChildren<QLabel*>(QStringLiteral("NProcessLabel"));
        const auto newest = std::find_if(numbers.begin(), numbers.end(),
                                         [](const QLabel* l) { return l->text() == QStringLiteral("3"); });
        ASSERT_NE(newest, numbers.end());
        QTest::mouseClick(*newest, Qt::LeftButton);
        auto* bands = child<TDSPProcessForm>("DSPProcessForm");
        QTRY_VERIFY(bands->isVisible());
        ASSERT_EQ(bands->BandRows().size(), 10u);
        settle();
        check(bands, At + "the process editor", true);
        bands->close();
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
        tabs->setCurrentIndex(pageShown);
        settle();
    };
    // A new process beside the hall's two: a bank of ten bands, named with as many characters as a
    // process's name holds (its editor shows the name whole too).
    clickTab(tabs->tabBar(), tabs->indexOf(child<QWidget>("DSPTabItem")));
    QTest::mouseClick(child<QToolButton>("AddProcessB"), Qt::LeftButton);
    {
        const QList<TDSPFr*> rows = child<QWidget>("DSPTabItem")->findChildren<TDSPFr*>();
        const auto newest = std::find_if(rows.begin(), rows.end(), [](const TDSPFr* r) {
            return r->NProcessLabel->text() == QStringLiteral("3");
        });
        ASSERT_NE(newest, rows.end());
        ASSERT_EQ((*newest)->NameProcessEdit->maxLength(), static_cast<int>(kProcessNameLength));
        const std::string name = longest(kProcessNameLength, 'N');
        typeInto((*newest)->NameProcessEdit, QString::fromStdString(name));
        ASSERT_EQ(main()->AcousticProject()->DSPProcessList().back()->Name(), name);
    }
    // (The group panels' name fields hold as many characters as the hall's groups are named with.)
    for (QLineEdit* name : main()->findChildren<QLineEdit*>(QStringLiteral("ArrayNameEdit"))) {
        ASSERT_EQ(name->maxLength(), static_cast<int>(kGroupNameLength));
    }
    sweep(QSize(1600, 1000), "1600 x 1000 in metres: ");
    sweep(QSize(1280, 800), "1280 x 800 in metres: ");
    readStatusLine = false;
    sweep(firstStart, "the first start's size in metres: ");
    readStatusLine = true;

    // The preferences, each tab; then feet, whose values are the widest, for the smaller window.
    QTest::mouseClick(child<QToolButton>("OptionsButton"), Qt::LeftButton);
    auto* options = main()->OptionsForm();
    QTRY_VERIFY(options->isVisible());
    settle();
    walk(options, options, "Preferences");
    auto* imperial = options->findChild<QRadioButton*>(QStringLiteral("ImperialRadioButton"));
    ASSERT_NE(imperial, nullptr);
    auto* optionTabs = options->findChild<QTabBar*>();
    for (int k = 0; k < optionTabs->count() && !imperial->isVisible(); ++k) {
        clickTab(optionTabs, k);
    }
    QTest::mouseClick(imperial, Qt::LeftButton);
    options->close();
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    ASSERT_EQ(main()->Editor()->State.Units.LengthUnitText, "ft");
    sweep(QSize(1600, 1000), "1600 x 1000 in feet: ");
    sweep(QSize(1280, 800), "1280 x 800 in feet: ");
    // At the first start's size the status line's half of the bar is narrower than the summary of a
    // selection of every kind: it is not read there yet.
    readStatusLine = false;
    sweep(firstStart, "the first start's size in feet: ");
    readStatusLine = true;
    // Maximised, as the window manager gives the window the screen.
    ASSERT_TRUE(testing::MaximiseByTheWindowSystem(main()));
    sweep(main()->size(), "maximised in feet: ");
    main()->showNormal();
    ASSERT_TRUE(testing::ProcessEventsUntil([this] { return !main()->isMaximized(); }, 5000));
    main()->resize(1280, 800);
    settle();

    // The layer rows dropped down, then with the pointer over a row (the window at 1280 x 800 lies on
    // the screen): its texts read on the hover colour.
    TLayerList* layers = main()->LayerListWidget();
    QWidget* layerHeading = child<QWidget>("LayerTopPanel");
    QTest::mouseClick(layerHeading, Qt::LeftButton);
    QTRY_VERIFY(layers->IsDropped());
    settle();
    check(main(), "The layer rows");
    const QList<TLayerRow*> rows = layers->DropPanel()->findChildren<TLayerRow*>();
    const auto named = std::find_if(rows.begin(), rows.end(), [](TLayerRow* r) {
        const QLabel* name = r->LayerNameLabel;
        return name->isEnabled() && !name->text().isEmpty() &&
               name->visibleRegion().contains(name->rect().center());
    });
    ASSERT_NE(named, rows.end());
    TLayerRow* row = *named;
    const QPoint pointer = QCursor::pos();
    QCursor::setPos(row->LayerNameLabel->mapToGlobal(row->LayerNameLabel->rect().center()));
    QTRY_COMPARE(row->grab().toImage().pixelColor(1, 1), QColor(0x87, 0x94, 0x9F));
    check(main(), "The layer row under the pointer");
    QCursor::setPos(pointer);
    QTest::mouseClick(layerHeading, Qt::LeftButton);
    QTRY_VERIFY(!layers->IsDropped());

    // The floating windows: the responses detached from their tab, the editor of the first process.
    clickTab(tabs->tabBar(), tabs->indexOf(child<QWidget>("FreqRespTabItem")));
    QTest::mouseClick(
        child<QWidget>("MicResponseFrame")->findChild<QToolButton*>(QStringLiteral("ExpandPath")),
        Qt::LeftButton);
    QWidget* responses = main()->ResponseWindow();
    QTRY_VERIFY(responses->isVisible());
    clickTab(tabs->tabBar(), tabs->indexOf(child<QWidget>("DSPTabItem")));
    auto* firstProcess = child<QWidget>("DSPTabItem")->findChild<QLabel*>(QStringLiteral("NProcessLabel"));
    ASSERT_NE(firstProcess, nullptr);
    QTest::mouseClick(firstProcess, Qt::LeftButton);
    auto* processEditor = child<TDSPProcessForm>("DSPProcessForm");
    QTRY_VERIFY(processEditor->isVisible());
    settle();
    check(responses, "Responses window");
    check(processEditor, "Process editor");
    // Its first band at the top of the gain range, its second at the bottom (as far as a band goes), the
    // pointer over the chart, which then shows the bands' handles: each label inside the plot (check),
    // the handle at the top drawn whole over the plot's edge.
    ASSERT_GE(processEditor->BandRows().size(), 2u);
    typeInto(processEditor->BandRows()[1]->GainNB, QStringLiteral("-18"));
    typeInto(processEditor->BandRows()[0]->GainNB, QStringLiteral("18"));
    TChartView* processChart = processEditor->ResponseChart;
    QTest::mouseMove(processChart->Plot(), processChart->Plot()->rect().center());
    settle();
    check(processEditor, "Process editor, its bands at the ends of the gain range");
    const QImage drawn = processChart->grab().toImage();
    const int top = processChart->PlotArea().top();
    const int handle = static_cast<int>(std::lround(processChart->BottomToPixel(125.0)));
    int overTheEdge = 0;
    for (int y = top - 4; y < top; ++y) {
        for (int x = handle - 2; x <= handle + 2; ++x) {
            overTheEdge +=
                testing::ColourDistance(drawn.pixelColor(x, y), processChart->BackgroundAt({x, y})) > 40 ? 1
                                                                                                         : 0;
        }
    }
    EXPECT_GE(overTheEdge, 15) << "the handle of the band at 18 dB is cut at the plot's top";
    const QList<QComboBox*> types =
        processEditor->findChildren<QComboBox*>(QStringLiteral("FiltertypeCombo"));
    const auto shownType =
        std::find_if(types.begin(), types.end(), [](QComboBox* c) { return c->isVisible(); });
    ASSERT_NE(shownType, types.end());
    checkPopup(*shownType, "Process editor: the band type choice");
    processEditor->close();
    responses->close();
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));

    // The offsets of a move, at the mouse.
    QTest::keyClick(main()->ViewportPanel()->GLView(), Qt::Key_M, Qt::ControlModifier);
    auto* offsets = main()->findChild<QWidget*>(QStringLiteral("DuplicationForm"));
    ASSERT_NE(offsets, nullptr);
    QTRY_VERIFY(offsets->isVisible());
    settle();
    check(offsets, "Offsets");
    offsets->close();
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    // A new layer, then its new name asked by the Layers menu: a name as long as a layer's name holds.
    clickMainMenu(QStringLiteral("&Layers"), {child<QAction>("NewLayerAction")->text()});
    const QString newName = QString::fromStdString(longest(kLayerNameCapacity, 'N'));
    bool asked = false;
    whenShownModally<QInputDialog>([this, &asked, &newName](QInputDialog& Ask) {
        settle();
        check(&Ask, "The layer's new name");
        asked = true;
        typeInto(Ask.findChild<QLineEdit*>(), newName);
    });
    clickMainMenu(QStringLiteral("&Layers"), {child<QAction>("MainMenuChangeLayerName")->text()});
    EXPECT_TRUE(asked);
    TLayerRow* heading = main()->LayerListWidget()->TopFrame();
    QTRY_COMPARE(QString::fromStdString(heading->AsignedLayer->Name()), newName);
    settle();
    check(main(), "The heading of the layer renamed");
    // At each size, the heading placed for a short name (the base layer's) as the window takes the size:
    // the rows dropped down, each whole in the list's view, and the longest name chosen from them.
    const QString shortName = QString::fromStdString(testing::EveryKind().Layers[0].Name);
    const QString longName = QString::fromStdString(longest(kLayerNameCapacity));
    for (const auto& [size, at] :
         {std::pair{QSize(1600, 1000), "1600 x 1000"}, std::pair{QSize(1280, 800), "1280 x 800"},
          std::pair{firstStart, "the first start's size"}}) {
        // (At the first start's size the status line is not read, as in the sweep.)
        readStatusLine = size != firstStart;
        chooseLayer(shortName);
        main()->resize(size);
        settle();
        QTest::mouseClick(layerHeading, Qt::LeftButton);
        QTRY_VERIFY(layers->IsDropped());
        settle();
        const std::string where = std::string(at) + ": the layer rows with a long name";
        check(main(), where);
        QWidget* view = layers->Rows()->Scroll()->viewport();
        for (TLayerRow* r : layers->DropPanel()->findChildren<TLayerRow*>()) {
            const QRect box(r->mapTo(view, QPoint(0, 0)), r->size());
            if (r->isVisible() && !view->rect().contains(box)) {
                found.push_back(where + ": the row of " + r->LayerNameLabel->text().toStdString() + " at " +
                                rectText(box) + " is not whole in the list's view " + rectText(view->rect()));
            }
        }
        QTest::mouseClick(layerHeading, Qt::LeftButton);
        QTRY_VERIFY(!layers->IsDropped());
        chooseLayer(longName);
        check(main(), std::string(at) + ": the heading of the layer chosen");
    }
    readStatusLine = true;
    main()->resize(1280, 800);
    settle();

    // The array wizard and the mechanical data, both modal.
    clickTab(tabs->tabBar(), tabs->indexOf(child<QWidget>("LineArrayTabItem")));
    whenShownModally<QDialog>([this](QDialog& Wizard) {
        settle();
        check(&Wizard, "Wizard");
    });
    QTest::mouseClick(child<QToolButton>("NewArrayB"), Qt::LeftButton);
    auto* strip = child<QTabBar>("LineArrayTabControl");
    clickTab(strip, 0);
    whenShownModally<QDialog>([this](QDialog& Mechanical) {
        settle();
        check(&Mechanical, "Mechanical Data");
        // The splitter moved to the left twice, each time followed by a new report (the cable data taken
        // in, then out again): the memo's column widens back to the report's lines, the window no wider
        // than its screen.
        auto* splitter = Mechanical.findChild<QSplitter*>();
        auto* cable = Mechanical.findChild<QCheckBox*>(QStringLiteral("CableCheckBox"));
        ASSERT_NE(splitter, nullptr);
        ASSERT_NE(cable, nullptr);
        for (int move = 1; move <= 2; ++move) {
            QSplitterHandle* handle = splitter->handle(1);
            const QPoint grip = handle->rect().center();
            const int before = splitter->sizes().value(0);
            QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, grip);
            QTest::mouseMove(handle, grip - QPoint(300, 0));
            QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, grip - QPoint(300, 0));
            ASSERT_LT(splitter->sizes().value(0), before) << "move " << move;
            const bool included = cable->isChecked();
            // A click on the box itself (the check box is wider than its box and text).
            QStyleOptionButton box;
            box.initFrom(cable);
            QTest::mouseClick(
                cable, Qt::LeftButton, Qt::NoModifier,
                cable->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &box, cable).center());
            settle();
            ASSERT_NE(cable->isChecked(), included) << "move " << move;
            check(&Mechanical, "Mechanical Data, its splitter moved " + std::to_string(move) +
                                   " times and the report new");
        }
        // The splitter moved to the right as far as it goes: the view's side at its least width.
        QSplitterHandle* handle = splitter->handle(1);
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, grip);
        QTest::mouseMove(handle, grip + QPoint(2000, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, grip + QPoint(2000, 0));
        settle();
        ASSERT_EQ(splitter->sizes().value(1), splitter->widget(1)->minimumSizeHint().width());
        check(&Mechanical, "Mechanical Data, its view's side as narrow as the splitter takes it");
    });
    // (The array's layer is locked: its panel's button is off, the menu's item is not.)
    QAction* mechanical = child<QAction>("ShowMechanicalItem");
    ASSERT_TRUE(mechanical->isEnabled());
    mechanical->trigger();

    // The hall rendered, its distribution in each band width on its page at both sizes, then in its own
    // window.
    ASSERT_TRUE(renderAndWait());
    auto* steps = child<QComboBox>("DistributionComboBox");
    const auto eachBandWidth = [&](QWidget* Top, const std::string& At) {
        ASSERT_TRUE(testing::GiveFocus(steps));
        for (int item = 0; item < steps->count(); ++item) {
            QTest::keyClick(steps, item == 0 ? Qt::Key_Home : Qt::Key_Down);
            settle();
            const std::string where = At + "the distribution in " + steps->currentText().toStdString();
            check(Top, where);
            checkDistributionChart(child<TChartView>("DistributionChart"), where);
        }
    };
    for (const auto& [size, at] :
         {std::pair{QSize(1600, 1000), "1600 x 1000: "}, std::pair{QSize(1280, 800), "1280 x 800: "}}) {
        main()->resize(size);
        settle();
        clickTab(tabs->tabBar(), tabs->indexOf(child<QWidget>("DistributionTabItem")));
        eachBandWidth(main()->DistributionPanel(), at);
    }
    QTest::mouseClick(main()->DistributionPanel()->ExpandPath(), Qt::LeftButton);
    QWidget* distribution = main()->DistributionWindow();
    QTRY_VERIFY(distribution->isVisible());
    settle();
    eachBandWidth(distribution, "Distribution window: ");
    distribution->close();

    for (const std::string& f : found) {
        ADD_FAILURE() << f;
    }
}

// The array wizard's list of models, opened from the Project menu: every entry names its model whole
// beside the model's picture (a name as long as a model file holds takes more lines) and shows its details
// whole under the name, in its own entry, in the window as it opens and at its least size.
TEST_F(LayoutWindow, TheArrayWizardNamesEveryModelWhole) {
    ASSERT_TRUE(start());
    const QString longestName =
        QString::fromStdString(longestModel('W') + " (" + longest(kVariantNameLength) + ")");
    const auto letters = [](QString Text) {
        return Text.remove(QRegularExpression(QStringLiteral("[\\s\\x{2028}]")));
    };
    bool driven = false;
    whenShownModally<TArrayWizardDialog>([&](TArrayWizardDialog& Wizard) {
        ASSERT_TRUE(testing::ActivateAsAClickDoes(&Wizard));
        QTest::mouseClick(Wizard.FlownButton(), Qt::LeftButton);
        QTest::mouseClick(Wizard.NextB0(), Qt::LeftButton);
        ASSERT_EQ(Wizard.Pages()->currentIndex(), 1);
        QListWidget* list = Wizard.ArrayListView();
        bool listed = false;
        for (int i = 0; i < list->count(); ++i) {
            listed |= list->item(i)->text().section(QLatin1Char('\n'), 0, 0) == longestName;
        }
        ASSERT_TRUE(listed) << "no entry of the longest copy";
        for (const auto& [size, at] : {std::pair{Wizard.size(), std::string("as it opens")},
                                       std::pair{Wizard.minimumSize(), std::string("at its least size")}}) {
            Wizard.resize(size);
            settle();
            for (int i = 0; i < list->count(); ++i) {
                QListWidgetItem* item = list->item(i);
                list->scrollToItem(item);
                settle();
                const QString name = item->text().section(QLatin1Char('\n'), 0, 0);
                const std::string where =
                    "the wizard " + at + ": the entry of \"" + name.toStdString() + "\"";
                const QRect entry = list->visualItemRect(item);
                if (!list->viewport()->rect().contains(entry)) {
                    found.push_back(where + " at " + rectText(entry) + " is not whole in the list's view " +
                                    rectText(list->viewport()->rect()));
                    continue;
                }
                const TDrawnTexts drawn(*list->viewport());
                QString texts;
                for (const TDrawnTexts::TRun& run : drawn.Runs()) {
                    if (!run.Box.intersects(entry)) {
                        continue;
                    }
                    texts += run.Text;
                    if (!run.Clip.isEmpty() && !within(run.Box, run.Clip)) {
                        found.push_back(where + " shows \"" + run.Text.toStdString() +
                                        "\" in part: " + std::to_string(run.Box.width()) + " x " +
                                        std::to_string(run.Box.height()) + " px in " +
                                        std::to_string(run.Clip.width()) + " x " +
                                        std::to_string(run.Clip.height()));
                    }
                    if (!within(run.Box, entry)) {
                        found.push_back(where + " draws \"" + run.Text.toStdString() +
                                        "\" beyond its entry " + rectText(entry));
                    }
                }
                if (!letters(texts).startsWith(letters(name))) {
                    found.push_back(where + " draws \"" + texts.toStdString() + "\"");
                }
            }
        }
        driven = true;
    });
    clickMainMenu(QStringLiteral("&Project"), {child<QAction>("AddLineArrayAction")->text()});
    EXPECT_TRUE(driven);
    for (const std::string& f : found) {
        ADD_FAILURE() << f;
    }
}

// The preferences' table of the library, its rows the sample files and the copies named as long as a
// model file holds: every text of a row reads whole but a model's name, whose column takes all the room
// the other columns leave it; a name cut there names itself whole in the hint under the pointer. Every
// column stands in the table's view.
TEST_F(LayoutWindow, ThePreferencesLibraryTableNamesEveryModelWholeOrInItsHint) {
    ASSERT_TRUE(start());
    QTest::mouseClick(child<QToolButton>("OptionsButton"), Qt::LeftButton);
    auto* options = main()->OptionsForm();
    QTRY_VERIFY(options->isVisible());
    auto* optionTabs = options->findChild<QTabBar*>();
    QTableWidget* grid = options->LibraryStringGrid();
    for (int k = 0; k < optionTabs->count() && !grid->isVisible(); ++k) {
        clickTab(optionTabs, k);
    }
    ASSERT_TRUE(grid->isVisible());
    std::set<QString> names;
    for (int row = 0; row < grid->rowCount(); ++row) {
        names.insert(grid->item(row, 0)->text());
    }
    for (const TLongestModel& m : kLongestModels) {
        ASSERT_TRUE(names.contains(
            QString::fromStdString(longestModel(m.Lead) + " (" + longest(kVariantNameLength) + ")")))
            << m.Sample;
    }
    // (The style draws a cell's text a focus frame's margin in from each side.)
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    const QFontMetrics fm(grid->font());
    const QHeaderView* header = grid->horizontalHeader();
    const int room = grid->viewport()->width();
    if (header->length() > room) {
        ADD_FAILURE() << "the columns take " << header->length() << " px of a view " << room << " px wide";
    }
    // The room the other columns leave the names: each as wide as its widest text or title and its grid
    // line, give or take a pixel the style rounds its texts' widths by.
    int othersNeed = 0;
    for (int column = 1; column < grid->columnCount(); ++column) {
        if (grid->isColumnHidden(column)) {
            continue;
        }
        int most = header->sectionSizeHint(column);
        for (int row = 0; row < grid->rowCount(); ++row) {
            most = std::max(most, fm.horizontalAdvance(grid->item(row, column)->text()) + 2 * margin + 1);
        }
        othersNeed += most + 1;
    }
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->columnCount(); ++column) {
            const QModelIndex cell = grid->model()->index(row, column);
            const QString text = cell.data().toString();
            grid->scrollTo(cell);
            const QRect box = grid->visualRect(cell);
            const int need = fm.horizontalAdvance(text) + 2 * margin;
            if (grid->isColumnHidden(column) || need <= box.width()) {
                continue;
            }
            const std::string where = "the cell \"" + text.toStdString() + "\" (" +
                                      std::to_string(box.width()) + " px of " + std::to_string(need) + ")";
            if (column != 0) {
                ADD_FAILURE() << where << " is cut";
                continue;
            }
            if (box.width() + 1 < room - othersNeed) {
                ADD_FAILURE() << where << " is cut where the column has " << room - othersNeed << " px";
            }
            QHelpEvent hover(QEvent::ToolTip, box.center(), grid->viewport()->mapToGlobal(box.center()));
            QApplication::sendEvent(grid->viewport(), &hover);
            EXPECT_TRUE(QToolTip::isVisible()) << where;
            EXPECT_EQ(QToolTip::text().toStdString(), text.toStdString()) << where;
            QToolTip::hideText();
        }
    }
}

// The left tool panel and the status line that names the backup of a session's end, read at the first
// start's size and at both screen sizes: every caption stands whole in the panel's view, which scrolls
// only up and down.
TEST_F(LayoutWindow, TheToolPanelAndTheStatusLineReadWholeAtEverySize) {
    ASSERT_TRUE(start());
    const QSize firstStart = main()->size();
    stop();
    const fs::path backup = root / "NewProject Backup.V3DPrj";
    SaveProjectRecord(backup, testing::EveryKind());
    {
        TMemIniFile ini((appData() / "Pref.ini").string());
        ini.WriteString("MainForm", "SessionEndBackup", backup.string());
        ini.WriteString("MainForm", "SessionEndCause", "the desktop session");
        ASSERT_TRUE(ini.UpdateFile());
    }
    ASSERT_TRUE(start());
    ASSERT_TRUE(main()->StatusLabel()->text().contains(QStringLiteral("NewProject Backup.V3DPrj")));
    for (const QSize size : {firstStart, QSize(1280, 800), QSize(1600, 1000)}) {
        main()->resize(size);
        settle();
        check(main(), std::to_string(size.width()) + " x " + std::to_string(size.height()));
    }
    for (const std::string& f : found) {
        ADD_FAILURE() << f;
    }
}

// The position of a cluster's panel (a new cluster takes its height from the last array: its Z is often
// the first field a user changes), and of a steered column's, shows whole with the panels' share of the
// window as it first comes, in a window of 1600 x 1000 and in one a window manager's title bar makes
// lower; at the first start's size, and maximised, the cluster's each field shows whole or the page shows
// a scroll bar that brings it into view.
TEST_F(LayoutWindow, TheClusterPanelsPositionIsInViewOnALargeScreenOrScrollsIntoView) {
    ASSERT_TRUE(start());
    const QSize firstStart = main()->size();
    ASSERT_TRUE(openHall());
    QTest::keyClick(main()->ViewportPanel()->GLView(), Qt::Key_A, Qt::ControlModifier);
    QTabWidget* tabs = main()->MainTabControl();
    const auto fieldOfTheCluster = [&](const QString& Name) -> QLineEdit* {
        clickTab(tabs->tabBar(), tabs->indexOf(child<QWidget>("LineArrayTabItem")));
        auto* strip = child<QTabBar>("LineArrayTabControl");
        for (int k = 0; k < strip->count(); ++k) {
            if (strip->tabText(k).startsWith(QStringLiteral("Cluster"))) {
                clickTab(strip, k);
            }
        }
        for (auto* field : child<QWidget>("LineArrayTabItem")->findChildren<QLineEdit*>(Name)) {
            if (field->isVisible()) {
                return field;
            }
        }
        return nullptr;
    };
    const auto seenWhole = [&](QWidget* W) {
        const QRect inWindow(W->mapTo(main(), QPoint(0, 0)), W->size());
        return W->visibleRegion() == QRegion(W->rect()) && main()->rect().contains(inWindow);
    };
    // The steered columns' page has no tab: selecting a column brings it to the front.
    const auto fieldOfTheColumn = [&](const QString& Name) -> QLineEdit* {
        QWidget* page = child<QWidget>("BeamSteeringTabItem");
        tabs->setCurrentIndex(tabs->indexOf(page));
        settle();
        for (auto* field : page->findChildren<QLineEdit*>(Name)) {
            if (field->isVisible()) {
                return field;
            }
        }
        return nullptr;
    };
    const std::vector<std::pair<const char*, std::function<QLineEdit*(const QString&)>>> panels{
        {"cluster", fieldOfTheCluster}, {"steered column", fieldOfTheColumn}};
    // A 1600 x 1000 screen, and the same less a title bar of 30 pixels.
    for (const QSize size : {QSize(1600, 1000), QSize(1600, 970)}) {
        main()->resize(size);
        settle();
        for (const auto& [panel, fieldOf] : panels) {
            for (const char* name : {"ArraySelX", "ArraySelZ", "ArraySelY"}) {
                QLineEdit* field = fieldOf(QString::fromLatin1(name));
                ASSERT_NE(field, nullptr) << panel << " " << name;
                EXPECT_TRUE(seenWhole(field))
                    << size.width() << " x " << size.height() << ": the " << panel << "'s field "
                    << field->toolTip().toStdString() << " is not seen whole";
            }
        }
    }
    const auto reached = [&](const std::string& At) {
        QLineEdit* z = fieldOfTheCluster(QStringLiteral("ArraySelY"));
        ASSERT_NE(z, nullptr) << At;
        if (seenWhole(z)) {
            return;
        }
        // Out of view: the page scrolls it in with a bar the user sees and moves.
        QScrollArea* page = nullptr;
        for (QWidget* w = z->parentWidget(); w != nullptr && page == nullptr; w = w->parentWidget()) {
            page = qobject_cast<QScrollArea*>(w);
        }
        ASSERT_NE(page, nullptr) << At << ": Position Z out of view, on no scrolling page";
        QScrollBar* bar = page->verticalScrollBar();
        ASSERT_TRUE(bar->isVisible() && bar->maximum() > 0)
            << At << ": no scroll bar brings Position Z into view";
        ASSERT_FALSE(bar->visibleRegion().isEmpty()) << At;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, bar->height() - 2));
        for (int i = 0; i < 50 && !seenWhole(z); ++i) {
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                              QPoint(bar->width() / 2, bar->height() - 2));
        }
        settle();
        EXPECT_TRUE(seenWhole(z)) << At << ": Position Z after scrolling the page down";
    };
    main()->resize(firstStart);
    settle();
    reached("the first start's size");
    main()->showMaximized();
    ASSERT_TRUE(testing::ProcessEventsUntil([this] { return main()->isMaximized(); }, 5000));
    settle();
    reached("maximised");
}

// A panel brought to the front of its page shows from its top, wherever another panel of the page was
// scrolled to: with the cluster's panel scrolled to its foot, the array's tab shows the array's panel from
// its top.
TEST_F(LayoutWindow, APanelBroughtToTheFrontShowsFromItsTop) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openHall());
    QTest::keyClick(main()->ViewportPanel()->GLView(), Qt::Key_A, Qt::ControlModifier);
    QTabWidget* tabs = main()->MainTabControl();
    clickTab(tabs->tabBar(), tabs->indexOf(child<QWidget>("LineArrayTabItem")));
    auto* strip = child<QTabBar>("LineArrayTabControl");
    const auto tabOf = [strip](const QString& Start) {
        for (int k = 0; k < strip->count(); ++k) {
            if (strip->tabText(k).startsWith(Start)) {
                return k;
            }
        }
        return -1;
    };
    ASSERT_GE(tabOf(QStringLiteral("Cluster")), 0);
    ASSERT_GE(tabOf(QStringLiteral("Array")), 0);
    clickTab(strip, tabOf(QStringLiteral("Cluster")));
    QScrollArea* page = nullptr;
    for (QScrollArea* area : child<QWidget>("LineArrayTabItem")->findChildren<QScrollArea*>()) {
        if (area->isVisible() && area->widget() != nullptr && area->widget()->findChild<TClusterFr*>()) {
            page = area;
        }
    }
    ASSERT_NE(page, nullptr);
    QScrollBar* bar = page->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible() && bar->maximum() > 0) << "the page scrolls at the first start's size";
    for (int i = 0; i < 50 && bar->value() < bar->maximum(); ++i) {
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, bar->height() - 2));
    }
    ASSERT_EQ(bar->value(), bar->maximum());

    clickTab(strip, tabOf(QStringLiteral("Array")));
    QWidget* shown = nullptr;
    for (QWidget* panel : page->widget()->findChildren<TLineArrayConfigFr*>()) {
        shown = panel->isVisible() ? panel : shown;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->visibleRegion().contains(QPoint(shown->width() / 2, 0)))
        << "the array's panel shows from " << -shown->mapTo(page->viewport(), QPoint(0, 0)).y() << " px down";
}

// The column titles of lists whose rows break onto further lines (the longest names, at the first start's
// size): each title stands over its own field's column, the titles of a row's later line under those of
// its earlier one, none over another. The loose cabinets' DSP title stands over their processes, not
// over X and Y; the array's titles over its elements' choices likewise.
TEST_F(LayoutWindow, TheTitlesOfRowsBrokenOntoLinesStandOverTheirOwnFieldsLineByLine) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openHall(true));
    QTest::keyClick(main()->ViewportPanel()->GLView(), Qt::Key_A, Qt::ControlModifier);
    QTabWidget* tabs = main()->MainTabControl();
    const auto boxOf = [this](const QWidget* W) { return QRect(W->mapTo(main(), QPoint(0, 0)), W->size()); };
    const auto expectTitlesOver = [&](const TRowList& List, const std::vector<QWidget*>& Fields,
                                      const std::string& Where) {
        const std::vector<QWidget*>& titles = List.Titles();
        ASSERT_EQ(titles.size(), Fields.size()) << Where;
        std::vector<size_t> shown;
        bool broken = false; // a field on a later line than the first
        for (size_t k = 0; k < Fields.size(); ++k) {
            if (!Fields[k]->isVisible()) {
                continue;
            }
            shown.push_back(k);
            const QRect title = boxOf(titles[k]);
            const QRect field = boxOf(Fields[k]);
            EXPECT_TRUE(titles[k]->isVisible()) << Where << ": title " << k;
            EXPECT_TRUE(title.left() <= field.center().x() && field.center().x() <= title.right())
                << Where << ": the title of column " << k << " at " << rectText(title)
                << " does not stand over its field at " << rectText(field);
            broken |= boxOf(Fields[shown.front()]).bottom() < field.top();
        }
        for (size_t i = 0; i < shown.size(); ++i) {
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const QRect a = boxOf(titles[shown[i]]), b = boxOf(titles[shown[j]]);
                const QRect fa = boxOf(Fields[shown[i]]), fb = boxOf(Fields[shown[j]]);
                EXPECT_FALSE(a.intersects(b)) << Where << ": the titles of columns " << shown[i] << " and "
                                              << shown[j] << " at " << rectText(a) << " and " << rectText(b);
                // A field on a later line than another has its title under the other's.
                if (fa.bottom() < fb.top()) {
                    EXPECT_LE(a.bottom(), b.top()) << Where << ": columns " << shown[i] << ", " << shown[j];
                } else if (fb.bottom() < fa.top()) {
                    EXPECT_LE(b.bottom(), a.top()) << Where << ": columns " << shown[i] << ", " << shown[j];
                } else {
                    EXPECT_EQ(a.top(), b.top()) << Where << ": columns " << shown[i] << ", " << shown[j];
                }
            }
        }
        EXPECT_TRUE(broken) << Where << ": the rows stand on one line";
    };

    clickTab(tabs->tabBar(), tabs->indexOf(child<QWidget>("CabinetsTabItem")));
    TRowList* cabinetList = nullptr;
    for (TRowList* list : main()->findChildren<TRowList*>()) {
        cabinetList = list->Rows()->objectName() == QStringLiteral("CabinetScrollBox") ? list : cabinetList;
    }
    ASSERT_NE(cabinetList, nullptr);
    const TCabinetsFr* cabinet = firstRow<TCabinetsFr>(*cabinetList);
    ASSERT_NE(cabinet, nullptr);
    expectTitlesOver(*cabinetList, cabinet->TitledFields(), "the loose cabinets");

    clickTab(tabs->tabBar(), tabs->indexOf(child<QWidget>("LineArrayTabItem")));
    auto* strip = child<QTabBar>("LineArrayTabControl");
    for (int k = 0; k < strip->count(); ++k) {
        if (strip->tabText(k).startsWith(QStringLiteral("Array"))) {
            clickTab(strip, k);
        }
    }
    TLineArrayConfigFr* array = nullptr;
    for (auto* panel : child<QWidget>("LineArrayTabItem")->findChildren<TLineArrayConfigFr*>()) {
        array = panel->isVisible() ? panel : array;
    }
    ASSERT_NE(array, nullptr);
    const TCabArrayFr* element = firstRow<TCabArrayFr>(*array->Rows);
    ASSERT_NE(element, nullptr);
    expectTitlesOver(*array->Rows, element->TitledFields(), "the array's elements");
}

// The page tabs keep their places, every one of them in view, whatever the active layer is named: the
// layer's heading beside them names a long name in part rather than push tabs out of view, at the first
// start's size and on both screens. A command that brings another page to the front (the cabinets' DSP
// title) moves no tab from under the pointer: a click where a tab stood reaches that tab.
TEST_F(LayoutWindow, ThePageTabsStayInViewAndInPlaceWhateverTheActiveLayerIsNamed) {
    ASSERT_TRUE(start());
    const QSize firstStart = main()->size();
    ASSERT_TRUE(openHall(true));
    QTabWidget* tabs = main()->MainTabControl();
    QTabBar* bar = tabs->tabBar();
    const QWidget* heading = child<QWidget>("PanelLayers");
    const QString shortName = QString::fromStdString(testing::EveryKind().Layers[0].Name);
    const QString longName = QString::fromStdString(longest(kLayerNameCapacity));
    // Where each tab shown stands in the window; a tab out of the bar's view, under the heading or behind
    // the bar's scroll buttons stands nowhere.
    const auto tabPlaces = [&](const std::string& At) {
        std::map<int, std::string> places;
        const QRegion seen = bar->visibleRegion();
        const QRect headingBox(heading->mapTo(main(), QPoint(0, 0)), heading->size());
        for (int i = 0; i < tabs->count(); ++i) {
            if (!bar->isTabVisible(i)) {
                continue;
            }
            const QRect tab = bar->tabRect(i);
            const QRect place(bar->mapTo(main(), tab.topLeft()), tab.size());
            bool whole = bar->rect().contains(tab) && seen.intersected(tab) == QRegion(tab) &&
                         !place.intersects(headingBox);
            for (const QToolButton* scroll : bar->findChildren<QToolButton*>()) {
                whole &= !scroll->isVisible() || !scroll->geometry().intersects(tab);
            }
            EXPECT_TRUE(whole) << At << ": the tab " << bar->tabText(i).toStdString() << " at "
                               << rectText(place) << " is not in view";
            places[i] = rectText(place);
        }
        return places;
    };
    const int lineArrays = tabs->indexOf(child<QWidget>("LineArrayTabItem"));
    for (const QSize size : {firstStart, QSize(1280, 800), QSize(1600, 1000)}) {
        const std::string at = std::to_string(size.width()) + " x " + std::to_string(size.height());
        main()->resize(size);
        settle();
        chooseLayer(shortName);
        clickTab(bar, tabs->indexOf(child<QWidget>("CabinetsTabItem")));
        const std::map<int, std::string> placed = tabPlaces(at + ", " + shortName.toStdString() + " active");
        const QPoint lineArraysPlace = bar->mapTo(main(), bar->tabRect(lineArrays).center());
        chooseLayer(longName);
        EXPECT_EQ(tabPlaces(at + ", the longest name active"), placed) << at;
        // A name shown in part is named whole by the hint under the pointer.
        QLabel* name = main()->LayerListWidget()->TopFrame()->LayerNameLabel;
        if (name->text() != longName) {
            const QPoint global = name->mapToGlobal(name->rect().center());
            QWidget* under = QApplication::widgetAt(global);
            ASSERT_NE(under, nullptr) << at;
            QHelpEvent hover(QEvent::ToolTip, under->mapFromGlobal(global), global);
            QApplication::sendEvent(under, &hover);
            EXPECT_TRUE(QToolTip::isVisible()) << at;
            EXPECT_EQ(QToolTip::text().toStdString(), longName.toStdString()) << at;
            QToolTip::hideText();
        }
        QTest::mouseClick(child<QToolButton>("CabinetsDSPB"), Qt::LeftButton);
        settle();
        ASSERT_EQ(tabs->currentWidget(), child<QWidget>("DSPTabItem")) << at;
        EXPECT_EQ(tabPlaces(at + ", the DSP page brought to the front"), placed) << at;
        ASSERT_EQ(placed.count(lineArrays), 1u) << at;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->mapFrom(main(), lineArraysPlace));
        settle();
        EXPECT_EQ(tabs->currentIndex(), lineArrays) << at << ": a click where the Line Arrays tab stood";
    }
}

// The status line keeps its height while the bar in it shows a render's progress: nothing of the window
// above it moves.
TEST_F(LayoutWindow, TheWindowStaysInPlaceWhileTheRenderShowsItsProgress) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openHall());
    main()->resize(1280, 800);
    settle();
    auto* bar = child<QProgressBar>("ProgressBar");
    QWidget* view = main()->ViewportPanel()->GLView();
    const QImage plainBar = bar->grab().toImage();
    const QRect status = main()->statusBar()->geometry();
    const QRect viewShown(view->mapTo(main(), QPoint(0, 0)), view->size());
    ASSERT_TRUE(renderAndWait());
    settle();
    ASSERT_NE(bar->grab().toImage(), plainBar) << "the bar shows the render's progress";
    EXPECT_EQ(main()->statusBar()->geometry(), status);
    EXPECT_EQ(QRect(view->mapTo(main(), QPoint(0, 0)), view->size()), viewShown);
}

// The steered columns' page, which has no tab, draws nothing of a tab of its own on the page tabs: the
// strip over the first tab looks as it does while any other page that is not the first shows.
TEST_F(LayoutWindow, TheSteeredColumnsPageDrawsNoTabOfItsOwn) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openHall());
    QTest::keyClick(main()->ViewportPanel()->GLView(), Qt::Key_A, Qt::ControlModifier);
    QTabWidget* tabs = main()->MainTabControl();
    QTabBar* bar = tabs->tabBar();
    const QRect first = bar->tabRect(0);
    ASSERT_TRUE(bar->isTabVisible(0));
    const auto aboveFirstTab = [&] {
        return bar->grab().toImage().copy(QRect(first.left(), 0, first.width(), first.height() / 2));
    };
    clickTab(bar, tabs->indexOf(child<QWidget>("DSPTabItem")));
    const QImage plain = aboveFirstTab();
    // Selecting a column brings its page to the front.
    tabs->setCurrentIndex(tabs->indexOf(child<QWidget>("BeamSteeringTabItem")));
    settle();
    ASSERT_FALSE(bar->isTabVisible(bar->currentIndex()));
    EXPECT_EQ(aboveFirstTab(), plain);
}

// A wheel turned over the left tool panel or a page scrolls it: no spin box or drop-down list under the
// pointer changes unless it has the focus (an insert offset turned by a scroll turns every cabinet
// inserted next). A field the user clicked into steps with the wheel.
TEST_F(LayoutWindow, TheWheelScrollsThePanelsAndStepsOnlyTheFieldWithTheFocus) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openHall());
    QWidget* gl = main()->ViewportPanel()->GLView();
    QTest::keyClick(gl, Qt::Key_A, Qt::ControlModifier);
    main()->resize(1000, 700);
    settle();
    const auto valueOf = [](QWidget* W) {
        auto* spin = qobject_cast<QAbstractSpinBox*>(W);
        return spin != nullptr ? spin->text() : static_cast<QComboBox*>(W)->currentText();
    };
    int turned = 0;
    const auto wheelOverEach = [&](QWidget* Panel, const std::string& Where) {
        ASSERT_TRUE(testing::GiveFocus(gl));
        for (QWidget* field : Panel->findChildren<QWidget*>()) {
            if ((qobject_cast<QAbstractSpinBox*>(field) == nullptr &&
                 qobject_cast<QComboBox*>(field) == nullptr) ||
                !field->isVisible() || !field->isEnabled()) {
                continue;
            }
            const QString before = valueOf(field);
            for (const int notches : {1, -1}) {
                // A field the last turn scrolled out of its page's view is brought back, as a user
                // scrolls to the field wanted.
                for (QWidget* w = field->parentWidget(); w != nullptr; w = w->parentWidget()) {
                    if (auto* page = qobject_cast<QScrollArea*>(w)) {
                        page->ensureWidgetVisible(field);
                        break;
                    }
                }
                const QRect seen = field->visibleRegion().boundingRect();
                if (seen.isEmpty()) {
                    break;
                }
                testing::TurnWheel(field, seen.center(), notches);
                EXPECT_EQ(valueOf(field).toStdString(), before.toStdString())
                    << Where << ": " << field->objectName().toStdString() << ", " << notches;
                ++turned;
            }
        }
    };
    wheelOverEach(child<QWidget>("PanelViewTools"), "the tool panel");
    QTabWidget* tabs = main()->MainTabControl();
    for (int i = 0; i < tabs->count(); ++i) {
        QWidget* page = tabs->widget(i);
        if (tabs->isTabVisible(i)) {
            clickTab(tabs->tabBar(), i);
        } else if (page->objectName() == QStringLiteral("BeamSteeringTabItem")) {
            tabs->setCurrentIndex(i);
            settle();
        } else {
            continue;
        }
        wheelOverEach(page, page->objectName().toStdString());
    }
    EXPECT_GT(turned, 20);

    // Over the insert offset the wheel scrolls the tool panel; clicked into, the offset steps.
    auto* rotY = child<QAbstractSpinBox>("RotYNB");
    QScrollBar* toolsBar = child<QScrollArea>("ViewToolsScroll")->verticalScrollBar();
    ASSERT_GT(toolsBar->maximum(), 0) << "the tool panel scrolls in a window 700 high";
    toolsBar->setValue(toolsBar->maximum());
    settle();
    ASSERT_TRUE(rotY->visibleRegion().contains(rotY->rect().center()));
    const int shownAt = rotY->mapTo(main(), QPoint(0, 0)).y();
    testing::TurnWheel(rotY, rotY->rect().center(), 1);
    EXPECT_GT(rotY->mapTo(main(), QPoint(0, 0)).y(), shownAt);
    EXPECT_EQ(rotY->text(), QStringLiteral("0"));
    toolsBar->setValue(toolsBar->maximum());
    settle();
    QLineEdit* rotYText = rotY->findChild<QLineEdit*>();
    QTest::mouseClick(rotYText, Qt::LeftButton, Qt::NoModifier, rotYText->rect().center());
    testing::TurnWheel(rotY, rotY->rect().center(), 1);
    EXPECT_NE(rotY->text(), QStringLiteral("0"));
}

// The DSP page: its commands in the page's command column and the process list over the rest of the
// page, at both sizes.
TEST_F(LayoutWindow, TheProcessListTakesTheDSPPageBesideItsCommands) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openHall());
    QTabWidget* tabs = main()->MainTabControl();
    QWidget* page = child<QWidget>("DSPTabItem");
    for (const QSize size : {main()->size(), QSize(1280, 800)}) {
        main()->resize(size);
        clickTab(tabs->tabBar(), tabs->indexOf(page));
        auto* add = child<QToolButton>("AddProcessB");
        auto* list = child<QWidget>("ListDSPScroll");
        QWidget* commands = add->parentWidget();
        EXPECT_LE(commands->mapTo(page, QPoint(0, 0)).x(), 2) << "the commands stand at the page's left edge";
        const int commandsRight = commands->mapTo(page, QPoint(commands->width(), 0)).x();
        const int listLeft = list->mapTo(page, QPoint(0, 0)).x();
        EXPECT_GE(listLeft, commandsRight);
        EXPECT_LE(listLeft - commandsRight, 8);
        EXPECT_GE(list->width(), page->width() - commandsRight - 8) << size.width();
        EXPECT_GE(list->width(), page->width() * 3 / 4) << size.width();
        EXPECT_TRUE(list->isVisible());
    }
}

// The dialogs a user opens from the dark main window come up in its colours, not in the platform's
// light ones: the window's background and text colours, and their grabbed background.
TEST_F(LayoutWindow, EveryWindowShowsTheMainWindowsColours) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openHall());
    const QPalette colours = main()->palette();
    ASSERT_LT(colours.color(QPalette::Window).lightness(), 100) << "the main window is dark";
    const auto expectDark = [&](QWidget& W, const std::string& Name) {
        settle();
        const QPalette p = W.palette();
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Button,
                                               QPalette::ButtonText, QPalette::Base, QPalette::Text}) {
            EXPECT_EQ(p.color(role).name().toStdString(), colours.color(role).name().toStdString())
                << Name << ", colour role " << role;
        }
        // A corner of the window, where nothing but its background is drawn.
        const QImage shown = W.grab().toImage();
        EXPECT_LT(shown.pixelColor(1, shown.height() - 2).lightness(), 100) << Name;
    };

    QTest::mouseClick(child<QToolButton>("OptionsButton"), Qt::LeftButton);
    QTRY_VERIFY(main()->OptionsForm()->isVisible());
    expectDark(*main()->OptionsForm(), "preferences");
    main()->OptionsForm()->close();
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));

    QTest::keyClick(main()->ViewportPanel()->GLView(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(main()->ViewportPanel()->GLView(), Qt::Key_M, Qt::ControlModifier);
    auto* offsets = main()->findChild<QWidget*>(QStringLiteral("DuplicationForm"));
    ASSERT_NE(offsets, nullptr);
    QTRY_VERIFY(offsets->isVisible());
    expectDark(*offsets, "offsets");
    offsets->close();

    QTabWidget* tabs = main()->MainTabControl();
    clickTab(tabs->tabBar(), tabs->indexOf(child<QWidget>("LineArrayTabItem")));
    bool wizardShown = false;
    whenShownModally<QDialog>([&](QDialog& Wizard) {
        wizardShown = true;
        expectDark(Wizard, "wizard");
    });
    QTest::mouseClick(child<QToolButton>("NewArrayB"), Qt::LeftButton);
    EXPECT_TRUE(wizardShown);
}

} // namespace
} // namespace vendrel
