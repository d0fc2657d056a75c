/*
 * Lets the user pick a colour by hue, saturation and brightness in a modal dialog. The two painted
 * widgets hold their position as fractions from 0 to 1 and report mouse changes through callbacks;
 * the form turns these into RGB, stores it under the alpha it already had and recolours the
 * preview box. In the other direction, setting a colour writes the widgets' fields directly, so no
 * callback runs and the stored value is not rounded through HSV.
 */
#include "platform/qt/color_pick_form.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace vendrel {

namespace {

QColor qcolor(TAlphaColor c) {
    return QColor::fromRgba(c);
}

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

} // namespace

// Saturation from left (0) to right (1), brightness from top (1) to bottom (0), at one hue.
class TColorQuad : public QWidget {
public:
    explicit TColorQuad(QWidget* Parent) : QWidget(Parent) {
        setObjectName(QStringLiteral("ColorQuad"));
        setCursor(Qt::CrossCursor);
    }

    double Hue = 0.0;
    double Saturation = 0.0;
    double Brightness = 1.0;
    std::function<void()> OnChange;
    std::function<void()> OnReleased;

protected:
    // White to pure hue across, then black of rising opacity downwards, gives the HSV colour at
    // each point. With red at saturation 0.5 and brightness 0.5, the first layer gives about (255,
    // 128, 128) and the second halves it to (128, 64, 64).
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient across(0, 0, width(), 0);
        across.setColorAt(0, Qt::white);
        across.setColorAt(1, QColor::fromHsvF(static_cast<float>(Hue), 1.0f, 1.0f));
        painter.fillRect(rect(), across);
        QLinearGradient down(0, 0, 0, height());
        down.setColorAt(0, QColor(0, 0, 0, 0));
        down.setColorAt(1, Qt::black);
        painter.fillRect(rect(), down);
        const QPointF at(Saturation * (width() - 1), (1.0 - Brightness) * (height() - 1));
        painter.setPen(QPen(Brightness > 0.5 ? Qt::black : Qt::white, 1.5));
        painter.drawEllipse(at, 5, 5);
    }
    void mousePressEvent(QMouseEvent* event) override { follow(event->position()); }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons() & Qt::LeftButton) {
            follow(event->position());
        }
    }
    // Qt sends the release to the widget that took the press, so a drag that ends outside the quad
    // also arrives here.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && OnReleased) {
            OnReleased();
        }
    }

private:
    // A drag can leave the widget, hence the clamping: at width 201, x = 50 gives 0.25 and x = -30
    // gives 0. The max avoids dividing by zero at a width or height of 1.
    void follow(const QPointF& p) {
        Saturation = clamp01(p.x() / std::max(width() - 1, 1));
        Brightness = 1.0 - clamp01(p.y() / std::max(height() - 1, 1));
        update();
        if (OnChange) {
            OnChange();
        }
    }
};

// The hue from top (0) to bottom (1).
class THueBar : public QWidget {
public:
    explicit THueBar(QWidget* Parent) : QWidget(Parent) {
        setObjectName(QStringLiteral("HuePicker"));
        setFixedWidth(24);
    }

    double Hue = 0.0;
    std::function<void()> OnChange;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient down(0, 0, 0, height());
        // Seven stops a sixth of the hue circle apart; the last stays just short of 1 and shows
        // red again, like the first.
        for (int i = 0; i <= 6; ++i) {
            down.setColorAt(i / 6.0,
                            QColor::fromHsvF(static_cast<float>(std::min(i / 6.0, 0.9999)), 1.0f, 1.0f));
        }
        painter.fillRect(rect(), down);
        const int y = static_cast<int>(Hue * (height() - 1));
        painter.setPen(QPen(Qt::white, 2));
        painter.drawLine(0, y, width(), y);
    }
    void mousePressEvent(QMouseEvent* event) override { follow(event->position()); }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons() & Qt::LeftButton) {
            follow(event->position());
        }
    }

private:
    void follow(const QPointF& p) {
        Hue = clamp01(p.y() / std::max(height() - 1, 1));
        update();
        if (OnChange) {
            OnChange();
        }
    }
};

TColorPickForm::TColorPickForm(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("ColorPickForm"));
    setWindowTitle(QStringLiteral("Select Color"));
    setFixedSize(366, 325);
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    quad_ = new TColorQuad(this);
    hue_ = new THueBar(this);
    row->addWidget(quad_, 1);
    row->addWidget(hue_);
    column->addLayout(row, 1);
    auto* bottom = new QHBoxLayout();
    box_ = new QWidget(this);
    box_->setObjectName(QStringLiteral("ColorBox"));
    box_->setFixedSize(60, 28);
    // Without this the child would not paint its palette's Window colour, which carries the
    // preview.
    box_->setAutoFillBackground(true);
    setColor_ = new QPushButton(QStringLiteral("Set Color"), this);
    setColor_->setObjectName(QStringLiteral("SetColorButton"));
    bottom->addWidget(box_);
    bottom->addStretch(1);
    bottom->addWidget(setColor_);
    column->addLayout(bottom);

    quad_->OnChange = [this] { quadOrHueChanged(); };
    quad_->OnReleased = [this] { accept(); };
    // The quad's hue must be set first, because quadOrHueChanged reads the hue from the quad
    // alone.
    hue_->OnChange = [this] {
        quad_->Hue = hue_->Hue;
        quad_->update();
        quadOrHueChanged();
    };
    connect(setColor_, &QPushButton::clicked, this, &QDialog::accept);
    SetColorPicked(FColorPicked);
}

TColorPickForm::~TColorPickForm() = default;

QWidget* TColorPickForm::ColorQuad() const {
    return quad_;
}

QWidget* TColorPickForm::HuePicker() const {
    return hue_;
}

void TColorPickForm::quadOrHueChanged() {
    const QColor c =
        QColor::fromHsvF(static_cast<float>(std::min(quad_->Hue, 0.9999)),
                         static_cast<float>(quad_->Saturation), static_cast<float>(quad_->Brightness));
    // Only the RGB bits change: 0x80FFFFFF with pure red picked becomes 0x80FF0000.
    FColorPicked = (FColorPicked & 0xFF000000u) | (c.rgba() & 0x00FFFFFFu);
    QPalette pal = box_->palette();
    pal.setColor(QPalette::Window, qcolor(FColorPicked | 0xFF000000u));
    box_->setPalette(pal);
}

void TColorPickForm::SetColorPicked(TAlphaColor Value) {
    FColorPicked = Value;
    const QColor c = qcolor(Value);
    float h = 0, s = 0, v = 0;
    c.getHsvF(&h, &s, &v);
    // A grey has no hue and getHsvF reports -1; the bar then stays where it was.
    quad_->Hue = h < 0 ? hue_->Hue : h;
    quad_->Saturation = s;
    quad_->Brightness = v;
    hue_->Hue = quad_->Hue;
    quad_->update();
    hue_->update();
    QPalette pal = box_->palette();
    pal.setColor(QPalette::Window, qcolor(Value | 0xFF000000u));
    box_->setPalette(pal);
}

// Cancelling does not restore FColorPicked, which keeps the last colour tried; the empty result
// tells the caller to ignore it.
std::optional<TAlphaColor> TColorPickForm::Pick(TAlphaColor Current) {
    SetColorPicked(Current);
    if (exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return FColorPicked;
}

} // namespace vendrel
