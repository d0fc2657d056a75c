/*
 * Turns an array's mechanics record into the text report of the mechanical data dialog.
 * MechanicsMemoInputOf collects the record, the frame's figures and a classified element list;
 * MechanicsMemo then appends the report sections in printed order to one list of lines, filling
 * the view's label texts and the warnings as it goes. The pick point block and the element list
 * have helpers that write to the same output. Values stay in metres, kilograms and degrees until
 * Printer converts them for display. The record is only read, so it must be up to date before the
 * input is gathered.
 */
#include "editor/mechanics/mechanics_memo.h"

#include "acoustics/array_mechanics.h"
#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/line_array.h"
#include "acoustics/rigging_frame.h"
#include "editor/base/units.h"
#include "platform/core/numeric.h"

namespace vendrel {

namespace {

const std::string kNarrow = "\t= ";
const std::string kWide = "\t\t= ";
// The parentheses matter: with braces the initializer-list constructor would win and give a string
// of two characters instead of 72 underscores.
const std::string kRule(72, '_');
const std::string kDegree = "\u00BA";

// Fixed-point figures as the memo prints them, in the units shown.
struct Printer {
    // Both are references, so a Printer must not outlive the units and format it was built from.
    const TUnits& Units;
    const TFormatSettings& Format;

    std::string num(const char* Pattern, double Value) const {
        return FormatFloatPattern(Pattern, Value, Format);
    }
    // The factor is applied before formatting, so callers pass plain metres: 2.0 with a factor of
    // 3.28 prints as 6.56 followed by the unit text.
    std::string len(double Metres) const {
        return num("0.00", Metres * Units.LengthUnits) + " " + Units.LengthUnitText;
    }
    std::string mass(double Kilograms) const {
        return num("0.0", Kilograms * Units.MassUnits) + " " + Units.MassUnitText;
    }
    // The pattern is a parameter because the frame tilt is printed with two decimals and the
    // element angles with one.
    std::string deg(const char* Pattern, double Degrees) const { return num(Pattern, Degrees) + kDegree; }
};

// The pick points the array flies from and the loads on them. A stack stands on its frame and flies
// from none; a hang (or a stack) that cannot hold its centre of gravity gets the range line alone.
void pickPointBlock(const TMechanicalData& d, const Printer& p, TMechanicsMemo& m) {
    std::vector<std::string>& out = m.Lines;
    // Tested before the stack check, so that a stack out of range still gets its line.
    if (d.GravityCenterOutOfRange) {
        out.push_back("     Center of Gravity is out of range!!!");
        return;
    }
    // Pick points count from 1, so a value below 1 means that no point was found. The labels then
    // stay empty and hidden.
    if (d.Stacked || d.FlyingPoint < 1) {
        return;
    }
    const TAdapterTexts adapters = AdapterTexts(d);
    if (d.NMotors == 1) {
        m.FlyPointLabelVisible = true;
        if (adapters.OneAdapter) {
            out.push_back("     Fly with adapter in position" + kNarrow + adapters.Position);
            out.push_back("     Adapter fixed at Rigging Points" + kNarrow + adapters.RigPoints);
            m.FlyPointLabel = adapters.PointLabel;
        } else {
            out.push_back("     Fly from Rigging Point" + kNarrow + std::to_string(d.FlyingPoint));
            // With a single motor the one point carries everything, so its load is the total
            // weight and not one of the pickup loads.
            out.push_back("     Load on Rigging Point" + kNarrow + p.mass(d.TotalWeight));
            m.FlyPointLabel = std::to_string(d.FlyingPoint);
        }
        return;
    }
    // This dialog numbers the rear adapter's rig points R and R - 2 from the middle pick point R (half
    // of them, ties to even); the report prints them as pick points (AdapterTexts). A frame too short
    // for a rear pair of real points flies from its end points.
    const int32_t r = RoundHalfEven<int32_t>(d.NPickPoints * 0.5);
    // Worked through: 7 pick points give 3.5, which rounds to 4, and the rear label reads "4 - 2".
    // 5 points give 2.5, which rounds to 2; R - 2 is then 0, no real point, so the array flies
    // from points 1 and 5.
    if (d.FliesWithAdapter && r - 2 >= 1) {
        m.FrontPointLabel = "3 - 1";
        m.FlyPointLabel = std::to_string(r) + " - " + std::to_string(r - 2);
        out.push_back("     Fly with Adapters:");
        out.push_back("         Front Adapter with hole on right" + kNarrow +
                      "rig Points: " + m.FrontPointLabel);
        out.push_back("         Rear Adapter with hole on left" + kNarrow + "rig Points: " + m.FlyPointLabel);
    } else {
        m.FrontPointLabel = "1";
        m.FlyPointLabel = std::to_string(d.NPickPoints);
        out.push_back("     Fly from Rigging Points:");
        out.push_back("          Front Point" + kNarrow + m.FrontPointLabel);
        out.push_back("          Rear Point" + kNarrow + m.FlyPointLabel);
    }
    out.push_back("");
    out.push_back("     Load on Front Pickup" + kNarrow + p.mass(d.FrontPickupLoad));
    out.push_back("     Load on Rear Pickup" + kNarrow + p.mass(d.RearPickupLoad));
    // Both labels are shown only here, with two pickups. The single-motor branch returned earlier
    // with the front label still hidden.
    m.FlyPointLabelVisible = true;
    m.FrontPointLabelVisible = true;
}

// Numbers the entries from 1 in list order. The number advances before the kind is looked at, so a
// Counted entry leaves a gap: cabinet, counted frame, cabinet prints as 1 and 3.
void elementLines(const TMechanicsMemoInput& In, const Printer& p, std::vector<std::string>& out) {
    int n = 0;
    for (const TMechanicsMemoElement& e : In.Elements) {
        ++n;
        const std::string head = "    " + std::to_string(n) + kNarrow;
        switch (e.Kind) {
        case TMechanicsMemoElement::TKind::Cabinet:
            // The stored Z turns are printed with their sign reversed: a stored 5 reads as -5.0.
            // The frame and adapter lines below do the same.
            out.push_back(head + "Cabinet " + std::to_string(e.CabinetPosID) + ":   " + e.ModelName + "\t" +
                          "  |  Ang: " + p.deg("0.0", -e.RelativeAngle) +
                          "  |  Abs: " + p.deg("0.0", -e.AbsoluteAngle));
            break;
        case TMechanicsMemoElement::TKind::Frame:
        case TMechanicsMemoElement::TKind::Adapter:
            out.push_back(head + (e.Kind == TMechanicsMemoElement::TKind::Frame ? "Frame " : "Adapter ") +
                          ":   " + e.ModelName + "\t" +
                          "  |  Absolute angle: " + p.deg("0.0", -e.AbsoluteAngle));
            break;
        case TMechanicsMemoElement::TKind::Counted:
            break;
        }
    }
}

} // namespace

TMechanicsMemoInput MechanicsMemoInputOf(const TCabArray& Array) {
    TMechanicsMemoInput in;
    // Borrowed, not copied: the input is valid only as long as the array and its record are.
    in.Data = &Array.MechanicalData();
    in.FrameTilt = Array.Tilt();
    // The cast gives null for a missing frame as well as for another type. Length and weight then
    // keep their default of 0.
    if (const auto* frame = dynamic_cast<const TRiggingFrame*>(in.Data->RigFrame);
        frame != nullptr && frame->Model() != nullptr) {
        in.FrameLength = frame->Model()->Width();
        in.FrameWeight = frame->Model()->Weight();
    }
    const std::vector<TControl3D*>& list = Array.ArrayList();
    // Entry 0 is the array's own entry, so listing begins at 1. This also makes the look back at k
    // - 1 below valid for every k.
    for (size_t k = 1; k < list.size(); ++k) {
        TMechanicsMemoElement e;
        if (const auto* cabinet = dynamic_cast<const TCabinet*>(list[k])) {
            e.Kind = TMechanicsMemoElement::TKind::Cabinet;
            e.CabinetPosID = cabinet->ArrayCabinetPosID();
            e.ModelName = cabinet->Model() != nullptr ? cabinet->Model()->ModelName() : std::string();
            e.RelativeAngle = cabinet->RotationAngle().Z;
            e.AbsoluteAngle = cabinet->AbsoluteRotationZ();
        } else if (const auto* frame = dynamic_cast<const TRiggingFrame*>(list[k])) {
            // A frame is classified by its place in the list, not by its model: first after the
            // array entry it is the frame, directly below a cabinet it is an adapter. The order of
            // these tests matters, since k == 1 must be settled before the previous entry is
            // examined.
            if (k == 1) {
                e.Kind = TMechanicsMemoElement::TKind::Frame;
            } else if (dynamic_cast<const TCabinet*>(list[k - 1]) != nullptr) {
                e.Kind = TMechanicsMemoElement::TKind::Adapter;
            } else {
                e.Kind = TMechanicsMemoElement::TKind::Counted;
            }
            e.ModelName = frame->Model() != nullptr ? frame->Model()->ModelName() : std::string();
            e.AbsoluteAngle = frame->AbsoluteRotationZ();
        } else {
            continue; // spacers and other entries are not listed and take no number
        }
        in.Elements.push_back(std::move(e));
    }
    return in;
}

TMechanicsMemo MechanicsMemo(const TMechanicsMemoInput& In, const TUnits& Units,
                             const TFormatSettings& Format) {
    TMechanicsMemo m;
    // Without a record the result is an empty memo: no lines, no warnings and both label flags
    // false.
    if (In.Data == nullptr) {
        return m;
    }
    const TMechanicalData& d = *In.Data;
    const Printer p{Units, Format};
    std::vector<std::string>& out = m.Lines;

    // The two warnings are independent and may both appear, the weight one first. They are
    // gathered apart from the lines, so the report below is still written in full.
    if (d.WeightExceded) {
        m.Warnings.push_back(
            "The maximum weight supported by the rigging frame has been exceeded. You must reduce the "
            "number of cabinets.");
    }
    if (d.GravityCenterOutOfRange) {
        m.Warnings.push_back("Gravity Center is out of range. The Array will go down");
    }

    out.push_back("  Cluster Name" + kWide + " XXXXXXXX");
    out.push_back("  Cluster Top Origin" + kNarrow + p.len(d.ElevationOrigin));
    if (d.RigFrameExists) {
        // A load at the rating is the frame's limit: the line warns there already, the safe side for
        // a rigger, while the record (and the warning box) count only a load above it as exceeded.
        out.push_back("  Array Weight" + kWide + p.mass(d.FrameLoad) +
                      (d.MaxSupportWeightOnRigging > d.FrameLoad ? "" : " Maximum Exceeded !!!!!!"));
    }
    out.push_back("  Aproximated Cable Weight" + kNarrow + p.mass(d.CableWeight));
    out.push_back("  Total Weight" + kWide + p.mass(d.TotalWeight));

    out.push_back(kRule);
    out.push_back("CLUSTER DIMMENSION");
    out.push_back("     Height" + kNarrow + p.len(d.ClusterHeight));
    out.push_back("     Width" + kNarrow + p.len(d.ClusterWidth));
    out.push_back("     Depth" + kNarrow + p.len(d.ClusterDepth));

    out.push_back(kRule);
    out.push_back("MAXIMUM EXTENT");
    // The label texts are built once and reused in the lines, so the view and the memo show
    // identical figures.
    m.TopPointLabel = p.len(d.MostTopPoint);
    m.BottomPointLabel = p.len(d.MostBottomPoint);
    out.push_back("     Most Top Point" + kNarrow + m.TopPointLabel);
    out.push_back("     Most Bottom Point" + kNarrow + m.BottomPointLabel);

    if (d.RigFrameExists) {
        out.push_back(kRule);
        out.push_back(d.Stacked ? "STACKING FRAME" : "RIGGING FRAME");
        out.push_back("     Frame Tilt" + kNarrow + p.deg("0.00", In.FrameTilt));
        out.push_back("     Frame Length" + kNarrow + p.len(In.FrameLength));
        out.push_back("     Frame Weight" + kNarrow + p.mass(In.FrameWeight));
        out.push_back("     Max Supported Weight" + kNarrow + p.mass(d.MaxSupportWeightOnRigging));
        // A frame without pick points gets neither the heading nor the block, which also leaves
        // the pick point labels hidden.
        if (d.NPickPoints > 0) {
            out.push_back(kRule);
            out.push_back("PICK POINTS");
            pickPointBlock(d, p, m);
        }
    } else {
        out.push_back(kRule);
        out.push_back("RIGGING FRAME");
        out.push_back("     NO Rigging Frame in the cluster !!!!!");
    }

    out.push_back(kRule);
    out.push_back("CENTER OF GRAVITY");
    out.push_back("     X" + kNarrow + p.len(d.GravityCenter.X));
    // The memo's axes are not the record's: its Y is the record's Z, and its Z is the record's Y
    // with the sign turned, so that up is positive. A centre at (1, -5, 2) metres prints as X 1, Y
    // 2, Z 5.
    out.push_back("     Y" + kNarrow + p.len(d.GravityCenter.Z));
    out.push_back("     Z" + kNarrow + p.len(-d.GravityCenter.Y));

    out.push_back(kRule);
    out.push_back("CLUSTER ELEMENTS");
    elementLines(In, p, out);
    return m;
}

// The pounds are always derived from kilograms, whatever units the memo is shown in: 1.0 gives "kg
// (2.20 lbs)".
std::string CableWeightPoundsText(double KilogramsPerMetre, const TFormatSettings& Format) {
    return "kg (" + FormatFloatPattern("0.00", KilogramsPerMetre * 2.2046226218487757, Format) + " lbs)";
}

} // namespace vendrel
