// A cabinet's own rules and what the choices of its row mean, as the cabinet rows of every panel
// commit them: without a window, on the model.

#include "editor/kinds/cabinet_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../acoustics/model_fixture.h"
#include "acoustics/dsp_process.h"
#include "acoustics/user_preset.h"

namespace vendrel {
namespace {

// The external-process choice lists the bypass, then the project's processes; the preset choice the
// model's presets. A choice past either list (or before it) keeps what the cabinet has, and the
// index shown is the one of what the cabinet has.
TEST(CabinetRules, TheRowsChoicesAreTheProjectsProcessesAndTheModelsPresets) {
    testing::ModelFixture f;
    f.project->SetContinuousRender(false);
    TGenericDSPProcess* first = f.project->AddDSPProcess();
    TGenericDSPProcess* second = f.project->AddDSPProcess();
    TCabinet& cabinet = f.addCabinet();
    const TGenericDSPProcess* bypass = f.project->BypassProcess();
    struct ProcessCase {
        int chosen;
        const TGenericDSPProcess* kept;
        int shown;
    };
    const std::vector<ProcessCase> processes = {
        {2, second, 2}, {3, second, 2}, {-1, second, 2}, {1, first, 1}, {0, bypass, 0},
    };
    for (const ProcessCase& k : processes) {
        ChooseExternalProcess(cabinet, k.chosen);
        EXPECT_EQ(cabinet.ExternalDSPProcess(), k.kept) << k.chosen;
        EXPECT_EQ(ExternalProcessIndex(cabinet), k.shown) << k.chosen;
    }

    EXPECT_EQ(InternalPresetIndex(cabinet), -1);
    EXPECT_EQ(ChooseInternalPreset(cabinet, 0), nullptr); // a model without presets
    TCabModel& model = *f.blankModel;
    model.AddUserPreset();
    const TUserPreset* two = model.AddUserPreset();
    EXPECT_EQ(ChooseInternalPreset(cabinet, 1), two);
    EXPECT_EQ(cabinet.InternalDSPPreset(), two);
    EXPECT_EQ(InternalPresetIndex(cabinet), 1);
    EXPECT_EQ(ChooseInternalPreset(cabinet, 2), nullptr);
    EXPECT_EQ(ChooseInternalPreset(cabinet, -1), nullptr);
    EXPECT_EQ(cabinet.InternalDSPPreset(), two);

    // A cabinet whose model has no presets keeps none.
    TCabModel plain(&f.medium, f.project.get());
    cabinet.SetModel(&plain);
    ASSERT_EQ(cabinet.InternalDSPPreset(), two);
    ApplyCabinetPresetRule(cabinet);
    EXPECT_EQ(cabinet.InternalDSPPreset(), nullptr);
    cabinet.SetModel(f.blankModel.get());
}

} // namespace
} // namespace vendrel
