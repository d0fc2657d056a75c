/*
 * Paints the zones' summed level or phase maps into their bitmaps through a colour table kept in
 * the project. CreateColorPalette loads a ramp, applies the dB steps, stores the table and
 * recolours the zones; the colouring then turns each map value into a table entry. The control
 * handlers limit a new value, store it in the project, and redraw the scale and recolour where the
 * value calls for it. Since writing a box from code can run its handler again, quietMax_ and
 * quietRange_ stop such nested passes.
 */
#include "editor/prediction/color_mapping.h"

#include "acoustics/events_held_back.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/project.h"
#include "editor/base/editor_links.h"
#include "editor/base/editor_state.h"
#include "editor/base/events.h"
#include "editor/base/scopes.h"
#include "editor/prediction/palettes.h"
#include "platform/core/cursor_service.h"
#include "platform/core/debug_log.h"
#include "platform/core/mem_ini_file.h"
#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>

namespace vendrel {

namespace {

// The position in this table is the palette's tag, which is also written to the settings.
// PaletteItems and checkedPaletteTag list the menu items in the same order, so all three must
// change together, and reordering them would give stored tags another meaning.
constexpr const char* kPaletteNames[] = {"MapVendrel", "MapFire", "MapWideFire", "MapRedBlue",
                                         "MapVendrelComp"};
// Ranges are multiples of 6 dB, so this step divides them evenly: 6 dB gives 2 intervals and 54 dB
// gives 18.
constexpr double kAxisStepdB = 3.0;
constexpr double kAxisTickLength = 22.0;

} // namespace

// The initial values are set while no handler is bound, so nothing is coloured, saved or marked
// modified before BindControls has run.
TColorMapping::TColorMapping(const TColorMappingDeps& Deps) : deps_(Deps) {
    SPLRangeBox.SetStep(6);
    AutoScaleCheckBox.Checkable = true;
    AutoScaleCheckBox.AutoCheck = true;
    AutoScaleCheckBox.SetChecked(true);
    AutoScaleCheckBox.Hint = "Check: Normalize maximum dB SPL. Unchek: Fixed dB";
    ColorStepsComboBox.Hint = "Color Steps: Continuous, every 3 dB, or every 6 dB";
    for (TUIAction* item : PaletteItems()) {
        item->Checkable = true;
    }
    VendrelItem.SetChecked(true);
    ShowMagnitudeRB.Checkable = true;
    ShowPhaseRB.Checkable = true;
    ShowMagnitudeRB.SetChecked(true);
}

std::vector<TUIAction*> TColorMapping::PaletteItems() {
    return {&VendrelItem, &FireItem, &WideFireItem, &RedToBlueItem, &VendrelCompItem};
}

// A tag outside 0 to 4, such as -1 for no checked item, falls back to the first palette.
const char* TColorMapping::PaletteNameOf(int Tag) {
    return Tag >= 0 && Tag < 5 ? kPaletteNames[Tag] : kPaletteNames[0];
}

void TColorMapping::BindControls() {
    const std::vector<TUIAction*> items = PaletteItems();
    for (size_t i = 0; i < items.size(); ++i) {
        items[i]->OnExecute = [this, i] { PaletteItemClick(static_cast<int>(i)); };
    }
    SPLRangeBox.OnChange = [this] { SPLRangeBoxChange(); };
    MaxdBuEdit.OnChange = [this] { MaxdBuEditChange(); };
    AutoScaleCheckBox.OnExecute = [this] { AutoScaleCheckBoxChange(); };
    ColorStepsComboBox.OnChange = [this] { ColorStepsComboBoxChange(); };
    ClearMappingColorsAction.OnExecute = [this] { ClearMappingColorsActionExecute(); };
    ShowMagnitudeRB.OnExecute = [this] { ShowMagnitudeRBChange(); };
    ShowPhaseRB.OnExecute = [this] { ShowPhaseRBChange(); };
}

int TColorMapping::checkedPaletteTag() const {
    const TUIAction* items[] = {&VendrelItem, &FireItem, &WideFireItem, &RedToBlueItem, &VendrelCompItem};
    for (int i = 0; i < 5; ++i) {
        if (items[i]->Checked()) {
            return i;
        }
    }
    return -1;
}

// The project's range goes in first and the box's value second, the reverse of SPLRangeBoxChange,
// where the box holds the new value.
double TColorMapping::rangeInUse() const {
    return ValidRangedB(deps_.Project.RangedBSPL(), SPLRangeBox.Value());
}

// ---- Palette ----

void TColorMapping::CreateColorPalette(const std::string& Name) {
    TAcousticProject& p = deps_.Project;
    LoadPaletteBitmap(ColorPaletteBMP, Name);
    const int32_t res = ColorPaletteBMP.Width() * ColorPaletteBMP.Height();
    p.SetMappingColorsRes(res);
    // A copy taken before the loop, which writes stepped colours back into the same bitmap.
    // Reading from the bitmap instead could pick up entries that were already replaced.
    const std::vector<TAlphaColor> raw = ColorPaletteBMP.Pixels();
    const double range = rangeInUse();
    std::vector<TAlphaColor> colors(static_cast<size_t>(std::max(res, 0)), 0u);
    for (int32_t i = 0; i < res; ++i) {
        const int32_t entry = SteppedPaletteEntry(i, res, range, ColorMapStepsdB);
        // The clamp keeps the entry inside the table. With an empty bitmap the loop does not run,
        // so the clamp never sees an upper bound of -1.
        const TAlphaColor c = raw[static_cast<size_t>(std::clamp(entry, 0, res - 1))];
        colors[static_cast<size_t>(i)] = c;
        ColorPaletteBMP.SetPixel(0, i, c);
    }
    p.SetMappingColors(std::move(colors));
    View->PaletteChanged();
    ApplySPLColorMapping();
}

// The comparison with the checked item must come before the checks are moved, or every choice
// would look unchanged. Choosing the current palette again still rebuilds it and recolours the
// zones.
void TColorMapping::PaletteItemClick(int Tag) {
    // The project file keeps the palette's name: another palette is a change of the project.
    if (Tag != checkedPaletteTag()) {
        deps_.Project.SetIsProjectModified(true);
    }
    const std::vector<TUIAction*> items = PaletteItems();
    for (size_t i = 0; i < items.size(); ++i) {
        items[i]->SetChecked(static_cast<int>(i) == Tag);
    }
    CreateColorPalette(PaletteNameOf(Tag));
    if (deps_.Links.SettingsIni != nullptr) {
        deps_.Links.SettingsIni->WriteInteger("Options", "MappingColors", Tag);
    }
    deps_.Events.MapBarChanged.Raise();
}

void TColorMapping::ColorStepsComboBoxChange() {
    const int index = ColorStepsComboBox.ItemIndex();
    const std::string text = ColorStepsComboBox.Selected();
    const int32_t before = ColorMapStepsdB;
    // The step is the first digit of the caption: "3 dB" gives 3, and "None" at index 0 gives 0.
    // Only one digit is read, so a caption such as "12 dB" would give 1.
    ColorMapStepsdB = index <= 0 || text.empty() || text[0] < '0' || text[0] > '9' ? 0 : text[0] - '0';
    // The project file keeps the steps.
    if (ColorMapStepsdB != before) {
        deps_.Project.SetIsProjectModified(true);
    }
    if (deps_.Links.SettingsIni != nullptr && index >= 0) {
        deps_.Links.SettingsIni->WriteInteger("Options", "ColorSteps", index);
    }
    // The steps are built into the stored table, so a change needs the ramp loaded afresh and not
    // just a recolouring. CreateColorPalette does both.
    if (const int tag = checkedPaletteTag(); tag >= 0) {
        CreateColorPalette(PaletteNameOf(tag));
    }
    deps_.Events.MapBarChanged.Raise();
}

// ---- Colouring ----

void TColorMapping::ApplySPLColorMapping() {
    TAcousticProject& p = deps_.Project;
    // The summed maps are read while no worker may write them; the pause lasts until the forced
    // calculation has ended, so that what it interrupted is asked for again only when still wanted.
    const TWorkersPause pause(p);
    const int32_t zones = p.NMappingZones();
    if (p.ProgressBar() != nullptr) {
        p.ProgressBar()->SetMax(zones);
        p.ProgressBar()->SetValue(0);
    }
    for (int32_t z = 0; z < p.NMappingZones(); ++z) {
        TMappingZone& zone = *p.MappingZones()[static_cast<size_t>(z)];
        if (p.ProgressBar() != nullptr) {
            p.ProgressBar()->SetValue(p.ProgressBar()->Value() + 1);
        }
        if (p.StatusLabel() != nullptr) {
            p.StatusLabel()->SetProgressText("Color Mapping in Zone : " + std::to_string(zone.ZoneIndexID()));
        }
        ApplySPLColorMappingInZone(zone);
    }
    if (p.StatusLabel() != nullptr) {
        p.StatusLabel()->SetText("");
    }
    // Done once after the loop, so that listeners are told when the whole pass has ended and not
    // after each zone.
    deps_.Render.UpdateRenderButton();
    deps_.Events.ZonesColored.Raise();
    if (p.ProgressBar() != nullptr) {
        p.ProgressBar()->SetValue(zones);
    }
}

// Takes no workers' pause itself, unlike ApplyPhaseColorMapping. ApplySPLColorMapping holds one
// around its calls, and another caller has to do the same.
void TColorMapping::ApplySPLColorMappingInZone(TMappingZone& Zone) {
    TAcousticProject& p = deps_.Project;
    const ISmartCursorRef hourGlass = TSmartCursor::HourGlass();
    if (p.TotalCabinets() == 0 || p.NMappingZones() == 0 || Zone.SurfaceType() == TSurfaceType::qzaPicture) {
        return;
    }
    const std::string crumb = "MainForm.ApplySPLColorMappingInZone: " + std::to_string(Zone.ZoneIndexID());
    p.SetLastLogString(crumb);
    DebugLog(crumb);

    const int32_t w = Zone.WidthPixels(), d = Zone.DepthPixels();
    // The palette actually built: a resolution that reaches beyond it addresses no colour.
    const int32_t res =
        std::min<int32_t>(p.MappingColorsRes(), static_cast<int32_t>(p.MappingColors().size()));
    if (res < 1 || w < 1 || d < 1) {
        return;
    }
    // Table entries per dB: 360 entries over a range of 36 dB give 10, so a level 6 dB below the
    // maximum lies 60 entries from it.
    const double k = res / SPLRangeBox.Value();

    // A maximum below the box's lower limit is raised to it, in the project and in the box.
    // Without the quiet flag, the box's change handler would start a colouring of all zones from
    // inside this one.
    if (MaxdBuEdit.Min() > p.MaxdBSPL()) {
        p.SetMaxdBSPL(MaxdBuEdit.Min());
        const TFlagScope quiet(quietMax_);
        MaxdBuEdit.SetValue(MaxdBuEdit.Min());
    }
    const TMapLayers& levels = Zone.MapSum()->MapRealFreq();
    // The loops below index the map by the zone's present grid, so a map of another size would be
    // read out of bounds. The bitmap keeps its former picture in that case.
    if (levels.Empty() || levels.Width() != w || levels.Depth() != d) {
        return; // no summed levels of this grid to paint
    }
    if (Zone.MapBMP().Width() != w || Zone.MapBMP().Height() != d) {
        Zone.SetMapBMPSize(w, d);
    }
    // Taken after the resize, which may replace the pixel storage.
    std::vector<TAlphaColor>& pixels = Zone.MapBMP().Pixels();
    const TAlphaColor* palette = p.MappingColors().data();
    const double maxdB = p.MaxdBSPL();
    if (maxdB > 30.0) {
        for (int32_t x = 0; x < w; ++x) {
            const float* column = levels.Row(0, x);
            // The map holds the depth values of one x side by side, while the bitmap is stored row
            // by row, so each y moves on by w pixels. With w = 4, x = 1 and y = 2 the target is
            // pixel 9.
            TAlphaColor* out = pixels.data() + x;
            for (int32_t y = 0; y < d; ++y) {
                out[static_cast<size_t>(y) * static_cast<size_t>(w)] =
                    palette[PaletteIndexOf(column[y], maxdB, k, res)];
            }
        }
    } else {
        // A maximum of 30 dB or less (or none at all) paints the whole zone in the lowest colour.
        std::fill(pixels.begin(), pixels.end(), palette[res - 1]);
    }
    Zone.SetIsMapCleared(false);
    // The maximum may have been raised above, so the scale's labels are brought in line with it.
    DrawPaletteAxis(kAxisStepdB, kAxisTickLength);
    Zone.ApplyTexture();
    TSmartCursor::Default();
}

// The phase counterpart of the level colouring: it reads MapImagFreq and spreads the table over
// MinPhase to MaxPhase in place of the dB range. With 720 entries and a span from -180 to 180
// there are 2 entries per unit. The dB scale is left alone.
void TColorMapping::ApplyPhaseColorMapping(TMappingZone& Zone) {
    TAcousticProject& p = deps_.Project;
    const TWorkersPause pause(p);
    const ISmartCursorRef hourGlass = TSmartCursor::HourGlass();
    if (p.TotalCabinets() == 0 || p.NMappingZones() == 0 || Zone.SurfaceType() == TSurfaceType::qzaPicture) {
        return;
    }
    const int32_t w = Zone.WidthPixels(), d = Zone.DepthPixels();
    const int32_t res =
        std::min<int32_t>(p.MappingColorsRes(), static_cast<int32_t>(p.MappingColors().size()));
    const TMapLayers& phase = Zone.MapSum()->MapImagFreq();
    if (res < 1 || w < 1 || d < 1 || phase.Empty() || phase.Width() != w || phase.Depth() != d) {
        return;
    }
    // A zero or unknown phase span gives a product that is not a number: such pixels take the last entry.
    const double k = res / (p.MaxPhase() - p.MinPhase());
    if (Zone.MapBMP().Width() != w || Zone.MapBMP().Height() != d) {
        Zone.SetMapBMPSize(w, d);
    }
    std::vector<TAlphaColor>& pixels = Zone.MapBMP().Pixels();
    for (int32_t x = 0; x < w; ++x) {
        const float* column = phase.Row(0, x);
        for (int32_t y = 0; y < d; ++y) {
            pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                p.MappingColors()[static_cast<size_t>(PaletteIndexOf(column[y], p.MaxPhase(), k, res))];
        }
    }
    Zone.SetIsMapCleared(false);
    Zone.ApplyTexture();
    TSmartCursor::Default();
}

void TColorMapping::DrawPaletteAxis(double Step, double TickLength) {
    const TAcousticProject& p = deps_.Project;
    const double maxdB = p.MaxdBSPL();
    // Returning here keeps the ticks of the last successful call. The tests also keep an infinite
    // or undefined maximum out of the label rounding, and a zero step out of the division.
    if (deps_.Window->InitiatingSystem() || !std::isfinite(maxdB) || maxdB <= 0 || PaletteImageHeight < 1 ||
        Step <= 0) {
        return;
    }
    const double range = rangeInUse();
    // Pixels per dB. With a height of 203, a range of 36, a step of 3 and a padding of 5 there are
    // 13 ticks: the first at Y = 6 and the last at 12 * 3 * 203 / 36 + 6 = 209. For a maximum of
    // 110 they read 110 down to 74.
    const double perdB = PaletteImageHeight / range;
    const int32_t n = RoundHalfEven<int32_t>(range / Step);
    FAxisTicks.clear();
    for (int32_t i = 0; i <= n; ++i) {
        TPaletteAxisTick tick;
        tick.Y = i * perdB * Step + PaletteAxisTopPadding + 1;
        tick.Length = TickLength;
        // A fractional maximum is rounded in the label only: 104.3 shows as 104, then 101.
        tick.Text = std::to_string(RoundHalfEven<int64_t>(maxdB - i * Step));
        FAxisTicks.push_back(tick);
    }
    View->PaletteChanged();
}

// ---- Handlers of the map bar ----

void TColorMapping::SPLRangeBoxChange() {
    // Whoever wrote the box, its copies show what it holds now.
    deps_.Events.MapBarChanged.Raise();
    if (quietRange_) {
        return;
    }
    const double r = ValidRangedB(SPLRangeBox.Value(), deps_.Project.RangedBSPL());
    if (r != SPLRangeBox.Value()) {
        SPLRangeBox.SetValue(r); // its change event takes the rounded value on
        return;
    }
    deps_.Project.SetRangedBSPL(r);
    DrawPaletteAxis(kAxisStepdB, kAxisTickLength);
    // A continuous table does not depend on the range, so recolouring is enough. Stepped bands do
    // depend on it, so the palette is rebuilt, which recolours as well.
    if (ColorMapStepsdB < 1) {
        ApplySPLColorMapping();
    } else {
        ColorStepsComboBoxChange();
    }
}

void TColorMapping::MaxdBuEditChange() {
    TAcousticProject& p = deps_.Project;
    // Whoever wrote the box (a normalised result writes it with the events held back), its copies show
    // what it holds now.
    deps_.Events.MapBarChanged.Raise();
    // While events are held back or the program writes the box, the project's maximum is left as
    // it is and nothing is recoloured.
    if (!p.EventsEnabled() || quietMax_) {
        return;
    }
    if (MaxdBuEdit.Min() > MaxdBuEdit.Value()) {
        const TFlagScope quiet(quietMax_);
        MaxdBuEdit.SetValue(MaxdBuEdit.Min());
    }
    p.SetMaxdBSPL(ValidMaxdB(MaxdBuEdit.Value(), MaxdBuEdit.Min(), p.MaxdBSPL()));
    DrawPaletteAxis(kAxisStepdB, kAxisTickLength);
    ApplySPLColorMapping();
}

void TColorMapping::AutoScaleCheckBoxChange() {
    TAcousticProject& p = deps_.Project;
    // With normalisation on, the maximum box shows the normalised maximum and the zones take it; the
    // preferences' normalisation box follows this one.
    p.SetSPLNormalized(AutoScaleCheckBox.Checked());
    // Writing the box lets its change handler store the value and recolour. A maximum that is not
    // finite is kept out of the box, and switching normalisation off leaves the box as it stands.
    if (p.SPLNormalized() && std::isfinite(p.MaxdBSPL())) {
        MaxdBuEdit.SetValue(p.MaxdBSPL());
    }
    p.SetIsProjectModified(true);
    deps_.Events.MapBarChanged.Raise();
}

// Only the tick positions depend on the height, so the zones are not recoloured.
void TColorMapping::PaletteAxisImageResized(double ImageHeight) {
    PaletteImageHeight = ImageHeight;
    DrawPaletteAxis(kAxisStepdB, kAxisTickLength);
}

void TColorMapping::ClearMappingColorsActionExecute() {
    for (auto& zone : deps_.Project.MappingZones()) {
        zone->SetIsMapCleared(false);
        zone->ClearMap();
    }
}

void TColorMapping::ShowPhaseRBChange() {
    TAcousticProject& p = deps_.Project;
    ShowMagnitudeRB.SetChecked(false);
    ShowPhaseRB.SetChecked(true);
    p.SetOnlyPhase(true);
    {
        // CreateColorPalette ends in a level colouring, which runs here with the events held back;
        // the block releases them before the new calculation is asked for. The palette is loaded
        // by name, so the menu's check and the stored tag stay unchanged.
        const EventsHeldBack events(p);
        CreateColorPalette("MapAltern");
    }
    p.SetAllCabsNeedsCalculateMapsInZone(-1);
}

// Returns to the first palette whichever was checked before. Going through PaletteItemClick also
// writes tag 0 to the settings and marks the project modified if another item was checked.
void TColorMapping::ShowMagnitudeRBChange() {
    ShowMagnitudeRB.SetChecked(true);
    ShowPhaseRB.SetChecked(false);
    PaletteItemClick(0);
    deps_.Project.SetOnlyPhase(false);
    deps_.Project.SetAllCabsNeedsCalculateMapsInZone(-1);
}

void TColorMapping::SetLevelScale(double MaxdB, double RangedB) {
    TAcousticProject& p = deps_.Project;
    // A maximum within the box's limits enters as stored, its fraction included: a render with the
    // levels normalised keeps the maximum it found, and a file that holds one is written back unchanged.
    const bool withinBox = std::isfinite(MaxdB) && MaxdB >= MaxdBuEdit.Min() && MaxdB <= MaxdBuEdit.Max();
    // With limits of 6 and 200, a stored 104.3 is kept as it is, while 250 or a value that is not
    // a number goes through ValidMaxdB.
    p.SetMaxdBSPL(withinBox ? MaxdB : ValidMaxdB(MaxdB, MaxdBuEdit.Min(), p.MaxdBSPL()));
    p.SetRangedBSPL(ValidRangedB(RangedB, p.RangedBSPL()));
    // Both flags are set before the boxes are written, otherwise each change handler would
    // recolour all zones. The handlers still raise MapBarChanged, because they do so before
    // testing the flags.
    const TFlagScope quietMax(quietMax_);
    const TFlagScope quietRange(quietRange_);
    MaxdBuEdit.SetValue(p.MaxdBSPL());
    SPLRangeBox.SetValue(p.RangedBSPL());
    // The bar's scale follows its fields at once.
    DrawPaletteAxis(kAxisStepdB, kAxisTickLength);
}

} // namespace vendrel
