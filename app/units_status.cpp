/*
 * Builds the status bar's memory text and picks a panel's layout from the free width; both results
 * depend on the arguments alone.
 */
#include "app/units_status.h"

#include "platform/core/edit_helpers.h"

#include <cmath>

namespace vendrel {

std::string MemoryStatusText(double UsedMB, double InstalledMB, double PixelToMeters, char DecimalSeparator) {
    const TFormatSettings format{DecimalSeparator};
    std::string share = "?";
    if (InstalledMB > 0 && std::isfinite(InstalledMB) && std::isfinite(UsedMB)) {
        share = FixedNumberText(UsedMB * 100.0 / InstalledMB, 2, format);
    }
    return "RAM: " + share + "%   |   PxPerMeter: " + PlainNumberText(PixelToMeters, format);
}

// With a Limit of 1400, 1079 gives 1065 unfilled, 1080 fills at 1080, and 1400 gives 1400
// unfilled.
TPanelWidth PanelWidthFor(int FreeWidth, int Limit) {
    if (FreeWidth < 1080) {
        return {false, 1065};
    }
    if (FreeWidth < Limit) {
        return {true, FreeWidth};
    }
    return {false, Limit};
}

} // namespace vendrel
