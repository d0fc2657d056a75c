/*
 * Walks a decoded project, sound system, venue or process record and returns the first fault as
 * text, or an empty string. A `Checker` made for each call is handed by reference through the
 * helpers, which compare numbers with limits and identifiers with the counts of the file. The
 * record's loops stop once it holds a fault, so the order of the checks decides which reason the
 * user sees. Layer rules differ between the kinds of file, so the helpers for single items leave
 * layers to their callers or take a switch for them. Nothing in the records is changed.
 */
#include "files/project_check.h"

#include "acoustics/mapping_bands.h"
#include "files/project_file.h"
#include "files/system_file.h"
#include "files/venue_file.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace vendrel {

namespace {

// Turns a zero-based index into the number a user counts with: index 0 of "cabinet" gives "cabinet
// 1".
std::string nth(const char* what, size_t i) {
    return std::string(what) + " " + std::to_string(i + 1);
}

// Collects the first fault found.
class Checker {
public:
    // Also the stop condition of the loops below, so a long list is not walked further once a
    // fault is held.
    bool ok() const { return fault_.empty(); }
    const std::string& fault() const { return fault_; }

    void fail(const std::string& text) {
        // Later faults are dropped. Callers can therefore run several checks in a row without
        // testing after each, and the first text survives.
        if (fault_.empty()) {
            fault_ = text;
        }
    }
    void finite(double v, double limit, const std::string& what) {
        // The `isfinite` test is needed beside the limit: a NaN compares false with everything, so
        // `fabs(v) > limit` alone would let it through. The limit itself is still accepted.
        if (!std::isfinite(v) || std::fabs(v) > limit) {
            fail(what + " holds a value that is not a usable number");
        }
    }
    void point(const TPoint3D& p, double limit, const std::string& what) {
        finite(p.X, limit, what);
        finite(p.Y, limit, what);
        finite(p.Z, limit, what);
    }
    // Layers are numbered from 0, so with 2 layers only 0 and 1 pass.
    void layer(int64_t id, int32_t layers, const std::string& what) {
        if (id < 0 || id >= layers) {
            fail(what + " names layer " + std::to_string(id) + ", but the file has " +
                 std::to_string(layers) + (layers == 1 ? " layer" : " layers"));
        }
    }
    void process(int32_t id, int32_t processes, const std::string& what) {
        // The upper bound is inclusive, unlike that of layers: 0 stands for no process and the
        // file's processes count from 1. With 3 processes, 0 to 3 pass and 4 is refused.
        if (id < 0 || id > processes) {
            fail(what + " uses DSP process " + std::to_string(id) + ", but the file has " +
                 std::to_string(processes) + (processes == 1 ? " process" : " processes"));
        }
    }

private:
    std::string fault_;
};

void checkCamera(Checker& c, const rPRJCamera& cam, const char* name) {
    const std::string what = std::string("the ") + name + " camera";
    c.point(cam.DummyPos, kMaxStoredAngle, what);
    c.point(cam.Position, kMaxStoredLength, what);
    c.point(cam.Rotation, kMaxStoredAngle, what);
    c.finite(cam.DummyRotX, kMaxStoredAngle, what);
    c.finite(cam.DummyRotY, kMaxStoredAngle, what);
    // Zero is refused and 180 accepted. The finite test comes first because a NaN would fail
    // neither comparison.
    if (!std::isfinite(cam.AngleOfView) || cam.AngleOfView <= 0.0 || cam.AngleOfView > 180.0) {
        c.fail(what + " has no usable angle of view");
    }
}

void checkSettings(Checker& c, const rPRJStaticDataFile& s) {
    // The venue's grid is drawn from its sizes: a venue of no size or a negative one has no grid. Sizes
    // beyond what the program sets (older files hold some) open at the nearest size it allows.
    const std::pair<int32_t, const char*> sizes[] = {
        {s.VenueLength, "length"}, {s.VenueWidthHor, "width"}, {s.VenueHeightVer, "height"}};
    // Each size is a whole number of metres, so 1 is the smallest that passes. There is no upper
    // limit here.
    for (const auto& [size, name] : sizes) {
        if (size <= 0) {
            c.fail(std::string("its venue ") + name + " " + std::to_string(size) +
                   " m is not a size a venue can have");
        }
    }
    if (s.MappingColorsRes < 1 || s.MappingColorsRes > kMaxMappingColorsRes) {
        c.fail("its colour resolution " + std::to_string(s.MappingColorsRes) + " is not between 1 and " +
               std::to_string(kMaxMappingColorsRes));
    }
    // The value is an index into the map's frequency series, so the last one allowed is the size
    // of the series minus 1.
    if (s.SelectedFreqPoint < 0 || s.SelectedFreqPoint >= static_cast<int32_t>(MapFrequencySeries().size())) {
        c.fail("its selected frequency " + std::to_string(s.SelectedFreqPoint) + " is not one of the " +
               std::to_string(MapFrequencySeries().size()) + " map frequencies");
    }
    // A span has to be above zero, while the maximum level below may be negative and is only held
    // to a magnitude.
    if (!std::isfinite(s.RangedBSPL) || s.RangedBSPL <= 0.0 || s.RangedBSPL > kMaxStoredRangedB) {
        c.fail("its level range is not a usable span of decibels");
    }
    c.finite(s.MaxdBSPL, kMaxStoredLevel, "its maximum level");
    c.finite(s.MaxPhase, kMaxStoredLevel, "its phase range");
    c.finite(s.MinPhase, kMaxStoredLevel, "its phase range");
    if (s.RefreshTimeMsec < 0) {
        c.fail("its refresh time is negative");
    }
    checkCamera(c, s.CameraSide, "side");
    checkCamera(c, s.CameraTop, "top");
    checkCamera(c, s.Camera3D, "3D");
    checkCamera(c, s.CameraFront, "front");
    // The count is tested first, so the active layer is only compared with a range that has at
    // least one entry. With 3 layers, 0 to 2 can be active.
    if (s.NLayers < 1) {
        c.fail("it has no layer");
    } else if (s.ActiveLayer < 0 || s.ActiveLayer >= s.NLayers) {
        c.fail("its active layer " + std::to_string(s.ActiveLayer) + " is not one of its " +
               std::to_string(s.NLayers) + " layers");
    }
}

// `owner` already names the array or cluster, and the element number is added to it, so a fault
// points to one element.
void checkItems(Checker& c, const std::vector<rPRJArrayItem>& items, int32_t processes,
                const std::string& owner, bool onlyCabinets) {
    for (size_t i = 0; i < items.size() && c.ok(); ++i) {
        const rPRJArrayItem& item = items[i];
        const std::string what = owner + ", element " + std::to_string(i + 1);
        c.point(item.Rotation, kMaxStoredAngle, what);
        // A cluster's elements count as cabinets whatever their class name says. A line array can
        // hold other elements, and their process number is not looked at.
        if (onlyCabinets || item.ClassName == "TCabinet") {
            c.process(item.ExtDSPid, processes, what);
        }
    }
}

void checkCluster(Checker& c, const rPRJCluster& r, int32_t layers, int32_t processes,
                  const std::string& what, bool checkLayer) {
    c.point(r.Position, kMaxStoredLength, what);
    c.point(r.Rotation, kMaxStoredAngle, what);
    // Angles and lengths are listed separately because each group has its own limit, even though
    // the two limits are now the same number.
    for (float v : {r.AngularHAngle, r.AngularVAngle}) {
        c.finite(v, kMaxStoredAngle, what);
    }
    for (float v : {r.AngularRadius, r.LinearHSpace, r.LinearVSpace}) {
        c.finite(v, kMaxStoredLength, what);
    }
    // The row and column counts are tested before they are multiplied. The grid test in the other
    // branch therefore works with 0 to 100 each, and its product is at most 10000.
    if (r.QuantityH < 0 || r.QuantityH > kMaxClusterQuantity || r.QuantityV < 0 ||
        r.QuantityV > kMaxClusterQuantity) {
        c.fail(what + " has " + std::to_string(r.QuantityH) + " x " + std::to_string(r.QuantityV) +
               " cabinets, more than a cluster can hold");
    } else if (static_cast<int64_t>(r.CabinetList.size()) > int64_t{r.QuantityH} * r.QuantityV) {
        c.fail(what + " lists " + std::to_string(r.CabinetList.size()) + " cabinets, but its grid holds " +
               std::to_string(int64_t{r.QuantityH} * r.QuantityV));
    }
    // When this is off, `layers` is not used at all, so callers that do not follow stored layers
    // can pass 0.
    if (checkLayer) {
        c.layer(r.LayerID, layers, what);
    }
    // Runs last and stops at once if the cluster itself already has a fault.
    checkItems(c, r.CabinetList, processes, what, true);
}

void checkZone(Checker& c, const rPRJMappingZone& z, int32_t layers, const std::string& what,
               bool checkLayer = true) {
    c.point(z.Position, kMaxStoredLength, what);
    c.point(z.Rotation, kMaxStoredAngle, what);
    // The values of one loop share a type, as a braced list in a `for` needs: doubles here, floats
    // for the reference points further down.
    for (double v : {z.Width, z.Depth, z.Height, z.TLXRadius, z.TLYRadius, z.TRXRadius, z.TRYRadius,
                     z.BLXRadius, z.BLYRadius, z.BRXRadius, z.BRYRadius, z.ListenLevel, z.TrapezWidth1,
                     z.TrapezWidth2, z.TrapezHeight}) {
        c.finite(v, kMaxStoredLength, what);
    }
    for (double v : {z.ImgTextureOpacity, z.ImgTextureRot}) {
        c.finite(v, kMaxStoredAngle, what);
    }
    for (float v : {z.RefBeginPointX, z.RefBeginPointY, z.RefEndPointX, z.RefEndPointY, z.RefLength}) {
        // These reference values get a far wider limit than the zone's own dimensions.
        c.finite(v, 1e9, what);
    }
    // A zone without polygon points passes, as there is nothing to test.
    for (const TPoint3D& p : z.PolygonPoints) {
        c.point(p, kMaxStoredLength, what);
    }
    // A venue turns this off and compares the layer with the numbers its own layers carry.
    if (checkLayer) {
        c.layer(z.LayerID, layers, what);
    }
}

void checkOrnament(Checker& c, const rPRJOrnament& r, const std::string& what) {
    c.point(r.Position, kMaxStoredLength, what);
    c.point(r.Rotation, kMaxStoredAngle, what);
    for (float v : {r.Width, r.Height, r.Depth}) {
        c.finite(v, kMaxStoredLength, what);
    }
}

void checkCabinet(Checker& c, const rPRJCabinet& r, int32_t processes, const std::string& what) {
    c.point(r.Position, kMaxStoredLength, what);
    c.point(r.Rotation, kMaxStoredAngle, what);
    c.process(r.ExtDSPid, processes, what);
}

void checkArray(Checker& c, const rPRJCabArray& r, int32_t processes, const std::string& what) {
    c.point(r.Position, kMaxStoredLength, what);
    c.point(r.Rotation, kMaxStoredAngle, what);
    c.finite(r.Tilt, kMaxStoredAngle, what);
    c.finite(r.CableWeightPerMeter, kMaxStoredLength, what);
    // False, because an array's list may mix cabinets with other elements.
    checkItems(c, r.ItemList, processes, what, false);
}

void checkBeams(Checker& c, const rPRJBeamSteering& r, int32_t layers, int32_t processes,
                const std::string& what) {
    // A beam-steering array's layer is not refused: one the file does not hold puts the array in the
    // active layer.
    checkCluster(c, r.Main, layers, processes, what, false);
    for (const rPRJSingleBeam& beam : r.SingleBeams) {
        c.finite(beam.Angle, kMaxStoredAngle, what);
        c.finite(beam.CurvatureAngle, kMaxStoredAngle, what);
    }
}

} // namespace

// The text returned has no subject: the project and system checks put "DSP process 2 " in front,
// for example. Only the first entry of each output list is examined.
std::string CheckProcessRecord(const TDspCabinet& Stored) {
    Checker c;
    if (Stored.HasOutputGain) {
        // A set flag with an empty list can come from a blob whose header counts no outputs. It
        // has to be caught before `front()`, which must not be called on an empty vector.
        if (Stored.OutputGain.empty()) {
            c.fail("has an output gain without its value");
        } else {
            const rGain& g = Stored.OutputGain.front();
            // 0 and 1 are the two polarities accepted.
            if (g.Pol != 0 && g.Pol != 1) {
                c.fail("has an unknown polarity");
            }
            c.finite(g.Gain, kMaxStoredLevel, "its gain");
        }
    }
    // The delay is an integer, so it cannot be infinite or NaN, and only its presence is tested.
    if (Stored.HasOutputDelay && Stored.OutputDelay.empty()) {
        c.fail("has an output delay without its value");
    }
    if (Stored.HasOutputPeq) {
        if (Stored.OutputPeq.empty()) {
            c.fail("has an output equaliser without its sections");
        } else {
            const auto& sections = Stored.OutputPeq.front().Peqs;
            // Exactly 256 sections still pass. The comparison is made in `size_t`, the type of the
            // list's size.
            if (sections.size() > static_cast<size_t>(kMaxStoredPeqSections)) {
                c.fail("has " + std::to_string(sections.size()) + " equaliser sections, more than " +
                       std::to_string(kMaxStoredPeqSections));
            }
            for (const rPeq& p : sections) {
                c.finite(p.GdB, kMaxStoredLevel, "an equaliser section");
                c.finite(p.Q, kMaxStoredLevel, "an equaliser section");
            }
        }
    }
    return c.fault();
}

std::string CheckProjectRecord(const rProjectFile& File) {
    Checker c;
    const rPRJStaticDataFile& s = File.GlobalStaticData;
    checkSettings(c, s);
    // Returns early because the layer count taken below is only usable once the settings have
    // passed, with at least one layer.
    if (!c.ok()) {
        return c.fault();
    }
    const int32_t layers = s.NLayers;
    const int32_t processes = s.NDSPProcess;

    for (size_t i = 0; i < File.DSPProcess.size() && c.ok(); ++i) {
        const std::string fault = CheckProcessRecord(File.DSPProcess[i]);
        if (!fault.empty()) {
            // The process check works with a checker of its own; its reason is passed on with the
            // number of the process in front.
            c.fail(nth("DSP process", i) + " " + fault);
        }
    }
    for (size_t i = 0; i < File.Cabinets.size() && c.ok(); ++i) {
        const rPRJCabinet& r = File.Cabinets[i];
        const std::string what = nth("cabinet", i);
        checkCabinet(c, r, processes, what);
        // Called even if the cabinet has just failed, which is harmless as the first fault is
        // kept.
        c.layer(r.LayerID, layers, what);
    }
    for (size_t i = 0; i < File.CabArrays.size() && c.ok(); ++i) {
        const rPRJCabArray& r = File.CabArrays[i];
        const std::string what = nth("line array", i);
        checkArray(c, r, processes, what);
        c.layer(r.LayerID, layers, what);
    }
    for (size_t i = 0; i < File.Clusters.size() && c.ok(); ++i) {
        // A cluster of a project has to name an existing layer, so the layer test is on here.
        checkCluster(c, File.Clusters[i], layers, processes, nth("cluster", i), true);
    }
    for (size_t i = 0; i < File.Beams.size() && c.ok(); ++i) {
        checkBeams(c, File.Beams[i], layers, processes, nth("beam-steering array", i));
    }
    for (size_t i = 0; i < File.MappingZones.size() && c.ok(); ++i) {
        checkZone(c, File.MappingZones[i], layers, nth("zone", i));
    }
    for (size_t i = 0; i < File.Measures.size() && c.ok(); ++i) {
        const rPRJMeasure& r = File.Measures[i];
        const std::string what = nth("measurement point", i);
        c.point(r.Position, kMaxStoredLength, what);
        // The microphone delay is held only to a very wide limit, which mainly rules out
        // infinities and NaN.
        c.finite(r.MicDelay_ms, 1e9, what);
        c.layer(r.LayerID, layers, what);
    }
    for (size_t i = 0; i < File.Ornaments.size() && c.ok(); ++i) {
        const rPRJOrnament& r = File.Ornaments[i];
        const std::string what = nth("ornament", i);
        checkOrnament(c, r, what);
        c.layer(r.LayerID, layers, what);
    }
    return c.fault();
}

std::string CheckSystemRecord(const rSystemFile& File) {
    Checker c;
    const rSystemStaticDataFile& s = File.GlobalStaticData;
    c.point(s.CenterPoint, kMaxStoredLength, "its centre");
    const int32_t processes = s.NDSPs;
    // Both lists have to be as long as the count, as cabinets are checked against the count alone.
    // A negative count turns into a huge `size_t` and never matches, so it is refused as well.
    if (File.DSPProcess.size() != static_cast<size_t>(processes) ||
        File.ProcessActive.size() != static_cast<size_t>(processes)) {
        c.fail("it lists " + std::to_string(File.DSPProcess.size()) + " DSP processes, but counts " +
               std::to_string(processes));
    }
    for (size_t i = 0; i < File.DSPProcess.size() && c.ok(); ++i) {
        if (const std::string fault = CheckProcessRecord(File.DSPProcess[i]); !fault.empty()) {
            c.fail(nth("DSP process", i) + " " + fault);
        }
    }
    // Every member joins the active layer: stored layers are not followed.
    for (size_t i = 0; i < File.Cabinets.size() && c.ok(); ++i) {
        checkCabinet(c, File.Cabinets[i], processes, nth("cabinet", i));
    }
    for (size_t i = 0; i < File.CabArrays.size() && c.ok(); ++i) {
        checkArray(c, File.CabArrays[i], processes, nth("line array", i));
    }
    for (size_t i = 0; i < File.Clusters.size() && c.ok(); ++i) {
        // The 0 stands in the place of the layer count and is not used, because the layer test is
        // off.
        checkCluster(c, File.Clusters[i], 0, processes, nth("cluster", i), false);
    }
    for (size_t i = 0; i < File.Beams.size() && c.ok(); ++i) {
        checkBeams(c, File.Beams[i], 0, processes, nth("beam-steering array", i));
    }
    for (size_t i = 0; i < File.Ornaments.size() && c.ok(); ++i) {
        checkOrnament(c, File.Ornaments[i], nth("ornament", i));
    }
    return c.fault();
}

std::string CheckVenueRecord(const rVenueFile& File) {
    Checker c;
    // One mark for each possible number. Layers of a venue are known by the number they carry, not
    // by their position in the list, so a count would not do for the lookup.
    std::vector<bool> named(kVenueLayerNumbers, false);
    for (size_t i = 0; i < File.Layers.size() && c.ok(); ++i) {
        const int32_t id = File.Layers[i].NumID;
        if (id < 0 || id >= static_cast<int32_t>(kVenueLayerNumbers)) {
            c.fail(nth("layer", i) + " is numbered " + std::to_string(id) + ", outside 0 to " +
                   std::to_string(kVenueLayerNumbers - 1));
        } else {
            // A number that occurs twice sets the same mark again and is accepted.
            named[static_cast<size_t>(id)] = true;
        }
    }
    // A venue without layers puts everything into one new layer: stored layers are not followed then.
    const bool layered = !File.Layers.empty();
    const auto layer = [&](int32_t id, const std::string& what) {
        // With layers numbered 0 and 5, a zone on 5 passes and one on 3 is refused. The range is
        // tested before the marks are indexed, since the number comes straight from the file.
        if (layered &&
            (id < 0 || id >= static_cast<int32_t>(kVenueLayerNumbers) || !named[static_cast<size_t>(id)])) {
            c.fail(what + " names layer " + std::to_string(id) + ", which the file does not have");
        }
    };
    for (size_t i = 0; i < File.MappingZones.size() && c.ok(); ++i) {
        const std::string what = nth("zone", i);
        // The zone's own layer test is off, and the lookup by number on the next line takes its
        // place.
        checkZone(c, File.MappingZones[i], 0, what, false);
        layer(File.MappingZones[i].LayerID, what);
    }
    for (size_t i = 0; i < File.Ornaments.size() && c.ok(); ++i) {
        const std::string what = nth("ornament", i);
        checkOrnament(c, File.Ornaments[i], what);
        layer(File.Ornaments[i].LayerID, what);
    }
    return c.fault();
}

} // namespace vendrel
