/*
 * Changes a line array and its cabinets through free functions that keep no state: the array,
 * cabinet and project passed in hold it. For a cabinet's row, SplayChoices lists the angles,
 * SplayChoiceIndex looks the present splay up among them, and ShowCabinetSplay replaces a splay
 * that fits none. Direction edits end in UpdateDirections, which turns the joints before it has
 * the chain placed again. Warnings are worded only after the mechanics are recomputed, and adding
 * a cabinet holds the measurement responses back until the new one is in place.
 */
#include "editor/mechanics/line_array_edits.h"

#include "acoustics/array_mechanics.h"
#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/line_array.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "acoustics/rigging_frame.h"
#include "dsp/complex.h"
#include "editor/base/ui_values.h"
#include "platform/core/message_box.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>

namespace vendrel {

namespace {

// The element the cabinet hangs from (or stands on): its joint's parent.
const TControl3D* elementAbove(const TCabinet& cabinet) {
    // A cabinet's own parent is its joint, which UpdateDirections turns, so the element it hangs
    // from is two parents up. Either of them may be missing, and then the result is null.
    const TControl3D* joint = cabinet.Parent();
    return joint != nullptr ? joint->Parent() : nullptr;
}

// The number in its shortest general form, up to 15 significant digits, with '.' whatever the C
// locale (std::to_chars).
std::string general(double v) {
    // Fifteen digits with sign, point and exponent take well under 40 characters; should the
    // conversion fail all the same, the text is empty.
    char buf[40];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return std::string(buf, ec == std::errc() ? end : buf);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// A cabinet's row

std::vector<double> SplayChoices(const TCabinet& Cabinet, TArrayMounting Mounting) {
    const TCabModel* m = Cabinet.Model();
    const TControl3D* above = elementAbove(Cabinet);
    if (m == nullptr || above == nullptr) {
        return {};
    }
    const bool flown = Mounting == TArrayMounting::qzaFlown;
    const bool stacked = Mounting == TArrayMounting::qzaStacked;
    const bool hcluster = Mounting == TArrayMounting::qzaHorizCluster;
    // This narrower test must come before the general frame test below, which would catch these
    // frames too. The hat has to match the mounting, down for flown and up for stacked; a frame
    // that does not match, or has no model, falls through to the first-cabinet angles.
    if (const auto* frame = dynamic_cast<const TRiggingFrame*>(above)) {
        const TRigFrameModel* fm = frame->Model();
        if (fm != nullptr && ((flown && fm->IsForTopHatDown()) || (stacked && fm->IsForTopHatUp()))) {
            return m->AllowedAnglesBotFlange();
        }
    }
    if (dynamic_cast<const TRiggingFrame*>(above) != nullptr ||
        dynamic_cast<const TQzDummy*>(above) != nullptr) {
        if (flown) {
            return m->AllowedAnglesFirstCabFlown();
        }
        if (stacked) {
            return m->AllowedAnglesFirstCabStack();
        }
        if (hcluster) {
            return m->AllowedAnglesFirstCabHCluster();
        }
        return {};
    }
    if (dynamic_cast<const TCabinet*>(above) != nullptr) {
        if (flown) {
            return m->AllowedAnglesFlown();
        }
        if (stacked) {
            return m->AllowedAnglesStack();
        }
        if (hcluster) {
            return m->AllowedAnglesHCluster();
        }
    }
    return {};
}

std::string SplayChoiceText(double Angle, char DecimalSeparator) {
    std::string text = general(Angle);
    std::replace(text.begin(), text.end(), '.', DecimalSeparator);
    return text;
}

int SplayChoiceIndex(const TCabinet& Cabinet, TArrayMounting Mounting, const std::vector<double>& Choices) {
    // The cabinet keeps its angle in single precision: a choice such as 0.7 matches it only when it is
    // rounded to single precision too.
    const float a = static_cast<float>(WrapDegrees180(Cabinet.RotationAngle().Z));
    // A stack keeps the negated angle: with a choice of 2.5 the cabinet stands at -2.5. A choice
    // of 0 still matches, because -0.0 and 0.0 compare equal.
    const float sign = Mounting == TArrayMounting::qzaStacked ? -1.0f : 1.0f;
    for (size_t i = 0; i < Choices.size(); ++i) {
        if (a == sign * static_cast<float>(Choices[i])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int ShowCabinetSplay(TCabinet& Cabinet, TArrayMounting Mounting) {
    const std::vector<double> choices = SplayChoices(Cabinet, Mounting);
    const int index = SplayChoiceIndex(Cabinet, Mounting, choices);
    if (index >= 0) {
        return index;
    }
    if (!choices.empty()) {
        // Only these two mountings have their angle corrected, with the same sign rule as
        // SplayChoiceIndex, so that the next lookup finds index 0.
        if (Mounting == TArrayMounting::qzaFlown) {
            Cabinet.SetRotationAngleZ(static_cast<float>(choices.front()));
        } else if (Mounting == TArrayMounting::qzaStacked) {
            Cabinet.SetRotationAngleZ(static_cast<float>(-choices.front()));
        }
    }
    // Also reached with an empty list, and for a horizontal cluster whose angle was left alone, so
    // a result of 0 does not prove that the cabinet stands at the first choice.
    return 0;
}

bool ChooseCabinetSplay(TCabinet& Cabinet, TArrayMounting Mounting, double Angle) {
    const float v = static_cast<float>(Mounting == TArrayMounting::qzaStacked ? -Angle : Angle);
    // Angle was rounded to single precision first, so choosing 0.7 again on a cabinet already at
    // 0.7 counts as no change.
    if (Cabinet.RotationAngle().Z == v) {
        return false;
    }
    Cabinet.SetRotationAngleZ(v);
    return true;
}

void UpdateDirections(TCabArray& Array, const TCabinet& Cabinet) {
    const auto& cabinets = Array.CabinetList();
    const auto from = std::find(cabinets.begin(), cabinets.end(), &Cabinet);
    if (from == cabinets.end()) {
        return;
    }
    // The joints are nested, so a half turn carries on to every cabinet below it and only changes
    // of direction need one. Directions normal, inverted, inverted, normal give joints of 0, 180,
    // 0 and 180 degrees. Cabinets above the given one keep their joints.
    for (auto it = from; it != cabinets.end(); ++it) {
        // The first cabinet has none above it to compare with, so it is measured against the
        // normal direction.
        const TCabDirection previous =
            it == cabinets.begin() ? TCabDirection::qzaNormalDir : (*(it - 1))->CabDirection();
        if (TControl3D* joint = (*it)->Parent()) {
            joint->SetRotationAngleY((*it)->CabDirection() != previous ? 180.0f : 0.0f);
        }
    }
    Array.SetPositionsInsideArray();
}

void InvertCabinetDirection(TCabArray& Array, TCabinet& Cabinet, bool Inverted) {
    // Set before the update, which reads the directions back from the cabinets.
    Cabinet.SetCabDirection(Inverted ? TCabDirection::qzaInvertedDir : TCabDirection::qzaNormalDir);
    UpdateDirections(Array, Cabinet);
}

void SetArrayCabinetActive(TCabArray& Array, TCabinet& Cabinet, bool Active) {
    // Switching a cabinet off leaves the array's own state alone, even when no other cabinet is
    // on.
    if (Active) {
        Array.SetActive(true);
    }
    Cabinet.SetActive(Active);
}

// ---------------------------------------------------------------------------------------------------
// The array's panel

void ToggleArrayActive(TCabArray& Array) {
    Array.SetActive(!Array.Active());
    for (TCabinet* cab : Array.CabinetList()) {
        // The array's new state is copied rather than each cabinet's flipped, so a mixed array
        // comes out uniform.
        cab->SetActive(Array.Active());
    }
}

void SetArrayTilt(TCabArray& Array, double Degrees) {
    Array.SetTilt(std::clamp(Degrees, -90.0, 90.0));
}

void SetArrayDirection(TCabArray& Array, double Degrees) {
    // Clears X and Z turns left from before; setting Y alone would keep them.
    Array.SetRotationAngle({0.0f, 0.0f, 0.0f});
    Array.SetRotationAngleY(static_cast<float>(-Degrees));
}

void SetArrayShownPosition(TCabArray& Array, double X, double Y, double Z) {
    // The scene's Y axis points down and its Z is the depth: shown X 1, Y 5, Z 3 becomes (1, -3,
    // 5).
    Array.SetPosition({static_cast<float>(X), static_cast<float>(-Z), static_cast<float>(Y)});
}

std::string ArrayWarningText(const TMechanicalData& Data) {
    std::string text;
    if (Data.GravityCenterOutOfRange) {
        // The trailing space parts this sentence from the next when both apply, and it stays when
        // this one stands alone.
        text = "Gravity Center is out of range! ";
    }
    if (Data.WeightExceded) {
        text += "Maximum weight is exceeded.";
    }
    return text;
}

std::string CheckArrayWarnings(TCabArray& Array, const std::string& Previous, bool ShowMsg) {
    Array.RecalcMechanics();
    const std::string text = ArrayWarningText(Array.MechanicalData());
    // Only the step from no warning to some warning opens the box; a second warning joining the
    // first does not. The caller has to hand the returned text back as Previous next time.
    if (ShowMsg && Previous.empty() && !text.empty()) {
        MessageBoxService().MessageDlg(text, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
    }
    return text;
}

TCabinet* ArrayAddAnotherCabinet(TAcousticProject& Project, TCabArray& Array) {
    if (Array.CabinetList().empty()) {
        return nullptr;
    }
    TCabModel* m = Array.CabinetList().back()->Model();
    if (m == nullptr) {
        return nullptr;
    }
    // The earlier value is kept because the caller may already have set the flag. It is put back
    // on the refusal path as well as before the final recalculation.
    const bool saved = Project.DontCalcMICS();
    Project.SetDontCalcMICS(true);
    // A negative maximum means no limit, which is what a horizontal cluster keeps. With a maximum
    // of 8, an array of 7 takes one more and an array of 8 is refused.
    int32_t maximum = -1;
    if (Array.MountingType() == TArrayMounting::qzaFlown) {
        maximum = m->MaxSupCabsFlown();
    } else if (Array.MountingType() == TArrayMounting::qzaStacked) {
        maximum = m->MaxSupCabsStacked();
    }
    if (maximum >= 0 && Array.NCabinets() >= maximum) {
        MessageBoxService().ShowMessage("The maximum quantity allowed for this Model is " +
                                        std::to_string(maximum));
        Project.SetDontCalcMICS(saved);
        return nullptr;
    }
    // The maps of the one cabinet added: those of the others are in memory already.
    Project.CheckMemoryForNCabinets(Project.PhysicalSpace()->PixelToMeters(), 1);
    TCabinet* cab = Array.AddCabinet(m, true);
    Array.SetPositionsInsideArray();
    cab->SetMyLayer(Array.MyLayer());
    // The qualified name calls the base class's version directly, bypassing any override in
    // TCabinet.
    cab->TQzControl3D::SetIsObjectSelected(Array.IsObjectSelected());
    Project.SetDontCalcMICS(saved);
    Project.ReCalculateAllMics();
    return cab;
}

bool RemoveLastArrayCabinet(TAcousticProject& Project, TCabArray& Array) {
    // An array keeps at least one cabinet, which also ensures that back() below has an element.
    if (Array.NCabinets() <= 1) {
        return false;
    }
    Project.RemoveCabinetFromArray(Array.CabinetList().back(), &Array);
    return true;
}

std::vector<std::string> ArrayReportLines(const TCabArray& Array) {
    std::vector<std::string> lines;
    const TPoint3D p = Array.Position();
    lines.push_back("Array " + std::to_string(Array.NumberID()) + " REPORT  :   pos X:" + general(p.X) +
                    " Y:" + general(p.Y) + " Z:" + general(p.Z));
    char pointer[32];
    std::snprintf(pointer, sizeof pointer, "Pointer: $%08" PRIX32,
                  static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&Array)));
    lines.emplace_back(pointer);
    lines.emplace_back(51, '-');
    const auto& list = Array.ArrayList();
    // Element 0 is left out, and the numbers shown are list indices: an element of another type is
    // skipped and leaves a gap in the numbering.
    for (size_t i = 1; i < list.size(); ++i) {
        const TControl3D* e = list[i];
        const char* name = dynamic_cast<const TRiggingFrame*>(e) != nullptr ? "TRiggingFrame"
                           : dynamic_cast<const TCabinet*>(e) != nullptr    ? "TCabinet"
                           : dynamic_cast<const TQzDummy*>(e) != nullptr    ? "TQzDummy"
                                                                            : nullptr;
        if (name == nullptr) {
            continue;
        }
        const std::string n = std::to_string(i);
        const TPoint3D q = e->Position();
        lines.push_back(n + ": " + name);
        lines.push_back(n + ": pos X : " + general(q.X));
        lines.push_back(n + ": pos Y : " + general(q.Y));
        lines.push_back(n + ": pos Z : " + general(q.Z));
        lines.emplace_back("|");
    }
    return lines;
}

TCabArray* ArrayOfActiveTab(const TUITabs& LineArrayTabs) {
    return dynamic_cast<TCabArray*>(LineArrayTabs.ActiveObject());
}

TCabArray* ArrayOfShownTab(const TUITabs& LineArrayTabs) {
    // The index is checked before Items is asked for the tab, as there may be no tab at that
    // index.
    const int tab = LineArrayTabs.TabIndex();
    return tab >= 0 && tab < LineArrayTabs.Count() && LineArrayTabs.Items(tab).Visible
               ? ArrayOfActiveTab(LineArrayTabs)
               : nullptr;
}

} // namespace vendrel
