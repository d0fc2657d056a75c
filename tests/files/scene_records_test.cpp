/*
 * Checks how a processing chain and the pictures of mapping zones pass into stored form. The first
 * two tests set up a process, turn it into a record with DSPProcessToRecord and load that record
 * into another process, then compare settings, computed responses and buffer sizes. The last hands
 * TTextureCopies a list of zones, asks for the names it has planned and only then lets it copy,
 * comparing the bytes found in the folder. Projects are never shared between tests, and the rate
 * test builds a new one for each rate.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "../acoustics/model_fixture.h"
#include "acoustics/dsp_process.h"
#include "dsp/biquad.h"
#include "dsp/dsp_space.h"
#include "dsp/gain_delay.h"
#include "dsp/peqs.h"
#include "files/project_check.h"
#include "files/scene_records.h"
#include "library_fixture.h"

namespace vendrel {
namespace {

namespace fs = std::filesystem;

TEST(SceneRecords, AUserProcessGoesThroughItsRecordWithEveryValueItStores) {
    testing::ModelFixture f;
    TGenericDSPProcess& source = *f.project->AddDSPProcess();
    source.SetName("Front fill");
    source.Gain()->SetdB(-7.5);
    source.Gain()->Polarity = TGainPolarity::qzgmtInverted;
    source.Delay()->SetSamples(480);
    source.PEQS()->SetNPeqs(3);
    const double gains[3] = {17.0, -12.5, 3.0}; // above the default section limit of 15 dB
    for (int i = 0; i < 3; ++i) {
        TSOS& s = *source.PEQS()->Peqs[static_cast<size_t>(i)];
        // Raised before SetGain, so that 17.0 and -12.5 both lie within the section's limit of 18
        // at the moment they are set.
        s.MaxGain = 18;
        // Only the middle section is off, so a load that gave all sections the same state would
        // fail the comparison below.
        s.Active = i != 1;
        s.SetFrequency(100 * (i + 1));
        s.SetGain(gains[i]);
        s.SetQ(1.5);
    }
    source.DSPSpace()->SetSampleRate(TSampleRate::sr96k);

    const TDspCabinet blob = DSPProcessToRecord(source, "Vendrel");
    EXPECT_EQ(blob.Header.ModelName, "Vendrel");
    EXPECT_EQ(blob.Header.NOutputs, 1);
    // Pins the number behind sr96k, so a reordering of the enumerators shows up here.
    EXPECT_EQ(static_cast<int>(blob.Header.SampleRate), 2);
    ASSERT_EQ(blob.OutputPeq.size(), 1u);
    EXPECT_EQ(blob.OutputPeq[0].Peqs.size(), 3u);
    EXPECT_TRUE(CheckProcessRecord(blob).empty());

    // Puts the source's space back to 48 kHz: the 96 kHz that the loaded process reports must then
    // come from the record and not from a space the two share.
    source.DSPSpace()->SetSampleRate(TSampleRate::sr48k);
    TGenericDSPProcess& loaded = *f.project->AddDSPProcess();
    // Switched off first, so that an active process afterwards shows that the load turned it on.
    loaded.SetActive(false);
    LoadDSPProcessFromRecord(blob, loaded, true);
    EXPECT_TRUE(loaded.Active());
    EXPECT_EQ(loaded.Name(), "Front fill");
    EXPECT_EQ(loaded.DSPSpace()->SampleRate(), TSampleRate::sr96k);
    EXPECT_DOUBLE_EQ(loaded.Gain()->dB(), -7.5);
    EXPECT_EQ(loaded.Gain()->Polarity, TGainPolarity::qzgmtInverted);
    EXPECT_EQ(loaded.Delay()->Samples(), 480);
    ASSERT_EQ(loaded.PEQS()->NPeqs(), 3);
    for (int i = 0; i < 3; ++i) {
        const TSOS& s = *loaded.PEQS()->Peqs[static_cast<size_t>(i)];
        EXPECT_EQ(s.Active, i != 1);
        EXPECT_EQ(s.Frequency(), 100 * (i + 1));
        EXPECT_DOUBLE_EQ(s.Gain(), gains[i]) << "section " << i;
    }
    // The responses are computed: the process is no longer the flat default.
    EXPECT_NE(loaded.AllProcessResponseMg(), std::vector<double>(loaded.AllProcessResponseMg().size(), 1.0));
    // Recording the loaded process again compares everything the record holds, including values
    // that have no check of their own above.
    EXPECT_EQ(DSPProcessToRecord(loaded, "Vendrel"), blob);
}

// Every rate a stored process may carry. The processes share the measurement-point grid, whose
// number of points depends on the rate (44.1 kHz ends the bands lower): a process stored at any rate
// loads whole, and every buffer sized from the grid follows it, an earlier process's too.
TEST(SceneRecords, AStoredProcessLoadsAtEveryRateAndTheSharedGridsHoldersFollow) {
    for (const TSampleRate rate :
         {TSampleRate::sr44k1, TSampleRate::sr48k, TSampleRate::sr96k, TSampleRate::sr192k}) {
        SCOPED_TRACE(SampleRateHz(rate));
        testing::ModelFixture f;
        TGenericDSPProcess& earlier = *f.project->AddDSPProcess();
        earlier.Gain()->SetdB(-3.0);
        // Sizes the buffers for the grid as it is now, before the load below can change the number
        // of points.
        earlier.CalculateProcess();

        TGenericDSPProcess source(f.project->DSPSpace48k(), nullptr);
        source.SetName("Delay line");
        source.Gain()->SetdB(-6.0);
        source.PEQS()->SetNPeqs(2);
        TDspCabinet blob = DSPProcessToRecord(source, "Vendrel");
        // The rate is written straight into the header and SetSampleRate is not called in this
        // test, so the project's grid can reach the rate under test only through the load.
        blob.Header.SampleRate = rate;

        TGenericDSPProcess& loaded = *f.project->AddDSPProcess();
        ASSERT_NO_THROW(LoadDSPProcessFromRecord(blob, loaded, true));
        const TDSPSpace& grid = *f.project->DSPSpaceForMicGraphs();
        EXPECT_EQ(grid.SampleRate(), rate);
        const auto n = static_cast<size_t>(grid.NRealFreqPoints());
        EXPECT_EQ(static_cast<size_t>(f.project->NFreqPointsMicGraph()), n);
        EXPECT_EQ(f.project->WeighteningTable().size(), n);
        EXPECT_EQ(f.project->MicMagReadIndex().size(), n);
        for (const TGenericDSPProcess* p : {&earlier, &loaded}) {
            EXPECT_EQ(p->AllProcessResponseMg().size(), n);
            EXPECT_EQ(p->AllProcessResponsePh().size(), n);
            EXPECT_EQ(p->PEQSResponseMg().size(), n);
            EXPECT_EQ(p->FIRResponseMg().size(), n);
        }
        // The gains are still applied on the new grid.
        EXPECT_NEAR(earlier.AllProcessResponseMg().front(), TDSPSpace::dBToLin(-3.0), 1e-9);
        // The two sections keep their defaults, so the response must equal the gain alone, up to
        // the last point of the new grid.
        EXPECT_NEAR(loaded.AllProcessResponseMg().back(), TDSPSpace::dBToLin(-6.0), 1e-9);
        EXPECT_EQ(loaded.Name(), "Delay line");
        EXPECT_EQ(loaded.PEQS()->NPeqs(), 2);
    }
}

TEST(SceneRecords, ZonePicturesTakeNamesNoOtherPictureOfTheDocumentHas) {
    testing::ModelFixture f;
    testing::TempDir dir;
    const fs::path folder = dir.path / "Hall";
    // The returned addresses are used after further zones have been added, so zones must not move
    // when addZone is called again.
    const auto zone = [&](const fs::path& picture) {
        TMappingZone& z = f.addZone(4, 4);
        z.SetImageTextureType(TTextureType::qzaLoadedImage);
        z.SetImageTexturePath(picture.string());
        return &z;
    };
    // One picture from elsewhere comes before the picture of that name already in the folder: the one
    // in the folder keeps its name and is never overwritten before it is read.
    const TMappingZone* outside = zone(dir.path / "a" / "floor.png");
    const TMappingZone* inside = zone(folder / "floor.png");
    const TMappingZone* other = zone(dir.path / "b" / "floor.png");
    const TMappingZone* sameAsOutside = zone(dir.path / "a" / "floor.png");
    const TMappingZone* none = zone("");
    TMappingZone& colour = f.addZone(4, 4);
    colour.SetImageTextureType(TTextureType::qzaColor);
    colour.SetImageTexturePath((dir.path / "a" / "floor.png").string());

    for (const auto& [file, text] :
         {std::pair{dir.path / "a" / "floor.png", "A"}, std::pair{folder / "floor.png", "IN"},
          std::pair{dir.path / "b" / "floor.png", "B"}}) {
        fs::create_directories(file.parent_path());
        // The length from strlen leaves out the closing zero, so "IN" becomes two bytes. Each file
        // has its own content, which later tells which source landed under which name.
        testing::WriteBytes(file, std::vector<uint8_t>(text, text + std::strlen(text)));
    }
    // The outside picture is first in the list but finds floor.png held by the one in the folder,
    // so it becomes "floor (2).png" and the next becomes "floor (3).png". A zone with the same
    // path as an earlier one shares its name.
    const TTextureCopies copies(folder, {outside, inside, other, sameAsOutside, none, &colour});
    EXPECT_EQ(copies.NameOf(*inside), "floor.png");
    EXPECT_EQ(copies.NameOf(*outside), "floor (2).png");
    EXPECT_EQ(copies.NameOf(*other), "floor (3).png");
    EXPECT_EQ(copies.NameOf(*sameAsOutside), "floor (2).png");
    EXPECT_EQ(copies.NameOf(*none), "");
    copies.Copy();
    EXPECT_EQ(testing::FileBytes(folder / "floor.png"), std::vector<uint8_t>({'I', 'N'}));
    EXPECT_EQ(testing::FileBytes(folder / "floor (2).png"), std::vector<uint8_t>({'A'}));
    EXPECT_EQ(testing::FileBytes(folder / "floor (3).png"), std::vector<uint8_t>({'B'}));
    // Six zones end in three files: a repeated path shares one copy and an empty path adds none.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 3);
    EXPECT_EQ(TextureFolderOf("/x/Show.V3DPrj"), fs::path("/x/Show"));
}

} // namespace
} // namespace vendrel
