/*
 * Tests how TAcousticProject keeps its books when objects are added and removed: numbering, log
 * breadcrumbs, the map buffers that cabinets hold for zones, process assignments, layer membership
 * and attached panels. The fixture builds a fresh project for each test with continuous rendering
 * off, so the tests deal with bookkeeping and not with computed maps. The project owns what it
 * adds and hands out raw pointers, so a test follows the survivors after a removal and looks at
 * the lists, layers or panels that used to refer to the removed object.
 */
#include "acoustics/beam_steering.h"
#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/dsp_process.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/mic_point.h"
#include "acoustics/overlay.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "acoustics/zone_data.h"
#include "platform/core/debug_log.h"
#include "platform/core/dispatcher.h"
#include "platform/core/geometry3d.h"
#include "platform/core/view_link.h"
#include "scene/scene_object.h"

#include <gtest/gtest.h>

#include "column_fixture.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace vendrel;

namespace {

// Member order matters: the project takes pointers to the medium and the dispatcher, and the model
// takes one to the project. Members are destroyed in reverse order, so the model goes first and
// the medium last.
struct RegistryFixture : ::testing::Test {
    TPhysicalSpace medium;
    ManualDispatcher ui;
    std::unique_ptr<TAcousticProject> project;
    std::unique_ptr<TCabModel> model;

    void SetUp() override {
        project = std::make_unique<TAcousticProject>(&medium, &ui);
        project->SetContinuousRender(false);
        medium.StorePixelToMeters(0.5);
        model = std::make_unique<TCabModel>(&medium, project.get());
        model->SetPolarResolutionDegrees(10);
        model->SetNPolarSets(1);
        model->SetNSourcePoints(1);
    }
    // Runs before the fixture's members are destroyed, so each remaining cabinet frees its map
    // thread while the project, dispatcher and medium still exist.
    void TearDown() override {
        project->ForEachCabinet([](TCabinet& c) { c.FreeMapThread(); });
    }

    // The returned pointer is borrowed from the project and must not be dereferenced once that
    // cabinet has been removed.
    TCabinet* cabinet() {
        return project->AddCabinet(model.get(), TPoint3D(0, 2, 0), TPoint3D(0, 0, 0), false,
                                   TCabPlacement::qzaVertical, 0, true);
    }
    TMappingZone* zone(const std::string& name, TSurfaceType type = TSurfaceType::qzaRectangle) {
        return project->AddMappingZone(name, TPoint3D(0, 0, 0), TPoint3D(0, 0, 0), 10, 8, 0.1, false, type,
                                       true);
    }
};

} // namespace

TEST_F(RegistryFixture, AddedObjectsAreNumberedByKind) {
    // The unique ID counts across kinds while NumberID restarts for each kind: two cabinets and
    // one process advance it by 3, yet the process is still number 1.
    const int32_t unique = project->UniqueID();
    TCabinet* a = cabinet();
    TCabinet* b = cabinet();
    EXPECT_EQ(a->NumberID(), 1);
    EXPECT_EQ(b->NumberID(), 2);
    EXPECT_TRUE(b->Active());
    TGenericDSPProcess* p = project->AddDSPProcess();
    EXPECT_EQ(p->NumberID(), 1);
    EXPECT_EQ(p->Name(), "No Name 1");
    EXPECT_TRUE(p->Active());
    EXPECT_EQ(project->UniqueID(), unique + 3);
    EXPECT_EQ(project->LastLogString(), "---------------------AcousticProject.AddDSPPRocess");
}

// Each step leaves its breadcrumb in the diagnostic log once.
TEST_F(RegistryFixture, BreadcrumbsReachTheLogOnce) {
    std::vector<std::string> lines;
    {
        // The sink lives only in this block, so logging into the vector has ended before the lines
        // are counted. The vector is declared outside because the sink's lambda holds a reference
        // to it.
        const TScopedDebugLogSink sink([&lines](const std::string& line) { lines.push_back(line); });
        TCabinet* cab = cabinet();
        project->RemoveCabinet(cab);
        model->AddUserPreset();
    }
    for (const char* crumb :
         {"AcousticProject.AddCabinet", "AcousticProject.RemoveCabinet", "CabModel.AddUseProcess"}) {
        const auto count = std::count_if(lines.begin(), lines.end(), [crumb](const std::string& line) {
            return line.find(crumb) != std::string::npos;
        });
        EXPECT_EQ(count, 1) << crumb;
    }
}

TEST_F(RegistryFixture, RemovingAZoneRenumbersTheRestAndDropsItsCabinetBuffers) {
    TCabinet* cab = cabinet();
    zone("A");
    TMappingZone* b = zone("B");
    TMappingZone* c = zone("C");
    ASSERT_EQ(cab->MapData().size(), 3u);
    // The zones have indices A 0, B 1 and C 2. Taking out B moves C to 1, and the cabinet's buffer
    // list must close the same gap because a buffer is found by its zone's index.
    project->RemoveMappingZone(b);
    ASSERT_EQ(project->NMappingZones(), 2);
    EXPECT_EQ(c->ZoneIndexID(), 1);
    EXPECT_EQ(cab->MapData().size(), 2u);
    EXPECT_EQ(cab->MapData()[1]->ZoneID(), 1);
    EXPECT_EQ(project->LastLogString(), "---------------------AcousticProject.RemoveZone");

    // A picture surface has a buffer in every cabinet like any zone: it goes with the picture, so that
    // every zone after it keeps finding its own buffer at its own place.
    TMappingZone* picture = zone("Picture", TSurfaceType::qzaPicture);
    // D is 3 by 2 m against the picture's 10 by 8 m, so the pixel sizes checked below tell D's own
    // buffer from one left behind by the picture. D starts at index 3, after A, C and the picture,
    // and ends at 2.
    TMappingZone* d = project->AddMappingZone("D", TPoint3D(0, 0, 0), TPoint3D(0, 0, 0), 3, 2, 0.1, false,
                                              TSurfaceType::qzaRectangle, true);
    ASSERT_EQ(cab->MapData().size(), 4u);
    project->RemoveMappingZone(picture);
    ASSERT_EQ(cab->MapData().size(), 3u);
    EXPECT_EQ(d->ZoneIndexID(), 2);
    EXPECT_EQ(cab->MapData()[2]->ZoneID(), 2);
    EXPECT_EQ(cab->MapData()[2]->WidthPixels(), d->WidthPixels());
    EXPECT_EQ(cab->MapData()[2]->DepthPixels(), d->DepthPixels());
}

// A new zone's width and depth are set one after the other while it is built, and its memory checked:
// every cabinet's buffer for it is sized once the zone stands whole, to that whole size, cleared and
// waiting for its map.
TEST_F(RegistryFixture, ANewZoneSizesEveryCabinetsBufferToItsWholeSize) {
    TCabinet* a = cabinet();
    TCabinet* b = cabinet();
    // At 0.01 m per pixel the 70 m by 0.5 m zone becomes 7000 by 50 pixels.
    medium.StorePixelToMeters(0.01);
    // Starts with no kept blocks and a limit of 1 GiB, so a map block released while the zone is
    // being built would show up in the kept bytes. Zero afterwards means no buffer was first sized
    // to a half-set zone and then replaced.
    ReleaseKeptMapBlocks();
    SetKeptMapBlocksLimit(size_t{1} << 30);
    TMappingZone* wide = project->AddMappingZone("Wide", TPoint3D(0, 0, 0), TPoint3D(0, 0, 0), 70, 0.5, 0.1,
                                                 false, TSurfaceType::qzaRectangle, true);
    EXPECT_EQ(KeptMapBlocksBytes(), 0u);
    ASSERT_EQ(wide->WidthPixels(), 7000);
    ASSERT_EQ(wide->DepthPixels(), 50);
    for (TCabinet* cab : {a, b}) {
        const TZoneData& data = *cab->MapData().at(0);
        EXPECT_EQ(data.MapRealFreq().Width(), 7000);
        EXPECT_EQ(data.MapRealFreq().Depth(), 50);
        EXPECT_EQ(data.MapImagFreq().size(), data.MapRealFreq().size());
        EXPECT_EQ(data.MapRealFreq().NFreqs(), project->NFreqsAverage());
        EXPECT_FALSE(data.ZoneCalculated());
        // Reads the very last cell, at the highest frequency, column and row, so both the full
        // extent and the clearing are covered.
        EXPECT_EQ(data.MapRealFreq().At(project->NFreqsAverage() - 1, 6999, 49), 0.0f);
    }
    // The kept blocks and their limit are not part of the fixture, so they are emptied and set to
    // 0 here rather than carried into later tests.
    ReleaseKeptMapBlocks();
    SetKeptMapBlocksLimit(0);
}

TEST_F(RegistryFixture, RemovingAProcessHandsItsCabinetsTheBypass) {
    TCabinet* a = cabinet();
    TCabinet* b = cabinet();
    TGenericDSPProcess* p = project->AddDSPProcess();
    a->SetExternalDSPProcess(p);
    b->SetExternalDSPProcess(p);
    ASSERT_EQ(p->AppliedOn().size(), 2u);
    project->RemoveDSPProcess({}, 0); // nothing at all
    EXPECT_EQ(project->NDSPProcess(), 1);
    project->RemoveDSPProcess({p}, 1);
    EXPECT_EQ(project->NDSPProcess(), 0);
    // The cabinets end on the project's bypass process and not on null or on the removed process,
    // whose pointer is no longer valid.
    EXPECT_EQ(a->ExternalDSPProcess(), project->BypassProcess());
    EXPECT_EQ(b->ExternalDSPProcess(), project->BypassProcess());
}

TEST_F(RegistryFixture, RemovingACabinetDetachesItFromItsProcessAndKeepsEventsAsTheyWere) {
    TCabinet* a = cabinet();
    TCabinet* b = cabinet();
    TGenericDSPProcess* p = project->AddDSPProcess();
    a->SetExternalDSPProcess(p);
    // Events are switched off first so that a removal which simply turned them on when it finished
    // would be caught.
    project->SetEventsEnabled(false);
    project->RemoveCabinet(a);
    EXPECT_FALSE(project->EventsEnabled());
    EXPECT_TRUE(p->AppliedOn().empty());
    ASSERT_EQ(project->NCabinets(), 1);
    EXPECT_EQ(project->Cabinets()[0].get(), b);
    project->RemoveCabinet(nullptr); // ends after the breadcrumb
    EXPECT_EQ(project->LastLogString(), "---------------------AcousticProject.RemoveCabinet");
}

// Every kind a layer may hold, removed in every way, leaves it: a point, an overlay, a beam taken out of
// its column and the beams of a column removed whole too.
TEST_F(RegistryFixture, RemovedObjectsLeaveTheirLayerSoItNeverReachesThemAgain) {
    TQzLayer layer;
    TCabinet* a = cabinet();
    TCabinet* b = cabinet();
    TCabinet* c = cabinet();
    TMappingZone* z = zone("A");
    TMicPoint* mic = project->AddMeasurePoint(TPoint3D(1, 0, 1), 0xFF00FF00, false, 0.0f);
    TOverlay* overlay = project->AddOverlay(0xFF0000FF, false);
    const std::unique_ptr<TCabModel> columnModel =
        vendrel::testing::ColumnModel(medium, *project, 8, 0.1, 31);
    std::vector<TBeamContainer*> columns;
    for (int i = 0; i < 2; ++i) {
        // The project takes ownership of the column, so its raw pointer is read back from the end
        // of the list.
        project->AddBeamSteering(std::make_unique<TBeamContainer>(&medium, project.get(), columnModel.get(),
                                                                  TCabPlacement::qzaVertical));
        columns.push_back(project->Beams().back().get());
        columns.back()->AddSingleBeam();
        columns.back()->AddSingleBeam();
    }
    ASSERT_EQ(columns[0]->NSingleBeams(), 2);
    // One beam is removed singly from a column that stays, the other disappears with its whole
    // column.
    TSingleBeam* beam = columns[0]->SingleBeams()[1].get();
    TSingleBeam* beamOfColumn = columns[1]->SingleBeams()[0].get();
    // Membership has two sides, the object's pointer to its layer and the layer's list of objects,
    // and both are set by hand here.
    for (TQzControl3D* o : std::vector<TQzControl3D*>{a, b, c, z, mic, overlay, beam, beamOfColumn}) {
        o->SetMyLayer(&layer);
        layer.ObjListInLayer.push_back(o);
    }
    project->RemoveCabinet(a);
    project->RemoveCabinets({b}, 1);
    project->RemoveMappingZone(z);
    project->RemoveMic(mic);
    project->RemoveOverlay(overlay);
    project->RemoveSingleBeam(beam);
    project->RemoveBeamSteering(columns[1]);
    // Eight objects went in and seven were removed, one of them through its column, which leaves
    // only c.
    ASSERT_EQ(layer.ObjListInLayer.size(), 1u);
    EXPECT_EQ(layer.ObjListInLayer[0], c);
    // The layer's next change reaches only the member that is still there.
    layer.SetIsLocked(true);
    EXPECT_TRUE(c->IsLocked());
    project->RemoveBeamSteering(columns[0]); // before its model goes
}

TEST_F(RegistryFixture, RemovedObjectsLeaveNoPanelShowingThem) {
    struct Panel : IModelView {};
    Panel cabinetPanel, zonePanel, processPanel;
    TCabinet* a = cabinet();
    TMappingZone* z = zone("A");
    TGenericDSPProcess* p = project->AddDSPProcess();
    a->GraphicalInterface.Attach(&cabinetPanel);
    z->GraphicalInterface.Attach(&zonePanel);
    p->GraphicalInterface().Attach(&processPanel);
    project->RemoveCabinet(a);
    project->RemoveMappingZone(z);
    project->RemoveDSPProcess({p}, 1);
    // A panel still linked here would point into an object the project has already destroyed.
    EXPECT_EQ(cabinetPanel.ShownLink(), nullptr);
    EXPECT_EQ(zonePanel.ShownLink(), nullptr);
    EXPECT_EQ(processPanel.ShownLink(), nullptr);
}
