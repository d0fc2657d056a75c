/*
 * Shows the Render button with its activity and the level colours with their dB scale, and passes
 * the user's input to the editor's objects. The render state comes in through one callback, after
 * which the panel reads the whole state again; a click goes out through the command gate. The
 * scale reports its bar's height to the colour mapping at each resize and reads the ticks from it
 * at each painting, keeping no copy. Lines and labels must therefore use the same offsets and
 * font.
 */
#include "editor/qt/map_bar.h"

#include "editor/prediction/render_control.h"
#include "editor/qt/ui_bindings.h"
#include "platform/qt/decimal_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vendrel {

namespace {

// In pixels. The ticks and labels are placed from this width, so a wider bar moves them right and
// leaves them less of the widget's minimum width.
constexpr int kBarWidth = 17;
constexpr QRgb kScaleInk = 0xBBFFFFFF;

// The button's colour for each style of the Render button.
QString renderButtonSheet(const std::string& style) {
    if (style == "CornerButtonRenderRedStyle") {
        return QStringLiteral("QToolButton { background: #8C2E2E; color: white; font-weight: bold; }");
    }
    if (style == "CornerButtonRenderGreenStyle") {
        return QStringLiteral("QToolButton { background: #2E7D3E; color: white; font-weight: bold; }");
    }
    // Every other style name, an empty one too, gives the plain bold button without a colour.
    return QStringLiteral("QToolButton { font-weight: bold; }");
}

} // namespace

// ---- TPaletteScale ----

TPaletteScale::TPaletteScale(TColorMapping& Colors, QWidget* Parent)
    : QWidget(Parent), colors_(Colors), connection_(Colors.View, *this) {
    setObjectName(QStringLiteral("PaletteAxisImage"));
    setMinimumSize(62, 120);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

// Both the painting and the height reported to the colour mapping come from here, so they agree. A
// widget 300 high with a padding of 10 has its bar at 10, 280 high; one only 15 high would get -5,
// so the bar is kept at 1 pixel.
QRect TPaletteScale::BarRect() const {
    const int pad = static_cast<int>(colors_.PaletteAxisTopPadding);
    return {0, pad, kBarWidth, std::max(height() - 2 * pad, 1)};
}

void TPaletteScale::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The widget already has its new size during this event, so BarRect() gives the new height.
    colors_.PaletteAxisImageResized(BarRect().height());
}

// Measuring in Labels() and drawing in paintEvent both use this font; with different ones the text
// would not fit its boxes.
QFont TPaletteScale::scaleFont() const {
    QFont f = font();
    f.setPixelSize(11);
    return f;
}

std::vector<TPaletteScale::TLabel> TPaletteScale::Labels() const {
    const QFontMetrics metrics(scaleFont());
    const std::vector<TPaletteAxisTick>& ticks = colors_.PaletteAxisTicks();
    // Every tick is labelled when the labels fit between the ticks; otherwise every second, third ...
    size_t stride = 1;
    // The distance between the first two ticks stands for all of them. With ticks 6 apart and text
    // 13 high, 14 pixels are needed: 6 and 12 are too little, 18 is enough, so every third tick is
    // labelled. If the two ticks coincide, the loop stops at the number of ticks and only the
    // first gets a label.
    if (ticks.size() > 1) {
        const double spacing = std::abs(ticks[1].Y - ticks[0].Y);
        while (stride < ticks.size() && stride * spacing < metrics.height() + 1) {
            ++stride;
        }
    }
    std::vector<TLabel> labels;
    for (size_t i = 0; i < ticks.size(); i += stride) {
        // The same shift by one pixel as for the line in paintEvent, so that text and tick stay
        // level.
        const int y = static_cast<int>(ticks[i].Y) - 1;
        // Three pixels past the end of the tick's line: for a Length of 24 the line runs from 18
        // to 26 and the text starts at 29.
        const int left = kBarWidth + 1 + static_cast<int>(ticks[i].Length) / 3 + 3;
        const QString text = QString::fromStdString(ticks[i].Text);
        // Centred on its tick, kept inside the scale at its two ends.
        const int top = std::clamp(y - metrics.height() / 2, 0, std::max(height() - metrics.height(), 0));
        labels.push_back({text, QRect(left, top, metrics.horizontalAdvance(text), metrics.height())});
    }
    return labels;
}

void TPaletteScale::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const TBitmap& palette = colors_.ColorPaletteBMP;
    if (!palette.IsEmpty()) {
        // The image only wraps the palette's memory and copies nothing, so it must not outlive
        // this block. Drawing stretches it to the bar, whatever the palette's own size. With an
        // empty palette the bar stays blank and the scale is still drawn.
        const QImage column(reinterpret_cast<const uchar*>(palette.Pixels().data()), palette.Width(),
                            palette.Height(), palette.Width() * 4, QImage::Format_ARGB32);
        painter.drawImage(BarRect(), column);
    }
    // fromRgba keeps the ink's alpha, which the plain QRgb constructor of QColor would drop. The
    // pen colours the labels as well as the ticks.
    painter.setPen(QPen(QColor::fromRgba(kScaleInk), 1));
    painter.setFont(scaleFont());
    for (const TPaletteAxisTick& tick : colors_.PaletteAxisTicks()) {
        const int y = static_cast<int>(tick.Y) - 1;
        const int x0 = kBarWidth + 1;
        const int length = static_cast<int>(tick.Length) / 3; // the bar holds most of the tick
        painter.drawLine(x0, y, x0 + length, y);
    }
    for (const TLabel& label : Labels()) {
        painter.drawText(label.Box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label.Text);
    }
}

// ---- TMapBarPanel ----

TMapBarPanel::TMapBarPanel(TColorMapping& Colors, TRenderControl& Render, ICommandGate* Gate, QWidget* Parent)
    : QWidget(Parent), render_(Render) {
    TColorMapping& c = Colors;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(3);

    renderB_ = new QToolButton(this);
    renderB_->setObjectName(QStringLiteral("RenderB"));
    renderB_->setText(QStringLiteral("Render"));
    renderB_->setToolTip(QString::fromStdString(Render.RenderB.Hint));
    renderB_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    renderB_->setMinimumHeight(34);
    // A click leaves the keyboard focus where it was.
    renderB_->setFocusPolicy(Qt::NoFocus);
    column->addWidget(renderB_);
    renderLabel_ = new QLabel(this);
    renderLabel_->setObjectName(QStringLiteral("RenderBLabel"));
    renderLabel_->setAlignment(Qt::AlignCenter);
    column->addWidget(renderLabel_);
    indicator_ = new QProgressBar(this);
    indicator_->setObjectName(QStringLiteral("RenderingIndicator"));
    indicator_->setRange(0, 0); // busy
    indicator_->setTextVisible(false);
    indicator_->setMaximumHeight(6);
    column->addWidget(indicator_);
    // The button is the Render command, as the R key is.
    connect(renderB_, &QToolButton::clicked, this,
            [&Render, Gate] { ClickThrough(Gate, Render.RenderAction); });
    if (Gate != nullptr) {
        new TGatedCommand(renderB_, Render.RenderAction, *Gate);
    }
    // The render control keeps this callback and may call it after the panel is gone; the QPointer
    // is null by then and the call does nothing.
    Render.RenderB.OnMirror = [self = QPointer<TMapBarPanel>(this)] {
        if (self) {
            self->mirrorRenderButton();
        }
    };
    // The callback tells only of later changes, so the first state is read here.
    mirrorRenderButton();

    auto* caption = new QLabel(QStringLiteral("Pressure\ndB SPL"), this);
    caption->setAlignment(Qt::AlignCenter);
    column->addWidget(caption);
    auto* maxdB = new TDecimalSpinBox(this);
    maxdB_ = maxdB;
    maxdB_->setObjectName(QStringLiteral("MaxdBuEdit"));
    maxdB_->setToolTip(QStringLiteral("Set the dB value for the maximum color"));
    BindRange(maxdB, c.MaxdBuEdit, 0);
    column->addWidget(maxdB_);

    scale_ = new TPaletteScale(Colors, this);
    // The only stretched row: the scale takes the height the other rows leave and grows with the
    // panel.
    column->addWidget(scale_, 1);

    auto* rangeRow = new QHBoxLayout();
    rangeRow->addWidget(new QLabel(QStringLiteral("Range"), this));
    auto* range = new TDecimalSpinBox(this);
    range_ = range;
    range_->setObjectName(QStringLiteral("SPLRangeBox"));
    range_->setToolTip(QStringLiteral("Quantity of dB to represent all Mapping, from minimum to maximum"));
    BindRange(range, c.SPLRangeBox, 0);
    rangeRow->addWidget(range_, 1);
    rangeRow->addWidget(new QLabel(QStringLiteral("dB"), this));
    column->addLayout(rangeRow);

    autoScale_ = new QCheckBox(QStringLiteral("Auto"), this);
    autoScale_->setObjectName(QStringLiteral("AutoScaleCheckBox"));
    // Of the controls bound here, only this one is handed the gate; the two boxes and the choice
    // of steps are bound without it.
    BindAction(autoScale_, c.AutoScaleCheckBox, Gate);
    column->addWidget(autoScale_);

    column->addWidget(new QLabel(QStringLiteral("Color Steps"), this));
    steps_ = new QComboBox(this);
    steps_->setObjectName(QStringLiteral("ColorStepsComboBox"));
    BindChoice(steps_, c.ColorStepsComboBox);
    column->addWidget(steps_);
}

// Reads everything anew on each call, so it needs no knowledge of what changed and may be repeated
// freely.
void TMapBarPanel::mirrorRenderButton() {
    const TRenderButton& b = render_.RenderB;
    renderB_->setStyleSheet(renderButtonSheet(b.StyleLookup()));
    renderB_->setProperty("imageIndex", b.ImageIndex());
    renderB_->setProperty("styleLookup", QString::fromStdString(b.StyleLookup()));
    renderLabel_->setText(QString::fromStdString(b.Label()));
    // The layout gives no room to hidden rows. When the label and the indicator go, the scale
    // above the range row grows, and its resize reports the new bar height to the colour mapping.
    renderLabel_->setVisible(b.IndicatorVisible());
    indicator_->setVisible(b.IndicatorVisible());
    indicator_->setEnabled(b.IndicatorEnabled());
}

} // namespace vendrel
