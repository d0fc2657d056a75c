#include <gtest/gtest.h>

#include <cstring>

#include "files/cabinet_file.h"
#include "files/ornament_file.h"
#include "files/rigging_file.h"
#include "files/system_file.h"
#include "library_fixture.h"
#include "platform/core/message_box.h"

namespace vendrel {
namespace {

using testing::FileBytes;
using testing::Numbers;
using testing::SampleLibraryDir;

rCabinetFile readCabinet(const std::string& name) {
    rCabinetFile record;
    EXPECT_TRUE(
        ReadCabinetFileRecord(SampleLibraryDir() / "Cabinets" / (name + ".cabinet"), record, "Vendrel"));
    return record;
}

TEST(LibraryReaders, CabinetFileHoldsWhatTheGeneratorWrote) {
    const auto expected = testing::SampleExpectations();
    ASSERT_FALSE(expected.empty());
    for (const char* name : {"SP12", "LA10", "SB18", "CL8"}) {
        SCOPED_TRACE(name);
        const rCabinetFile r = readCabinet(name);
        EXPECT_EQ(r.Header.SoftType, "Wendrix");
        EXPECT_EQ(r.Header.ModelName, name);
        EXPECT_EQ(r.Header.FileMajorVer, 5);
        EXPECT_EQ(r.Header.BrandName, "Sample Acoustics");
        const rWDXStaticDataFile& s = r.GlobalStaticData;
        EXPECT_EQ(s.NFreqPoints, 31);
        EXPECT_EQ(s.NPolarSlices * s.PolarResolutionDegrees, 180);
        ASSERT_EQ(r.SourcePoint.size(), static_cast<size_t>(s.NSources));
        for (size_t i = 0; i < r.SourcePoint.size(); ++i) {
            const std::string key = std::string(name) + ".source" + std::to_string(i);
            const std::vector<double> pos = Numbers(expected.at(key + ".pos"));
            EXPECT_DOUBLE_EQ(r.SourcePoint[i].SourceCenterX, pos[0]);
            EXPECT_DOUBLE_EQ(r.SourcePoint[i].SourceCenterY, pos[1]);
            EXPECT_DOUBLE_EQ(r.SourcePoint[i].SourceCenterZ, pos[2]);
            EXPECT_EQ(r.SourcePoint[i].PolarID, std::stoi(expected.at(key + ".set")));
        }
        // Every probe the generator recorded, at its slice, azimuth and frequency.
        int probes = 0;
        const std::string prefix = std::string(name) + ".set";
        for (const auto& [key, value] : expected) {
            int set = 0, slice = 0, az = 0, f = 0;
            char kind[8] = {};
            if (key.rfind(prefix, 0) != 0 ||
                std::sscanf(key.c_str() + prefix.size(), "%d.slice%d.az%d.f%d.%7s", &set, &slice, &az, &f,
                            kind) != 5) {
                continue;
            }
            const rPolarData& d = r.Polar.at(set).PolarData.at(slice).at(az);
            EXPECT_EQ(d.DegAzimuth, static_cast<float>(az * s.PolarResolutionDegrees)) << key;
            EXPECT_EQ(d.DegElevation, static_cast<float>(slice * s.PolarResolutionDegrees)) << key;
            const float got = std::strcmp(kind, "mag") == 0 ? d.MagnitudePerFreq.at(f) : d.PhasePerFreq.at(f);
            EXPECT_EQ(got, std::stof(value)) << key;
            ++probes;
        }
        EXPECT_GE(probes, 6);
    }
}

TEST(LibraryReaders, CabinetListsPresetsAndArrayRules) {
    const rCabinetFile sp = readCabinet("SP12");
    ASSERT_EQ(sp.IntDSP.size(), 2u);
    EXPECT_EQ(sp.IntDSP[0].Name, "Standard");
    ASSERT_EQ(sp.IntDSP[0].EQTransferFunction.size(), 2u);
    EXPECT_EQ(sp.IntDSP[0].EQTransferFunction[1].DelaySamples, 12);
    EXPECT_EQ(sp.IntDSP[0].EQTransferFunction[1].MagnitudePerFreq.size(), 31u);
    EXPECT_EQ(sp.IntDSP[1].TypeIndex, 1);
    // Set 0 stores FFTStartFreq 0, read as 20; set 1 has one equaliser entry.
    EXPECT_EQ(sp.Polar[0].PolarProperties->FFTStartFreq(), 20);
    EXPECT_EQ(sp.Polar[1].PolarProperties->FFTStartFreq(), 40);
    EXPECT_EQ(sp.Polar[1].PolarProperties->NPeqs(), 1);
    EXPECT_EQ(sp.Polar[1].PolarProperties->Freq()[0], 8000);
    EXPECT_EQ(sp.Polar[1].PolarProperties->Gain()[0], -30);
    EXPECT_EQ(sp.Polar[1].PolarProperties->Name(), "HF horn");
    EXPECT_TRUE(sp.HasModelImage);
    EXPECT_EQ(sp.ModelImage, FileBytes(SampleLibraryDir() / "Textures" / "Checker.png"));
    EXPECT_EQ(sp.TotalSizeCabAllowedVariant, 0);

    const rCabinetFile la = readCabinet("LA10");
    EXPECT_EQ(la.Header.VariantName, "90");
    EXPECT_EQ(la.CabAllowedAnglesFlown, (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7.5, 10}));
    EXPECT_EQ(la.CabAllowedAnglesOnFirstFlown, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(la.CabAllowedAnglesStack, (std::vector<double>{0, 2, 4, 6}));
    EXPECT_EQ(la.TopRigFrameName, std::vector<std::string>{"LA10-Frame"});
    EXPECT_EQ(la.CabAllowedBotAssemblies, (std::vector<std::string>{"LA10", "SB18"}));
    // The list section's adapter counts replace the fixed block's.
    EXPECT_EQ(la.GlobalStaticData.NTopAdapters, 1);
    EXPECT_EQ(la.GlobalStaticData.NBotAdapters, 0);
    EXPECT_EQ(la.TopAdapters, std::vector<std::string>{"Pin Adapter"});
    EXPECT_EQ(la.CabAllowedBotVariant, (std::vector<std::string>{"90", ""}));
    EXPECT_EQ(la.MinCabsToUseTopAdapters, std::vector<uint8_t>{3});
    EXPECT_EQ(la.AllowedBotIfParentIsLessThan, (std::vector<uint8_t>{8, 4}));
}

TEST(LibraryReaders, RiggingAndOrnamentFiles) {
    const auto expected = testing::SampleExpectations();
    const auto rigPath = SampleLibraryDir() / "Riggings" / "LA10-Frame.rigging";
    rFrameFile frame;
    ASSERT_TRUE(ReadFrameFileRecord(rigPath, frame, "Vendrel"));
    EXPECT_EQ(frame.Header.ModelName, "LA10-Frame");
    EXPECT_EQ(frame.GlobalStaticData.Weight, 28.0);
    EXPECT_EQ(frame.GlobalStaticData.MaxSupportWeight, 1250.0);
    ASSERT_EQ(frame.PickPoints.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const std::vector<double> p = Numbers(expected.at("LA10-Frame.pick" + std::to_string(i)));
        EXPECT_EQ(frame.PickPoints[i][0], p[0]);
        EXPECT_EQ(frame.PickPoints[i][1], p[1]);
    }
    EXPECT_EQ(FileBytes(rigPath).size(), 436 + 264 + frame.Model3D.size() + 4 * 24 + 64);

    rOrnamentFile orna;
    ASSERT_TRUE(
        ReadOrnamentFileRecord(SampleLibraryDir() / "Ornaments" / "Truss Block.ornament", orna, "Vendrel"));
    EXPECT_TRUE(orna.HasTexture);
    EXPECT_EQ(orna.TextureImage, FileBytes(SampleLibraryDir() / "Textures" / "Checker.png"));
    EXPECT_EQ(orna.GlobalStaticData.Weight, 9.5f);
    EXPECT_TRUE(orna.GlobalStaticData.IsSizeable);
    EXPECT_FALSE(orna.Model3D.empty());
}

// The library's sound system: every section the generator wrote, at the place the program reads it.
TEST(LibraryReaders, SoundSystemFileHoldsWhatTheGeneratorWrote) {
    const auto expected = testing::SampleExpectations();
    const auto path = SampleLibraryDir() / "SoundSystems" / "Sample Stage.system";
    rSystemFile header;
    ASSERT_TRUE(CheckSystemRecordFile(path, header, "Vendrel"));
    EXPECT_EQ(header.Header.Name, expected.at("SampleStage.name"));
    rSystemFile r;
    ASSERT_NO_THROW(OpenSystemRecord(path, r));
    EXPECT_EQ(r.Header.Name, "Sample Stage");
    EXPECT_EQ(r.Header.UpdateVersion, 1);
    const rSystemStaticDataFile& s = r.GlobalStaticData;
    const std::vector<double> centre = Numbers(expected.at("SampleStage.center"));
    EXPECT_EQ(s.CenterPoint.X, centre[0]);
    EXPECT_EQ(s.CenterPoint.Y, centre[1]);
    EXPECT_EQ(s.CenterPoint.Z, centre[2]);
    EXPECT_EQ(
        Numbers(expected.at("SampleStage.counts")),
        (std::vector<double>{static_cast<double>(r.Cabinets.size()), static_cast<double>(r.CabArrays.size()),
                             static_cast<double>(r.Ornaments.size())}));
    EXPECT_TRUE(r.Clusters.empty() && r.MappingZones.empty() && r.Beams.empty());

    // Both loose cabinets on the first process, every array cabinet on the second, the frame on none.
    for (size_t i = 0; i < r.Cabinets.size(); ++i) {
        const rPRJCabinet& c = r.Cabinets[i];
        const std::vector<double> at =
            Numbers(expected.at("SampleStage.cabinet" + std::to_string(i) + ".position"));
        EXPECT_EQ(c.ModelName, "SP12");
        EXPECT_EQ((std::vector<double>{c.Position.X, c.Position.Y, c.Position.Z}), at);
        EXPECT_EQ(c.ExtDSPid, 1);
        EXPECT_EQ(c.IntPresetid, 1);
        EXPECT_EQ(c.BrandName, "Sample Acoustics");
    }
    const rPRJCabArray& array = r.CabArrays.at(0);
    ASSERT_EQ(array.ItemList.size(), std::stoul(expected.at("SampleStage.array0.items")));
    EXPECT_EQ(array.ItemList[0].ClassName, "TRiggingFrame");
    EXPECT_EQ(array.ItemList[0].ModelName, "LA10-Frame");
    std::vector<double> splays;
    for (size_t i = 1; i < array.ItemList.size(); ++i) {
        const rPRJArrayItem& item = array.ItemList[i];
        EXPECT_EQ(item.ClassName, "TCabinet");
        EXPECT_EQ(item.ModelName + " " + item.VariantName, "LA10 90");
        EXPECT_EQ(item.ExtDSPid, 2);
        splays.push_back(item.Rotation.Z);
    }
    EXPECT_EQ(splays, Numbers(expected.at("SampleStage.array0.splays")));
    EXPECT_EQ(r.Ornaments.at(0).ModelName, "Truss Block");

    // The picture is a PNG of its stated size; the two processes follow it, at 48 kHz.
    ASSERT_TRUE(s.HasSystemImage);
    EXPECT_EQ(r.SystemImage.size(), std::stoul(expected.at("SampleStage.picture")));
    EXPECT_EQ(r.SystemImage.at(1), 'P');
    ASSERT_EQ(r.DSPProcess.size(), 2u);
    EXPECT_EQ(r.DSPProcess[0].Header.ProjectName + " " + r.DSPProcess[1].Header.ProjectName,
              expected.at("SampleStage.processes"));
    EXPECT_EQ(r.ProcessActive, (std::vector<bool>{true, true}));
    EXPECT_EQ(static_cast<int>(r.DSPProcess[0].Header.SampleRate), 1);
    EXPECT_EQ(r.DSPProcess[0].OutputDelay, std::vector<int32_t>{48});
    ASSERT_EQ(r.DSPProcess[0].OutputPeq.size(), 1u);
    EXPECT_EQ(r.DSPProcess[0].OutputPeq[0].Peqs.size(), 2u);
    EXPECT_EQ(r.DSPProcess[0].OutputPeq[0].Peqs[1].Freq, 4000);
    // Written back, the record is the generator's file byte for byte.
    EXPECT_EQ(WriteSystemFile(r), FileBytes(path));
    EXPECT_EQ(FileBytes(path).size(), std::stoul(expected.at("SampleStage.size")));
}

void putI32(std::vector<uint8_t>& b, size_t at, int32_t v) {
    std::memcpy(b.data() + at, &v, 4); // the test machine is little-endian, as the files are
}

// Offsets into a cabinet file: header 436, then the fixed block.
constexpr size_t kStatic = 436;

TEST(LibraryReaders, DamagedCabinetFilesAreRefused) {
    const std::vector<uint8_t> good = FileBytes(SampleLibraryDir() / "Cabinets" / "SP12.cabinet");
    auto patched = [&](size_t at, int32_t v) {
        std::vector<uint8_t> b = good;
        putI32(b, at, v);
        return b;
    };
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
    std::vector<uint8_t> tooManyPeqs = good;
    // Set 0's equaliser count: after the origin point (114) and two source points (150 each).
    const size_t set0 = kStatic + 1328 + 114 + 2 * 150;
    tooManyPeqs[set0 + 43] = 5;
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"inside the header", cut(300)},
        {"inside the fixed block", cut(kStatic + 1000)},
        {"inside the polar data", cut(good.size() / 2)},
        {"without the last chunk end", cut(good.size() - 2)},
        {"negative source count", patched(kStatic + 144, -1)},
        {"source count beyond the file", patched(kStatic + 144, 1 << 30)},
        {"polar slices beyond the file", patched(kStatic + 156, 1 << 20)},
        {"negative frequency points", patched(kStatic + 184, -5)},
        {"frequency points beyond the file", patched(kStatic + 184, 1 << 28)},
        {"negative model size", patched(kStatic + 256, -1)},
        {"negative extension chunk", patched(good.size() - 4 - 12 - 4, -16)},
        {"more than four equaliser entries", tooManyPeqs},
    };
    for (const auto& [what, bytes] : cases) {
        rCabinetFile record;
        EXPECT_THROW(ReadCabinetFileBytes(bytes, "x.cabinet", record, "Vendrel"), EReadError) << what;
    }
}

TEST(LibraryReaders, VersionQuestionsOnlyUnderTheProducersName) {
    const std::vector<uint8_t> good = FileBytes(SampleLibraryDir() / "Cabinets" / "SB18.cabinet");
    struct Case {
        int32_t major, minor;
        const char* software;
        TModalResult answer;
        bool read;
        const char* box; // start of the text shown, or nullptr
    };
    const Case cases[] = {
        {5, 0, "Wendrix", TModalResult::mrNo, true, nullptr},
        {4, 0, "Wendrix", TModalResult::mrNo, true, nullptr},
        {2, 0, "Wendrix", TModalResult::mrNo, false, "You are trying to open an older File v3.2\r\n"},
        {2, 0, "Wendrix", TModalResult::mrYes, true, "You are trying to open an older File v3.2\r\n"},
        {5, 1, "Wendrix", TModalResult::mrOk, false, "You are trying to open a file created with a higher"},
        {6, 0, "Wendrix", TModalResult::mrOk, false, "You are trying to open a file created with a higher"},
        {6, 0, "Vendrel", TModalResult::mrOk, true, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        putI32(b, 28, c.major);
        putI32(b, 32, c.minor);
        RecordingMessageBox box;
        box.answers = {c.answer};
        rCabinetFile record;
        bool read = false;
        {
            const TScopedMessageBoxService boxService(&box);
            read = ReadCabinetFileBytes(b, "x.cabinet", record, c.software);
        }
        EXPECT_EQ(read, c.read) << c.major << "." << c.minor << " " << c.software;
        ASSERT_EQ(box.shown.size(), c.box ? 1u : 0u) << c.major;
        if (c.box) {
            EXPECT_EQ(box.shown[0].text.rfind(c.box, 0), 0u) << box.shown[0].text;
        }
        EXPECT_EQ(record.GlobalStaticData.IsNormalizedPresetReference, read && c.major < 4);
    }
}

// The header written back as read gives every sample file's bytes; a model renamed through it reads
// back with the names cut to what their fields hold (25 characters, a variant 20) and the rest of the
// file unchanged.
TEST(LibraryReaders, TheHeaderWrittenBackIsTheHeaderRead) {
    for (const char* file : {"Cabinets/SP12.cabinet", "Cabinets/LA10.cabinet", "Cabinets/CL8.cabinet",
                             "Riggings/LA10-Frame.rigging", "Ornaments/Truss Block.ornament"}) {
        const std::vector<uint8_t> bytes = FileBytes(SampleLibraryDir() / file);
        TLibraryReader reader(bytes);
        ByteWriter writer;
        WriteWDXHeader(writer, ReadWDXHeader(reader));
        EXPECT_EQ(writer.Data(), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 436)) << file;
    }

    testing::TempDir dir;
    const rCabinetFile original = readCabinet("LA10");
    struct Case {
        std::string model, variant, modelRead, variantRead;
    };
    const std::string w25(kModelNameLength, 'W'), w20(kVariantNameLength, 'W');
    for (const Case& c : {Case{w25, w20, w25, w20}, Case{w25 + "XY", w20 + "Z", w25, w20},
                          Case{"LA10 \u00C9", "", "LA10 \u00C9", ""}}) {
        testing::WriteRenamedModel(SampleLibraryDir() / "Cabinets" / "LA10.cabinet", dir.path / "r.cabinet",
                                   c.model, c.variant);
        rCabinetFile renamed;
        ASSERT_TRUE(ReadCabinetFileRecord(dir.path / "r.cabinet", renamed, "Vendrel")) << c.model;
        EXPECT_EQ(renamed.Header.ModelName, c.modelRead);
        EXPECT_EQ(renamed.Header.VariantName, c.variantRead);
        EXPECT_EQ(renamed.Header.PresetName, original.Header.PresetName);
        EXPECT_EQ(renamed.Header.ModelUpdateVersion, original.Header.ModelUpdateVersion);
        EXPECT_EQ(renamed.CabAllowedBotAssemblies, original.CabAllowedBotAssemblies);
        EXPECT_EQ(renamed.Model3D, original.Model3D);
    }
}

TEST(LibraryReaders, FrameAndOrnamentFilesRefuseBadSizes) {
    const std::vector<uint8_t> rig = FileBytes(SampleLibraryDir() / "Riggings" / "LA10-Frame.rigging");
    const std::vector<uint8_t> orna = FileBytes(SampleLibraryDir() / "Ornaments" / "Truss Block.ornament");
    testing::TempDir dir;
    auto variant = [&](const std::vector<uint8_t>& base, size_t at, int32_t v) {
        std::vector<uint8_t> b = base;
        putI32(b, at, v);
        return b;
    };
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> frames = {
        {"pick points beyond the file", variant(rig, 436 + 72, 1000)},
        {"negative pick points", variant(rig, 436 + 72, -1)},
        {"model beyond the file", variant(rig, 436 + 192, 1 << 30)},
        {"truncated", std::vector<uint8_t>(rig.begin(), rig.end() - 1)},
    };
    for (const auto& [what, bytes] : frames) {
        testing::WriteBytes(dir.path / "f.rigging", bytes);
        rFrameFile record;
        EXPECT_THROW(ReadFrameFileRecord(dir.path / "f.rigging", record, "Vendrel"), EReadError) << what;
    }
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> ornaments = {
        {"texture beyond the file", variant(orna, 436 + 144, 1 << 30)},
        {"negative model size", variant(orna, 436 + 148, -3)},
        {"truncated", std::vector<uint8_t>(orna.begin(), orna.begin() + 740)},
    };
    for (const auto& [what, bytes] : ornaments) {
        testing::WriteBytes(dir.path / "o.ornament", bytes);
        rOrnamentFile record;
        EXPECT_THROW(ReadOrnamentFileRecord(dir.path / "o.ornament", record, "Vendrel"), EReadError) << what;
    }
    // A texture size is ignored without its flag.
    std::vector<uint8_t> noTexture = variant(orna, 436 + 144, 1 << 30);
    noTexture[436 + 304] = 0;
    const size_t textureSize = FileBytes(SampleLibraryDir() / "Textures" / "Checker.png").size();
    noTexture.erase(noTexture.begin() + 436 + 304 + 1, noTexture.begin() + 436 + 304 + 1 + textureSize);
    testing::WriteBytes(dir.path / "o.ornament", noTexture);
    rOrnamentFile record;
    ASSERT_TRUE(ReadOrnamentFileRecord(dir.path / "o.ornament", record, "Vendrel"));
    EXPECT_FALSE(record.HasTexture);
    EXPECT_TRUE(record.TextureImage.empty());

    // Under the producer's name a frame of another format version asks first.
    RecordingMessageBox box;
    box.answers = {TModalResult::mrNo};
    testing::WriteBytes(dir.path / "v2.rigging", variant(rig, 28, 2));
    rFrameFile frame;
    {
        const TScopedMessageBoxService boxService(&box);
        EXPECT_FALSE(ReadFrameFileRecord(dir.path / "v2.rigging", frame, "Wendrix"));
        EXPECT_TRUE(ReadFrameFileRecord(dir.path / "v2.rigging", frame, "Vendrel"));
    }
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(
        box.shown[0].text,
        "You are trying to open a File v3.2\r\nThis software works with Riggings v3.0\r\nDo you want to try "
        "it anayway?");
}

} // namespace
} // namespace vendrel
