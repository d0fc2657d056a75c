// Whole record files: stated sizes, files of an independent writer, every truncation, saving.

#include "record_samples.h"

#include "platform/core/byte_stream.h"
#include "platform/core/message_box.h"
#include "platform/core/numeric.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <unistd.h>

namespace vendrel {
namespace {

namespace fs = std::filesystem;
using namespace samples;

// Pins down whole record files and the records inside them: stored sizes, agreement with fixture
// bytes, refusal of truncated input, and saving to disk. The size table measures writer output
// against fixed numbers. FixtureCases supplies one table of fixtures to two tests, one comparing
// contents and written bytes, the other cutting the files short. The disk tests share a fixture
// class that gives them a fresh directory and records message boxes, and a file system that runs
// out of space shows that a failed save keeps the old file.
template <class Record, class WriteFn> size_t StoredBytes(const Record& r, WriteFn write) {
    ByteWriter w;
    write(w, r);
    return w.Position();
}

// A changed number here means the stored layout changed, and files already written would no longer
// match it. Several rows confirm one another: the overlay file is 173 bytes empty and 173 + 2 *
// 16135 = 32443 with two overlays, and the line array is 175 + 12 * 244 = 3103 with twelve items.
TEST(RecordSizes, EveryStatedSizeInOneTable) {
    rProjectFile emptyProject;
    emptyProject.Header = Header(kProjectFileMajorVer);
    rOverlayFile noOverlays;
    noOverlays.Header = Header(kOverlayFileMajorVer);

    TDspCabinet tenBands;
    // The output lists below need one entry each to agree with this count, or the writer would
    // throw instead of giving a size.
    tenBands.Header.NOutputs = 1;
    tenBands.HasOutputGain = tenBands.HasOutputDelay = tenBands.HasOutputPeq = true;
    tenBands.OutputGain = {{}};
    tenBands.OutputDelay = {0};
    tenBands.OutputPeq = {{false, std::vector<rPeq>(10)}};

    rPRJCabArray twelveItems;
    twelveItems.ItemList.resize(12);
    rPRJBeamSteering beam83;
    beam83.Main.CabinetList.resize(8);
    beam83.SingleBeams.resize(3);
    rPRJMappingZone polygon5;
    // Five points add 687 - 627 = 60 bytes to a zone, 12 for each point.
    polygon5.PolygonPoints.resize(5);
    rPRJSubArrangement sub2;
    sub2.ItemList.resize(2);
    rPRJCluster cluster3;
    cluster3.CabinetList.resize(3);

    // The number of gains has to fit the band setting: 31 for setting 0 and 10 for setting 3. At
    // eight bytes a gain plus three leading bytes this gives 251 and 83.
    rGeq thirdOctave{true, {}, Ord<TGeqBands>(0), std::vector<double>(31)};
    rGeq octave{true, {}, Ord<TGeqBands>(3), std::vector<double>(10)};
    rPeqs eightBands{true, std::vector<rPeq>(8)};
    rFir fir;
    fir.MgPoints.resize(3);
    fir.PhPoints.resize(2);
    fir.Coefs.resize(512);

    const struct {
        const char* what;
        size_t bytes;
        size_t stated;
    } sizes[] = {
        {"empty project", WriteProjectFile(emptyProject).size(), 1824},
        {"venue of 2 zones, 3 layers, 1 ornament", WriteVenueFile(Venue()).size(), 1903},
        {"sound system of two cabinets", WriteSystemFile(SystemTwoCabinets()).size(), 967},
        {"overlay file without overlays", WriteOverlayFile(noOverlays).size(), 173},
        {"overlay file with two overlays", WriteOverlayFile(OverlayFile()).size(), 32443},
        {"empty processor blob", StoredBytes(TDspCabinet{}, WriteDspCabinet), 534},
        {"blob with gain, delay and 10 PEQ bands", StoredBytes(tenBands, WriteDspCabinet), 798},
        {"cabinet", StoredBytes(rPRJCabinet{}, WritePRJCabinet), 231},
        {"line array without items", StoredBytes(rPRJCabArray{}, WritePRJCabArray), 175},
        {"line array of 12 items", StoredBytes(twelveItems, WritePRJCabArray), 3103},
        {"cluster of 3 cabinets", StoredBytes(cluster3, WritePRJCluster), 255 + 3 * 244},
        {"beam steering of 8 cabinets, 3 beams", StoredBytes(beam83, WritePRJBeamSteering), 2608},
        {"rectangle zone", StoredBytes(rPRJMappingZone{}, WritePRJMappingZone), 627},
        {"polygon zone of 5 points", StoredBytes(polygon5, WritePRJMappingZone), 687},
        {"ornament", StoredBytes(rPRJOrnament{}, WritePRJOrnament), 231},
        {"layer", StoredBytes(rPRJLayer{}, WritePRJLayer), 66},
        {"measurement point", StoredBytes(rPRJMeasure{}, WritePRJMeasure), 130},
        {"light", StoredBytes(rPRJLight{}, WritePRJLight), 99},
        {"sub-arrangement of 2 items", StoredBytes(sub2, WritePRJSubArrangement), 141 + 2 * 239},
        {"overlay", StoredBytes(rPRJOverlay{}, WritePRJOverlay), 16135},
        {"1/3-octave graphic equaliser", StoredBytes(thirdOctave, WriteGeq), 251},
        {"1-octave graphic equaliser", StoredBytes(octave, WriteGeq), 83},
        {"PEQ bank of 8 bands", StoredBytes(eightBands, WritePeqs), 196},
        {"FIR of 3 + 2 points and 512 taps", StoredBytes(fir, WriteFir), 4292},
        {"speaker parameters", StoredBytes(rSPKParams{}, WriteSPKParams), 56},
        {"dynamics RMS", StoredBytes(rDynRMS{}, WriteDynRMS), 80},
        {"dynamics peak", StoredBytes(rDynPeak{}, WriteDynPeak), 48},
        {"older venue without zones", Fixture("venue_old_empty.venue").size(), 56},
        {"older venue of two zones (zones at 56 and 377)", Fixture("venue_old.venue").size(), 56 + 2 * 321},
    };
    // EXPECT rather than ASSERT, so one run reports all rows that differ.
    for (const auto& s : sizes) {
        EXPECT_EQ(s.bytes, s.stated) << s.what;
    }
}

// The fixtures, what they read as, and how their bytes come back from the writers (none for the
// older venue layout, which is only read).
struct FixtureCase {
    const char* file;
    // Reads the complete file and compares the result with the sample built in code.
    std::function<void(std::span<const uint8_t>)> readsAsSample;
    // Left empty where there is no writer; the test checks for that before calling it.
    std::function<std::vector<uint8_t>()> writeSample;
    // Must let the reader's exception out, since the truncation test recognises a refusal by it.
    std::function<void(std::span<const uint8_t>)> read; // with a record that must stay untouched
};

// Builds the table from small lambda factories, one per file kind. The returned lambdas hold their
// expected record by value, because they are called after this function has returned and its
// locals are gone. ASSERT macros work inside them because they return void; a failed one leaves
// only the lambda, not the calling test.
std::vector<FixtureCase> FixtureCases() {
    auto project = [](rProjectFile expected) {
        return [expected](std::span<const uint8_t> b) {
            rProjectFile r;
            ASSERT_EQ(ReadProjectFile(b, kSoftware, r), TProjectOpen::Opened);
            EXPECT_TRUE(r == expected);
        };
    };
    rProjectFile emptyProject;
    emptyProject.Header = Header(kProjectFileMajorVer);
    auto venue = [](rVenueFile expected) {
        return [expected](std::span<const uint8_t> b) {
            rVenueFile r;
            ASSERT_TRUE(ReadVenueFile(b, kSoftware, r));
            EXPECT_TRUE(r == expected);
        };
    };
    auto system = [](rSystemFile expected) {
        return [expected](std::span<const uint8_t> b) {
            rSystemFile r;
            ReadSystemFile(b, r);
            EXPECT_TRUE(r == expected);
        };
    };
    // Starts from a filled record, so that a reader which clears or partly fills its target before
    // failing is caught. The exception is rethrown after the check, and if the read succeeds the
    // function simply returns, which the truncation test counts as a failure.
    auto untouchedProject = [](std::span<const uint8_t> b) {
        rProjectFile r = Project();
        try {
            ReadProjectFile(b, kSoftware, r);
        } catch (...) {
            EXPECT_TRUE(r == Project()) << "a refused read changed the record";
            throw;
        }
    };
    auto untouchedVenue = [](std::span<const uint8_t> b) {
        rVenueFile r = Venue();
        try {
            ReadVenueFile(b, kSoftware, r);
        } catch (...) {
            EXPECT_TRUE(r == Venue()) << "a refused read changed the record";
            throw;
        }
    };
    auto untouchedSystem = [](std::span<const uint8_t> b) {
        rSystemFile r = SystemTwoCabinets();
        try {
            ReadSystemFile(b, r);
        } catch (...) {
            EXPECT_TRUE(r == SystemTwoCabinets()) << "a refused read changed the record";
            throw;
        }
    };
    // Records already holding something other than what the bytes hold, so that a partial read shows.
    auto filledOverlay = [] {
        rOverlayFile f = OverlayFile();
        f.Overlays.resize(1);
        f.NOverlays = 1;
        f.NewDataSize = 77;
        return f;
    };
    auto readOverlay = [filledOverlay](std::span<const uint8_t> b) {
        rOverlayFile r = filledOverlay();
        try {
            ReadOverlayFile(b, kSoftware, r);
        } catch (...) {
            EXPECT_TRUE(r == filledOverlay()) << "a refused read changed the record";
            throw;
        }
    };
    // The flipped isEmpty flag and the three delays are there to make the starting record differ
    // from the stored blob.
    auto filledBlob = [] {
        TDspCabinet f = RichBlob();
        f.isEmpty = !f.isEmpty;
        f.HasUsesDelay = true;
        f.UsesDelay = {7, 8, 9};
        return f;
    };
    auto readBlob = [filledBlob](std::span<const uint8_t> b) {
        ByteReader rd(b);
        TDspCabinet r = filledBlob();
        try {
            ReadDspCabinet(rd, r, "");
        } catch (...) {
            EXPECT_TRUE(r == filledBlob()) << "a refused read changed the record";
            throw;
        }
    };
    return {
        {"project_every_kind.V3DPrj", project(Project()), [] { return WriteProjectFile(Project()); },
         untouchedProject},
        {"project_empty.V3DPrj", project(emptyProject),
         [emptyProject] { return WriteProjectFile(emptyProject); }, untouchedProject},
        {"venue_current.venue", venue(Venue()), [] { return WriteVenueFile(Venue()); }, untouchedVenue},
        {"venue_old.venue", venue(OldVenue(true)), nullptr, untouchedVenue},
        {"venue_old_empty.venue", venue(OldVenue(false)), nullptr, untouchedVenue},
        {"system_two_cabinets.system", system(SystemTwoCabinets()),
         [] { return WriteSystemFile(SystemTwoCabinets()); }, untouchedSystem},
        {"system_full.system", system(SystemFull()), [] { return WriteSystemFile(SystemFull()); },
         untouchedSystem},
        {"overlay_two.overlay",
         [](std::span<const uint8_t> b) {
             rOverlayFile r;
             ASSERT_TRUE(ReadOverlayFile(b, kSoftware, r));
             EXPECT_TRUE(r == OverlayFile());
         },
         [] { return WriteOverlayFile(OverlayFile()); }, readOverlay},
        {"dsp_every_list.bin",
         [](std::span<const uint8_t> b) {
             ByteReader rd(b);
             TDspCabinet r;
             ReadDspCabinet(rd, r, "");
             EXPECT_TRUE(r == RichBlob());
             // The blob is read from a stream rather than as a whole file, so the test itself
             // checks that no bytes are left over.
             EXPECT_EQ(rd.Remaining(), 0u);
         },
         [] {
             ByteWriter w;
             WriteDspCabinet(w, RichBlob());
             return w.Take();
         },
         readBlob},
    };
}

TEST(RecordFixtures, FilesOfAnIndependentWriterReadBackAndAreWrittenByteForByte) {
    for (const auto& c : FixtureCases()) {
        SCOPED_TRACE(c.file);
        const auto bytes = Fixture(c.file);
        // Stops at once on an empty fixture, which would otherwise give misleading failures
        // further down.
        ASSERT_FALSE(bytes.empty());
        c.readsAsSample(bytes);
        if (c.writeSample) {
            const auto written = c.writeSample();
            // Equal sizes are required before the loop, which indexes both buffers with the same
            // position. Comparing byte by byte then names the first differing offset instead of
            // dumping two long buffers.
            ASSERT_EQ(written.size(), bytes.size());
            for (size_t i = 0; i < bytes.size(); ++i) {
                ASSERT_EQ(written[i], bytes[i]) << "first difference at byte " << i;
            }
        }
    }
}

TEST(RecordFixtures, EveryTruncatedPrefixIsRefusedAndLeavesTheRecordUntouched) {
    for (const auto& c : FixtureCases()) {
        SCOPED_TRACE(c.file);
        const auto bytes = Fixture(c.file);
        // Runs from the empty file up to one byte short of the whole; the full length is left out
        // because it must be accepted. Any exception other than EReadError escapes the catch below
        // and fails the test.
        for (size_t n = 0; n < bytes.size(); ++n) {
            // A copy of exactly n bytes, so that the sanitizers see any read beyond them.
            const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(n));
            try {
                c.read(prefix);
                ADD_FAILURE() << "a prefix of " << n << " bytes was accepted";
                // One accepted prefix is enough to fail the fixture; going on could repeat the
                // message thousands of times.
                break;
            } catch (const EReadError&) {
            }
        }
    }
}

TEST(RecordFiles, AFlyingOriginBeyondTheKnownOnesReadsAsTheOnePointOrigin) {
    ByteWriter w;
    WritePRJCabArray(w, CabArray());
    std::vector<uint8_t> bytes = w.Take();
    constexpr size_t kOriginTypeAt =
        90; // name 41, position and rotation 24, tilt 8, flags 4, cable 9, motors 4
    // 0 and 1 are kept as they are, while 5 and 255 both become 1. The read succeeds in all four
    // cases, so an unknown origin does not make the array unreadable.
    for (uint8_t stored : {uint8_t{0}, uint8_t{1}, uint8_t{5}, uint8_t{255}}) {
        bytes[kOriginTypeAt] = stored;
        ByteReader r(bytes);
        rPRJCabArray read;
        ReadPRJCabArray(r, read);
        EXPECT_EQ(static_cast<int>(read.OriginType), stored == 0 ? 0 : 1) << int(stored);
    }
}

TEST(RecordFiles, CountsStoredInOneByteReach255) {
    rProjectFile p;
    p.Header = Header(kProjectFileMajorVer);
    // 255 is the largest value one byte can hold. The lists are filled to the same length because
    // the writer refuses counts that disagree with them.
    p.GlobalStaticData.NOverlays = 255;
    p.GlobalStaticData.NBeams = 255;
    p.Overlays.assign(255, Overlay());
    p.Beams.assign(255, Beam());
    const auto bytes = WriteProjectFile(p);
    rProjectFile read;
    ASSERT_EQ(ReadProjectFile(bytes, kSoftware, read), TProjectOpen::Opened);
    EXPECT_EQ(read.Overlays.size(), 255u);
    EXPECT_EQ(read.Beams.size(), 255u);
    // The test never sets this size; it comes out of the write and read. Each overlay counts for
    // 16136 bytes, one more than the 16135 of the bare overlay record, giving 4114680 in total.
    EXPECT_EQ(read.OverlaysSize, 255 * 16136);
    EXPECT_TRUE(read.Beams.back() == Beam());
}

// Gives each test an empty directory of its own and captures message boxes instead of showing
// them.
class RecordFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's
        // directory. Anything left there by an earlier process with the same id is removed first.
        dir_ = fs::temp_directory_path() / ("vendrel_records_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    // Must stay declared before boxService_, which receives its address. Members are destroyed in
    // reverse order, so the service goes away while the box recorder still exists.
    RecordingMessageBox boxes_;
    TScopedMessageBoxService boxService_{&boxes_};
};

TEST_F(RecordFileOnDisk, EveryKindIsSavedAndOpenedAgain) {
    const fs::path project = dir_ / "Hall.V3DPrj";
    SaveProjectRecord(project, Project());
    rProjectFile p;
    ASSERT_TRUE(OpenProjectRecord(project, p, kSoftware));
    EXPECT_TRUE(p == Project());

    const fs::path venue = dir_ / "Hall.venue";
    SaveVenueRecord(venue, Venue());
    rVenueFile v;
    ASSERT_TRUE(OpenVenueRecord(venue, v, kSoftware));
    EXPECT_TRUE(v == Venue());

    const fs::path system = dir_ / "Club.system";
    SaveSystemRecord(system, SystemFull());
    rSystemFile s;
    // System files are opened in two steps: this check fills in the header and compares the
    // program name, and OpenSystemRecord then reads the contents. The check returns false for
    // another program instead of throwing.
    ASSERT_TRUE(CheckSystemRecordFile(system, s, kSoftware));
    EXPECT_TRUE(s.Header == SystemFull().Header);
    EXPECT_FALSE(CheckSystemRecordFile(system, s, "Other Program"));
    OpenSystemRecord(system, s);
    EXPECT_TRUE(s == SystemFull());

    const fs::path overlays = dir_ / "Curves.overlay";
    SaveOverlayRecord(overlays, OverlayFile());
    rOverlayFile o;
    ASSERT_TRUE(OpenOverlayRecord(overlays, o, kSoftware));
    EXPECT_TRUE(o == OverlayFile());
    // Covers the whole test, so the refused program name above must not have raised a message box
    // either.
    EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(RecordFileOnDisk, DamagedFilesAreRefusedWithTheirNameInTheMessage) {
    const fs::path path = dir_ / "Broken Show.V3DPrj";
    auto bytes = WriteProjectFile(Project());
    // Losing just the last byte is enough for the file to be refused. The bytes are written
    // directly, since the save function would produce a complete file.
    bytes.resize(bytes.size() - 1);
    WriteFileAtomically(path, bytes);
    rProjectFile p;
    try {
        OpenProjectRecord(path, p, kSoftware);
        FAIL() << "a damaged project was opened";
    } catch (const EReadError& e) {
        EXPECT_NE(std::string(e.what()).find("Broken Show.V3DPrj"), std::string::npos) << e.what();
    }
    // A file that does not exist gives EFileError, unlike the EReadError for damaged contents. The
    // temporary record lives until the end of the full expression, long enough for the call.
    EXPECT_THROW(OpenVenueRecord(dir_ / "missing.venue", *std::make_unique<rVenueFile>(), kSoftware),
                 EFileError);
}

// The file system of the machine, failing the write after `failAfter` bytes.
class DiskFullFileSystem : public IFileSystem {
public:
    explicit DiskFullFileSystem(size_t failAfter) : failAfter_(failAfter) {}
    std::unique_ptr<IWritableFile> CreateNew(const fs::path& path) override {
        return std::make_unique<File>(LocalFileSystem().CreateNew(path), failAfter_);
    }
    void Replace(const fs::path& from, const fs::path& to) override { LocalFileSystem().Replace(from, to); }
    void Remove(const fs::path& path) noexcept override { LocalFileSystem().Remove(path); }

private:
    class File : public IWritableFile {
    public:
        File(std::unique_ptr<IWritableFile> inner, size_t budget)
            : inner_(std::move(inner)), budget_(budget) {}
        void Write(std::span<const uint8_t> bytes) override {
            // Writes what still fits before failing, as a full disk would, so a partly written
            // file really exists. With a budget of 100, a first write of 60 passes; a second of 60
            // stores 40 and throws.
            const size_t n = std::min(bytes.size(), budget_);
            inner_->Write(bytes.first(n));
            budget_ -= n;
            if (n < bytes.size()) {
                throw EFileError("No space left on device");
            }
        }
        void Sync() override { inner_->Sync(); }
        void Close() override { inner_->Close(); }

    private:
        std::unique_ptr<IWritableFile> inner_;
        size_t budget_;
    };
    size_t failAfter_;
};

TEST_F(RecordFileOnDisk, ASaveThatFailsMidWriteLeavesThePreviousFileByteIdentical) {
    const fs::path path = dir_ / "Hall.V3DPrj";
    SaveProjectRecord(path, Project());
    const auto before = ReadWholeFile(path);

    // The count is raised together with the list, so the writer accepts the record and the failure
    // comes from the disk.
    rProjectFile bigger = Project();
    bigger.Overlays.push_back(SimulationOverlay());
    bigger.GlobalStaticData.NOverlays = 2;
    // Half the old file's size is certain to run out partway, as the new record is larger than the
    // old one.
    DiskFullFileSystem diskFull(before.size() / 2);
    EXPECT_THROW(SaveProjectRecord(path, bigger, diskFull), EFileError);
    EXPECT_EQ(ReadWholeFile(path), before);

    // A record the writer refuses never reaches the disk either.
    rProjectFile inconsistent = Project();
    // This count no longer agrees with the cabinet list, so the writer throws ERangeError before
    // the existing file is touched.
    inconsistent.GlobalStaticData.NCabinets = 2;
    EXPECT_THROW(SaveProjectRecord(path, inconsistent), ERangeError);
    EXPECT_EQ(ReadWholeFile(path), before);
    // Exactly one directory entry remains, the project itself, so neither failed save left a
    // temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

} // namespace
} // namespace vendrel
