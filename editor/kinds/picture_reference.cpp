/*
 * Turns mouse actions on a stretched picture into two reference points, a scale in metres per
 * pixel and a transparent colour. The set-up clicks raise flags, and MouseDown, MouseMove and
 * MouseUp read these to decide whether a position places a point, drags one or picks a colour.
 * Positions are converted to picture pixels on entry, so the points do not depend on the display
 * size. UpdateScale derives the scale from the points and Length, while LengthExit changes Length
 * and the scale from typed text. Preview recomposes the shown picture from the untouched one.
 */
#include "editor/kinds/picture_reference.h"

#include "platform/core/numeric.h"
#include "scene/color_helpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vendrel {

namespace {

constexpr float kHalfRect = 15.0f; // the points' rectangles are 30 x 30 picture pixels
// Limits handed to ReadFloatEdit for the length field.
constexpr double kLengthMin = 0.01;
constexpr double kLengthMax = 200.0;

// All four edges count as inside.
bool inside(const TRectF& r, const TPointF& p) {
    return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom;
}

TRectF around(const TPointF& p) {
    return {p.X - kHalfRect, p.Y - kHalfRect, p.X + kHalfRect, p.Y + kHalfRect};
}

} // namespace

// Both bitmaps start out equal; the transparent colour appears in shown_ only with the next
// Preview.
void TPictureReference::SetPicture(TBitmap Picture) {
    auxBitmap_ = std::move(Picture);
    shown_ = auxBitmap_;
}

void TPictureReference::FormActivate(double DisplayWidth, double DisplayHeight) {
    ColorBox = ColorPicked;
    SnapShown = false;
    RecalcFitRatio(DisplayWidth, DisplayHeight);
    recalcRects();
    Preview();
}

// Written as !(x > 0) so that NaN is refused along with zero and negative sizes. The earlier
// ratios then stay, which keeps toPicture from dividing by zero. A 400 pixel wide picture on an
// 800 wide display gives XRatio 2.
void TPictureReference::RecalcFitRatio(double DisplayWidth, double DisplayHeight) {
    if (auxBitmap_.IsEmpty() || !(DisplayWidth > 0) || !(DisplayHeight > 0)) {
        return;
    }
    XRatio = DisplayWidth / auxBitmap_.Width();
    YRatio = DisplayHeight / auxBitmap_.Height();
}

// Starts from auxBitmap_ each time, so a lowered tolerance or another colour brings back pixels
// that an earlier preview made transparent.
void TPictureReference::Preview() {
    shown_ = auxBitmap_;
    MakeColorTransparent(shown_, ColorPicked, ClearTransparency ? 0 : Tolerance);
    ++previews_;
}

// Only arms the picking. MouseDown takes the colour, and not while a reference point is still to
// be placed.
void TPictureReference::SetColorClick() {
    IsSettingTransparent = true;
}

void TPictureReference::ClearClick() {
    ClearTransparency = true;
    ColorBoxVisible = false;
    Preview();
}

// Touching the tolerance also takes back an earlier ClearClick.
void TPictureReference::ToleranceChanged(int32_t Value) {
    Tolerance = std::clamp(Value, 0, 200);
    ClearTransparency = false;
    ColorBoxVisible = true;
    Preview();
}

void TPictureReference::SetABPointsBClick() {
    IsSettingBeginpoint = true;
    IsSettingEndpoint = false;
    LoupeVisible = true;
    // Makes the end point travel with the begin point in MouseMove until the first click, so the
    // old end point does not linger.
    NeedSetNewPoints = true;
}

TPointF TPictureReference::toPicture(double X, double Y) const {
    return {static_cast<float>(X / XRatio), static_cast<float>(Y / YRatio)};
}

TAlphaColor TPictureReference::PixelAt(double X, double Y) const {
    if (auxBitmap_.IsEmpty()) {
        return TAlphaColors::Null;
    }
    const auto w = auxBitmap_.Width();
    const auto h = auxBitmap_.Height();
    // The right and bottom edges of the display round to one past the last pixel: held inside.
    const double px = displayWidth() > 0 ? X * w / displayWidth() : 0.0;
    const double py = displayHeight() > 0 ? Y * h / displayHeight() : 0.0;
    // The finite test comes before the cast because converting NaN or infinity to int is
    // undefined. With 400 pixels shown 800 wide, X = 800 gives 400, which is held to 399.
    const int x = std::isfinite(px) ? static_cast<int>(std::clamp<double>(RoundHalfEven(px), 0, w - 1)) : 0;
    const int y = std::isfinite(py) ? static_cast<int>(std::clamp<double>(RoundHalfEven(py), 0, h - 1)) : 0;
    return auxBitmap_.Pixel(x, y);
}

void TPictureReference::snap(TRefPoint Which, bool Shift) {
    if (!Shift) {
        return;
    }
    // Measured in display units, so that 45 degrees is what the user sees even when the two ratios
    // differ.
    const double dy = (static_cast<double>(Beginpoint.Y) - Endpoint.Y) * YRatio;
    const double dx = (static_cast<double>(Endpoint.X) - Beginpoint.X) * XRatio;
    // Equal points would give 0/0 and are set to 0. With only dx zero the quotient is infinite and
    // atan yields 90 degrees, so the point snaps plumb. Begin (0, 0) and end (100, 30) at equal
    // ratios give about 16.7 degrees, and the end's Y becomes 0.
    const double angle =
        dx == 0.0 && dy == 0.0 ? 0.0 : std::fabs(std::atan(dy / dx)) * 180.0 / std::numbers::pi;
    SnapAngle = angle;
    SnapShown = true;
    TPointF& point = Which == TRefPoint::End ? Endpoint : Beginpoint;
    const TPointF& other = Which == TRefPoint::End ? Beginpoint : Endpoint;
    if (angle <= 45.0) {
        point.Y = other.Y;
    } else {
        point.X = other.X;
    }
}

void TPictureReference::recalcRects() {
    BeginRect = around(Beginpoint);
    EndRect = around(Endpoint);
}

// Points (0, 0) and (300, 400) are 500 pixels apart; a Length of 10 then gives 0.02 metres per
// pixel.
void TPictureReference::UpdateScale() {
    const double dx = static_cast<double>(Endpoint.X) - Beginpoint.X;
    const double dy = static_cast<double>(Endpoint.Y) - Beginpoint.Y;
    Distpx = std::sqrt(dx * dx + dy * dy);
    // Two points in one place give no scale (rather than an infinite one).
    MetersPerPixel = Distpx > 0.0 ? Length / Distpx : 0.0;
}

// One click does one placing step: the first sets the begin point and arms the end point, the
// second sets the end point and hides the loupe. Picking a colour waits until neither point is
// being set.
void TPictureReference::MouseDown(double X, double Y, bool Shift) {
    const TPointF at = toPicture(X, Y);
    bool placed = false;
    if (IsSettingTransparent && !IsSettingBeginpoint && !IsSettingEndpoint) {
        ColorPicked = PixelAt(X, Y);
        ColorBox = ColorPicked;
        ClearTransparency = false;
        ColorBoxVisible = true;
        IsSettingTransparent = false;
        Preview();
    } else if (IsSettingBeginpoint) {
        Beginpoint = at;
        snap(TRefPoint::Begin, Shift);
        IsSettingBeginpoint = false;
        IsSettingEndpoint = true;
        NeedSetNewPoints = false;
        NeedUpdateSize = true;
        placed = true;
    } else if (IsSettingEndpoint) {
        Endpoint = at;
        snap(TRefPoint::End, Shift);
        IsSettingEndpoint = false;
        LoupeVisible = false;
        NeedUpdateSize = true;
        placed = true;
    }
    // A click that has just placed a point must not also start a drag. Where the two rectangles
    // overlap, the begin point is taken.
    if (!placed) {
        if (inside(BeginRect, at)) {
            MovingBeginPoint = true;
        } else if (inside(EndRect, at)) {
            MovingEndPoint = true;
        }
    }
    UpdateScale();
}

// Moves points without recomputing the scale or the rectangles; MouseUp does that once the drag
// ends.
void TPictureReference::MouseMove(double X, double Y, bool Shift) {
    const TPointF at = toPicture(X, Y);
    MovePoint = {static_cast<float>(X), static_cast<float>(Y)};
    if (IsSettingTransparent) {
        // Only the box follows the mouse; ColorPicked changes with the click.
        ColorBox = PixelAt(X, Y);
    }
    if (IsSettingBeginpoint) {
        Beginpoint = at;
        if (NeedSetNewPoints) {
            Endpoint = at;
        }
    } else if (IsSettingEndpoint) {
        Endpoint = at;
        snap(TRefPoint::End, Shift);
    }
    if (MovingBeginPoint) {
        Beginpoint = at;
        snap(TRefPoint::Begin, Shift);
        NeedUpdateSize = true;
    } else if (MovingEndPoint) {
        Endpoint = at;
        snap(TRefPoint::End, Shift);
        NeedUpdateSize = true;
    }
    if (IsSettingBeginpoint || IsSettingEndpoint || IsSettingTransparent) {
        // The moving flags are needed besides the rectangles, which stay where the drag began
        // until MouseUp.
        Cursor = crCross;
    } else if (inside(BeginRect, at) || inside(EndRect, at) || MovingBeginPoint || MovingEndPoint) {
        Cursor = crHandPoint;
    } else {
        Cursor = crDefault;
    }
}

void TPictureReference::MouseUp(double X, double Y, bool Shift) {
    const TPointF at = toPicture(X, Y);
    if (MovingBeginPoint) {
        Beginpoint = at;
        snap(TRefPoint::Begin, Shift);
        MovingBeginPoint = false;
    } else if (MovingEndPoint) {
        Endpoint = at;
        snap(TRefPoint::End, Shift);
        MovingEndPoint = false;
    }
    // Runs without a drag too, since this is also where the rectangles catch up with points placed
    // by a click.
    recalcRects();
    UpdateScale();
}

std::string TPictureReference::LengthExit(const std::string& Text) {
    const TEditRead read =
        ReadFloatEdit(Text, kLengthMin, kLengthMax, "0.00", Length * LengthUnits, FormatSettings);
    ABLengthText = read.Text;
    // A field left with the number it showed keeps the length as it was, not as the field rounds it.
    if (read.Text != FormatFloatPattern("0.00", Length * LengthUnits, FormatSettings)) {
        // The field holds display units, so dividing by LengthUnits gives metres. With LengthUnits
        // 1, a Length of 1.234 shows as 1.23: leaving that text keeps 1.234, while typing 1.50
        // stores 1.5.
        Length = read.Value / LengthUnits;
    }
    if (Distpx <= 0.0) {
        return read.Note; // no scale before the points differ
    }
    // The text already matches the length that the present scale gives, so neither the scale nor
    // NeedUpdateSize is touched.
    if (read.Text == FormatFloatPattern("0.00", MetersPerPixel * Distpx * LengthUnits, FormatSettings)) {
        return read.Note;
    }
    MetersPerPixel = Length / Distpx;
    NeedUpdateSize = true;
    return read.Note;
}

std::string TPictureReference::ToleranceCaption() const {
    return SnapShown ? FixedNumberText(SnapAngle, 1, FormatSettings) + " deg" : "Tolerance";
}

std::string TPictureReference::LabelText() const {
    return ABLengthText + " " + LengthUnitText;
}

// The margins of 100 and 50 are picture pixels and grow with the ratios. Points (100, 100) and
// (300, 200) at ratio 2 give left 0, top 200, right 800 and bottom 500.
TRectF TPictureReference::LabelRect() const {
    const float left = std::min(Beginpoint.X, Endpoint.X) - 100.0f;
    const float right = std::max(Beginpoint.X, Endpoint.X) + 100.0f;
    const float top = std::min(Beginpoint.Y, Endpoint.Y);
    const float bottom = std::max(Beginpoint.Y, Endpoint.Y) + 50.0f;
    const auto xr = static_cast<float>(XRatio);
    const auto yr = static_cast<float>(YRatio);
    return {left * xr, top * yr, right * xr, bottom * yr};
}

} // namespace vendrel
