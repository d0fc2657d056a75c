/*
 * Turns the View menu's checks into a choice of lines and draws them for one cabinet from its
 * model's acoustic centre and angles. Points are built in the frame the context is already set to,
 * with Y negated against the model's own data. The cabinet is only read, and one without a model
 * draws nothing.
 */
#include "editor/kinds/cabinet_lines.h"

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "editor/views/grid_axes.h"
#include "platform/core/context3d.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace vendrel {

namespace {

constexpr TAlphaColor kLightBlue = 0xFF55AAFF;
constexpr TAlphaColor kLightGreen = 0xFF55FF55;

} // namespace

TCabinetLines CabinetLinesShown(const TGridAxes& Grid, float CoverageLength) {
    return {.Throw = Grid.ShowThrowItem.Checked(),
            .Coverage = Grid.ShowCoverageItem.Checked(),
            .CoverageLength = CoverageLength};
}

void DrawCabinetLines(const TCabinet& Cabinet, bool Moving, const TCabinetLines& Lines, TContext3D& Context) {
    const TCabModel* model = Cabinet.Model();
    if (model == nullptr || (!Lines.Throw && !Lines.Coverage)) {
        return;
    }
    const TCabModel& m = *model;
    const TPoint3D s(static_cast<float>(m.AcousticCenterXm()), static_cast<float>(-m.AcousticCenterYm()),
                     static_cast<float>(m.AcousticCenterZm()));
    const double z = m.AcousticRotationRadZ();
    const double y = m.AcousticRotationRadY();
    const bool beams = !Cabinet.SingleBeamList().empty();
    if (Lines.Throw && !Moving && !beams) {
        // With no zone hit, the end lies 200 m out along the model's Z turn: 30 degrees gives
        // about (173.2, -100, 0).
        const TPoint3D to =
            Cabinet.HitPointZoneThrow() != nullptr
                ? Cabinet.HitPointLocalThrow().ToPoint3D()
                : TPoint3D(static_cast<float>(200 * std::cos(z)), static_cast<float>(-200 * std::sin(z)), 0);
        Context.DrawLine(s, to, 0.7f, TAlphaColors::White);
    }
    if (!Lines.Coverage) {
        return;
    }
    // Full coverage in degrees becomes a half angle in radians, hence 360 and not 180: 90 gives
    // 44.95 degrees. The 0.1 taken off keeps a 180 degree coverage at 89.95, where the cosine
    // divided by below is still above zero.
    double h = (m.CoverageH() - 0.1) * std::numbers::pi / 360.0;
    double v = (m.CoverageV() - 0.1) * std::numbers::pi / 360.0;
    // The swap must come before the lengths and colours, which are worked out from the turned
    // angles.
    if (Cabinet.HornRotationIndex() != 0) {
        std::swap(h, v);
    }
    const double l = Lines.CoverageLength;
    // Dividing by the cosine makes an edge reach the set length along the axis, not along itself:
    // 10 m at a half angle of 60 degrees draws a 20 m line.
    const double eh = l / std::cos(h);
    const double ev = l / std::cos(v);
    const auto dir = [](double e, double a, double b, double c) {
        return TPoint3D(static_cast<float>(e * a), static_cast<float>(e * b), static_cast<float>(e * c));
    };
    // The pair of the larger half angle is light blue, the other light green.
    const TAlphaColor horizontal = h > v ? kLightBlue : kLightGreen;
    // With equal angles the horizontal pair is green and this one blue.
    const TAlphaColor vertical = h > v ? kLightGreen : kLightBlue;
    Context.DrawLine(
        s, s + dir(eh, std::cos(-z) * std::cos(y + h), std::sin(-z), std::cos(-z) * std::sin(y + h)), 0.5f,
        horizontal);
    Context.DrawLine(
        s, s + dir(eh, std::cos(-z) * std::cos(y - h), std::sin(-z), std::cos(-z) * std::sin(y - h)), 0.5f,
        horizontal);
    if (beams) {
        return;
    }
    Context.DrawLine(
        s, s + dir(ev, std::cos(v - z) * std::cos(y), std::sin(v - z), std::cos(v - z) * std::sin(y)), 0.5f,
        vertical);
    Context.DrawLine(
        s, s + dir(ev, std::cos(-z - v) * std::cos(y), std::sin(-z - v), std::cos(-z - v) * std::sin(y)),
        0.5f, vertical);
}

} // namespace vendrel
