/*
 * Turns named lists of colour stops into one-pixel-wide palette columns, and maps levels in dB to
 * entries of such a palette. Colours between two stops are interpolated channel by channel. The
 * index functions share one direction: entry 0 stands for the maximum and higher entries for lower
 * levels. The last two functions bring entered range and maximum values into the limits allowed.
 */
#include "editor/prediction/palettes.h"

#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace vendrel {

namespace {

// Built once, on the first call, and never changed, so references into it stay valid. Each list
// must have at least two stops in ascending order, as LoadPaletteBitmap walks them in pairs; those
// here run from 0 to 299.
const std::map<std::string, std::vector<TPaletteStop>>& stopTables() {
    static const std::map<std::string, std::vector<TPaletteStop>> tables = {
        {"MapVendrel",
         {{0, 0xFFFF0100},
          {39, 0xFFFF5000},
          {99, 0xFFFFE800},
          {117, 0xFFF5FF00},
          {146, 0xFF8CFF00},
          {151, 0xFF68FF00},
          {162, 0xFF08FF00},
          {165, 0xFF00FD0D},
          {172, 0xFF00F07F},
          {188, 0xFF00D8D9},
          {201, 0xFF00BAE6},
          {225, 0xFF0074B6},
          {269, 0xFF002166},
          {299, 0xFF000248}}},
        {"MapFire",
         {{0, 0xFFFFFFFF},
          {14, 0xFFFFFCB4},
          {27, 0xFFFFE635},
          {57, 0xFFE29112},
          {85, 0xFFB4440D},
          {232, 0xFF442217},
          {299, 0xFF1E1D1D}}},
        {"MapWideFire",
         {{0, 0xFFFFFFFF},
          {10, 0xFFFFFFD5},
          {28, 0xFFFFFD61},
          {51, 0xFFFFA728},
          {79, 0xFFF4580D},
          {111, 0xFFBC210D},
          {146, 0xFF850819},
          {213, 0xFF190382},
          {244, 0xFF00038E},
          {267, 0xFF000243},
          {297, 0xFF000112},
          {299, 0xFF000112}}},
        {"MapRedBlue",
         {{0, 0xFFFFFFFF},
          {7, 0xFFFFCFCF},
          {73, 0xFFFE2826},
          {93, 0xFFF51017},
          {143, 0xFF9C0616},
          {169, 0xFF720619},
          {268, 0xFF11062B},
          {299, 0xFF07062D}}},
        {"MapVendrelComp",
         {{0, 0xFFA90707},
          {19, 0xFFDA0300},
          {74, 0xFFEE7300},
          {117, 0xFFFFE800},
          {131, 0xFFF4FF00},
          {149, 0xFF91FF00},
          {152, 0xFF76FF00},
          {159, 0xFF0DFF00},
          {164, 0xFF00FF1F},
          {176, 0xFF00FFAD},
          {187, 0xFF00F1FA},
          {203, 0xFF00BBF8},
          {238, 0xFF012593},
          {254, 0xFF02057D},
          {299, 0xFF02057D}}},
        {"MapAltern",
         {{0, 0xFFFF1818},
          {69, 0xFFCC0F0F},
          {132, 0xFF7E0000},
          {147, 0xFF0F0000},
          {155, 0xFF000F0F},
          {170, 0xFF006463},
          {281, 0xFF09C4C2},
          {299, 0xFF09C9C7}}},
    };
    return tables;
}

uint8_t channelBetween(uint8_t a, uint8_t b, double t) {
    return static_cast<uint8_t>(RoundHalfEven<int32_t>(a + (static_cast<double>(b) - a) * t));
}

} // namespace

const std::vector<TPaletteStop>& PaletteStops(const std::string& Name) {
    // A lasting empty list, so that an unknown name can also be answered with a reference.
    static const std::vector<TPaletteStop> none;
    const auto& tables = stopTables();
    const auto it = tables.find(Name);
    return it == tables.end() ? none : it->second;
}

void LoadPaletteBitmap(TBitmap& Bitmap, const std::string& Name) {
    const std::vector<TPaletteStop>& stops = PaletteStops(Name);
    if (stops.empty()) {
        throw std::invalid_argument("No palette named \"" + Name + "\"");
    }
    TBitmap column(1, kPaletteEntries);
    size_t s = 0;
    for (int32_t i = 0; i < kPaletteEntries; ++i) {
        // Moves to the stop pair around entry i. The bound s + 2 keeps s + 1 valid, so the last
        // pair also serves the final entry.
        while (s + 2 < stops.size() && stops[s + 1].Entry <= i) {
            ++s;
        }
        const TPaletteStop& a = stops[s];
        const TPaletteStop& b = stops[s + 1];
        // Equal entries would divide by zero. In MapFire, entry 20 lies between 14 and 27: t = 6 /
        // 13, and blue goes from 180 towards 53, giving 121.
        const double t = b.Entry == a.Entry
                             ? 0.0
                             : std::clamp(static_cast<double>(i - a.Entry) / (b.Entry - a.Entry), 0.0, 1.0);
        column.SetPixel(0, i,
                        MakeColor(channelBetween(RedOf(a.Color), RedOf(b.Color), t),
                                  channelBetween(GreenOf(a.Color), GreenOf(b.Color), t),
                                  channelBetween(BlueOf(a.Color), BlueOf(b.Color), t)));
    }
    Bitmap = std::move(column);
}

int32_t SteppedPaletteEntry(int32_t i, int32_t Res, double RangedB, int32_t StepsdB) {
    if (StepsdB == 0) {
        return i;
    }
    // i / a = i x RangedB / (Res x StepsdB), and the step's first entry its step x Res x StepsdB / RangedB.
    const double entriesdB = static_cast<double>(Res) * StepsdB;
    // Truncation makes all entries of a step share its first one. With Res 300, RangedB 30 and
    // StepsdB 6, entry 100 gives step 1 and returns 60, as do entries 60 to 119.
    const int64_t step = Trunc<int64_t>(i * RangedB / entriesdB);
    return Trunc<int32_t>(static_cast<double>(step) * entriesdB / RangedB);
}

int32_t FirstEntryBelow(double OffsetdB, int32_t Res, double RangedB) {
    // Rounds up to a whole entry: with Res 300 and RangedB 30, an offset of 6 gives 60 and 6.05
    // gives 61.
    return Trunc<int32_t>(std::ceil(OffsetdB * Res / RangedB));
}

// k is in entries per dB: with Max 100, k 10 and Res 300, the value 94 gives entry 60. Values
// above Max give 0; NaN and very low values give the last entry.
int32_t PaletteIndexOf(double Value, double Max, double k, int32_t Res) {
    const int32_t last = std::max(Res - 1, 0);
    const double v = (Max - Value) * k;
    if (std::isnan(v)) {
        return last;
    }
    // Far outside the palette either way: limited before rounding, which takes only finite values
    // within the integer range.
    if (v >= last) {
        return last;
    }
    const int32_t i = RoundHalfEven<int32_t>(std::max(v, -1.0));
    return i < 1 ? 0 : std::min(i, last);
}

double ValidRangedB(double Value, double Fallback) {
    if (!std::isfinite(Value)) {
        return Fallback;
    }
    // Rounds to a multiple of 6, with ties to the even multiple: 20 gives 18 and 15 gives 12. The
    // first clamp keeps the rounding within the integer range; the second limits the result to 6
    // to 54.
    const double r = static_cast<double>(RoundHalfEven<int64_t>(std::clamp(Value, -1e6, 1e6) / 6.0)) * 6.0;
    return std::clamp(r, 6.0, 54.0);
}

double ValidMaxdB(double Value, double Min, double Fallback) {
    if (!std::isfinite(Value)) {
        return Fallback;
    }
    // Rounded to a whole dB first, ties to even, so 94.5 gives 94, then limited. Min must not
    // exceed 200, and the fallback is returned without these limits.
    return std::clamp(static_cast<double>(RoundHalfEven<int64_t>(std::clamp(Value, -1e6, 1e6))), Min, 200.0);
}

} // namespace vendrel
