/*
 * Carries out the developer tab's actions on the project and writes its reports into the memo.
 * Each report is built as a list of lines and replaces the memo's whole text. Numbers are
 * formatted with the settings the editor state holds at that moment, so they follow the current
 * decimal separator.
 */
#include "editor/preferences/developer_tools.h"

#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "editor/base/editor_state.h"
#include "editor/objects/removal.h"
#include "editor/preferences/preferences.h"
#include "editor/views/views_cameras.h"
#include "platform/core/camera.h"
#include "platform/core/edit_helpers.h"
#include "platform/core/system_helpers.h"
#include "platform/core/worker_thread.h"

namespace vendrel {

namespace {

const char* trueFalse(bool Value) {
    return Value ? "True" : "False";
}

} // namespace

TDeveloperTools::TDeveloperTools(const TDeveloperToolsDeps& Deps) : ed_(Deps) {}

std::string TDeveloperTools::number(double Value) const {
    return PlainNumberText(Value, ed_.State.FormatSettings);
}

// The break goes before each line but the first, so no empty line trails the text. An empty list
// clears the memo, and an empty string gives a blank line.
void TDeveloperTools::showLines(const std::vector<std::string>& Lines) {
    std::string text;
    for (size_t i = 0; i < Lines.size(); ++i) {
        text += (i > 0 ? "\n" : "") + Lines[i];
    }
    Memo.SetText(text);
}

void TDeveloperTools::RemoveButtonClick() {
    ed_.Removal.RemoveSelectedObjects();
}

// The kept map memory is given back before the working set is trimmed, so the trim already finds
// it released.
void TDeveloperTools::TrimMemoryButtonClick() {
    ed_.Project.GiveBackKeptMapMemory();
    TrimWorkingSet(ed_.Project.Dispatcher());
}

// The maps are marked before the thread starts, so that it finds them all in need of calculation.
void TDeveloperTools::ExecuteAllMapsThreadButtonClick() {
    ed_.Project.SetAllMapsState(TCalcState::qzaNeedsCalculate);
    ed_.Project.ExecuteAllMapsThread();
}

std::vector<std::string> TDeveloperTools::MappingFlagsLines() const {
    TAcousticProject& p = ed_.Project;
    return {std::string("ContinuousRender: ") + trueFalse(p.ContinuousRender()),
            std::string("EventsEnabled: ") + trueFalse(p.EventsEnabled()),
            std::string("DontSumAllMaps: ") + trueFalse(p.DontSumAllMaps()),
            std::string("ForceCalculation: ") + trueFalse(p.ForceCalculation()),
            std::string("FAllMapsThread.Active: ") + trueFalse(p.AllMapsThread().Active())};
}

void TDeveloperTools::GetMappingFlagsButtonClick() {
    showLines(MappingFlagsLines());
}

// The pixel size and the total available are read here and now, the rest comes from F. F should
// therefore be fresh, or the lines describe different moments.
std::vector<std::string> TDeveloperTools::MemoryLines(const TMemoryFigures& F) const {
    return {"Calculo de maps: " + number(F.MapsMB) + " MB",
            "",
            "GetMemoryUsage : " + number(F.ProcessMB) + " MB",
            "PixelToMeters : " + number(ed_.PhysicalSpace.PixelToMeters()),
            "",
            "Memory install: " + number(F.InstalledMB),
            "Total Available: " + number(ed_.Project.MemAvailable()),
            "Available to Use: " + number(F.MaxMemoryToUseMB)};
}

void TDeveloperTools::CalcMemUsedButtonClick(const TMemoryFigures& Figures) {
    showLines(MemoryLines(Figures));
}

void TDeveloperTools::ReadButtonClick() {
    // Without an active camera the angle and the rotation read 0. The zoom lines do not need one:
    // a zoom of 50 with a coefficient of 2 gives a Z of -25.
    const TCamera* camera = ed_.Views.ActiveCamera();
    const double angle = camera != nullptr ? camera->AngleOfView() : 0.0;
    const double rotationX = camera != nullptr ? camera->RotationAngle().X : 0.0;
    showLines({"Angle Of View : " + number(angle),
               "Camera Z : " + number(-ed_.Views.ZoomOut() / ed_.Views.PerspectiveCoeff()),
               "ZoomOut : " + number(ed_.Views.ZoomOut()), "RotationAngle X : " + number(rotationX)});
}

void TDeveloperTools::SelectLanguage(const std::string& Code) {
    LanguageCombo.SetItemIndex(LanguageCombo.IndexOf(Code));
}

} // namespace vendrel
