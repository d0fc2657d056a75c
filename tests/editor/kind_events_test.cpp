// What the kinds' own add commands tell the other facets: one ObjectsAdded per command that adds, with
// the kind and the object it made, and none for a command that ends without an object.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../acoustics/column_fixture.h"
#include "acoustics/array_types.h"
#include "acoustics/beam_steering.h"
#include "acoustics/cluster.h"
#include "acoustics/line_array.h"
#include "acoustics/mapping_zone.h"
#include "editor/kinds/beam_steering_kind.h"
#include "editor/kinds/cluster_kind.h"
#include "editor/kinds/line_array_kind.h"
#include "editor/kinds/zone_appearance.h"
#include "editor/kinds/zone_kind.h"
#include "objects_fixture.h"
#include "platform/core/file_dialog.h"

namespace vendrel {
namespace {

using testing::FakeLineArrayView;
using testing::ObjectsFixture;

struct Added {
    const TObjectKind* kind;
    std::vector<TQzControl3D*> objects;
};

struct KindEvents : ::testing::Test {
    ObjectsFixture f;
    TEditor& ed = *f.editor;
    // No picture file is chosen: a picture zone goes again.
    RecordingFileDialog files;
    TScopedFileDialogService fileService{&files};
    // The window's wizard: one cabinet of the first model in a column (a mounting without splay tables),
    // then OK unless cancelled.
    FakeLineArrayView window;
    TViewConnection<ILineArrayView> windowConnection{ed.Kinds.Get<TLineArrayKind>()->View, window};
    bool wizardOK = true;
    std::vector<Added> added;
    TSubscription subscription = ed.Events.ObjectsAdded.Subscribe(
        [this](const TObjectKind& Kind, const std::vector<TQzControl3D*>& Objects) {
            added.push_back({&Kind, Objects});
        });

    KindEvents() {
        window.wizard = [this](TCabArray& Array) {
            Array.SetMountingType(TArrayMounting::qzaVertCluster);
            Array.AddCabinet(f.project->ModelsDetected()->CabModel()[0].get(), true);
            return wizardOK;
        };
    }
    template <typename K> K& kind() { return *ed.Kinds.Get<K>(); }
};

TEST_F(KindEvents, EachAddCommandRaisesObjectsAddedOnceWithItsNewObject) {
    const struct {
        const char* command;
        std::function<TQzControl3D*()> run; // the object the command made, null: none
        const TObjectKind* kind;
    } cases[] = {
        {"Add Surface with Corners",
         [&] {
             kind<TZoneKind>().AddSurfaceButton.Execute();
             return f.project->MappingZones().back().get();
         },
         &kind<TZoneKind>()},
        {"Add Trapezium",
         [&] {
             kind<TZoneKind>().AddTrapeziumButton.Execute();
             return f.project->MappingZones().back().get();
         },
         &kind<TZoneKind>()},
        {"Add Picture Surface, no picture chosen",
         [&]() -> TQzControl3D* {
             kind<TZoneKind>().AddPictureButton.Execute();
             return nullptr;
         },
         nullptr},
        {"Add Cabinet Cluster",
         [&] {
             kind<TClusterKind>().NewClusterAction.Execute();
             ed.Adding.ModelMenuItemClick(0);
             return f.project->Clusters().back().get();
         },
         &kind<TClusterKind>()},
        {"Add Line Array",
         [&] {
             wizardOK = true;
             kind<TLineArrayKind>().AddLineArrayAction.Execute();
             return f.project->CabArrays().back().get();
         },
         &kind<TLineArrayKind>()},
        {"Add Line Array, wizard cancelled",
         [&]() -> TQzControl3D* {
             wizardOK = false;
             kind<TLineArrayKind>().AddLineArrayAction.Execute();
             return nullptr;
         },
         nullptr},
    };
    for (const auto& c : cases) {
        added.clear();
        TQzControl3D* made = c.run();
        if (made == nullptr) {
            EXPECT_TRUE(added.empty()) << c.command;
            continue;
        }
        ASSERT_EQ(added.size(), 1u) << c.command;
        EXPECT_EQ(added[0].kind, c.kind) << c.command;
        EXPECT_EQ(added[0].objects, std::vector<TQzControl3D*>{made}) << c.command;
    }
}

// A new steered column (the model chosen in the picker) is added once, with its kind.
TEST_F(KindEvents, ANewColumnRaisesObjectsAddedOnce) {
    std::vector<std::unique_ptr<TCabModel>> models;
    models.push_back(testing::ColumnModel(f.medium, *f.project, 4, 0.1));
    f.project->ModelsDetected()->ReplaceModels(std::move(models));
    TBeamContainer* column = kind<TBeamSteeringKind>().AddNewBeamSteering(0);
    ASSERT_NE(column, nullptr);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].kind, &kind<TBeamSteeringKind>());
    EXPECT_EQ(added[0].objects, std::vector<TQzControl3D*>{column});
}

// The zones' look tells a change of the memory the zones' textures take, once per command.
TEST_F(KindEvents, AZoneLookCommandRaisesMemoryChangedOnce) {
    TMappingZone* zone = kind<TZoneKind>().AddNewZoneButtonClick(TNewZoneKind::Rectangle);
    ASSERT_NE(zone, nullptr);
    int changes = 0;
    const TSubscription memory = ed.Events.MemoryChanged.Subscribe([&changes] { ++changes; });
    const struct {
        const char* command;
        std::function<void()> run;
    } cases[] = {
        {"texture sides",
         [&] {
             ed.Kinds.Get<TZoneKind>()->ZoneAppearance->SetTextureSideOnSelection(
                 {.Front = true, .Back = false});
         }},
        {"clear texture",
         [&] { ed.Kinds.Get<TZoneKind>()->ZoneAppearance->SetZoneClearTextureOnSelection(); }},
    };
    for (const auto& c : cases) {
        changes = 0;
        c.run();
        EXPECT_EQ(changes, 1) << c.command;
    }
}

} // namespace
} // namespace vendrel
