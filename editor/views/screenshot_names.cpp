/*
 * Builds a screenshot's proposed name, file path and caption as plain text, with the same view
 * word in the name and the caption.
 */
#include "editor/views/screenshot_names.h"

#include "acoustics/project.h"
#include "platform/core/ascii_case.h"

#include <algorithm>

namespace vendrel {

std::string ScreenshotViewWord(TViewType View) {
    switch (View) {
    case TViewType::qzaSideView:
        return "Side";
    case TViewType::qzaTopView:
        return "Top";
    case TViewType::qzaThreeDView:
        return "3D";
    case TViewType::qzaFrontView:
        return "Front";
    }
    return "";
}

std::string ScreenshotProposedName(const std::string& InstallName, const std::string& CenterFrequency,
                                   const std::string& Band, TViewType View) {
    std::string name = InstallName + " @ " + CenterFrequency + " " + Band + " " + ScreenshotViewWord(View);
    // A slash, as in "1/3 Octave", would otherwise split the name into a directory and a file.
    std::replace(name.begin(), name.end(), '/', '-');
    return name;
}

std::filesystem::path ScreenshotFileName(const std::filesystem::path& Chosen) {
    const std::string ext = Chosen.extension().string();
    if (SameIgnoringAsciiCase(ext, ".jpeg") || SameIgnoringAsciiCase(ext, ".jpg")) {
        return Chosen;
    }
    std::filesystem::path named = Chosen;
    // Appending keeps the text after an inner dot, which replace_extension would cut: "Hall 2.0"
    // becomes "Hall 2.0.jpeg".
    named += ".jpeg";
    return named;
}

std::string ScreenshotCaption(TViewType View, const std::string& Band, const std::string& CenterFrequency) {
    std::string view = "View: " + ScreenshotViewWord(View);
    // The longest text, "View: Front", has 11 characters, so this only pads and never cuts.
    view.resize(12, ' ');
    return view + "  |  " + "Bandwidth: " + Band + "  |  " + "Center Frequency: " + CenterFrequency;
}

} // namespace vendrel
