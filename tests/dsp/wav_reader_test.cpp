/*
 * Tests reading a WAV into an rWAVFile and converting its samples to doubles, two steps that fail
 * separately. Small helpers build the bytes in memory: a format body goes into a chunk, and chunks
 * go into a RIFF image. ReadWavBytes takes that image directly, while ReadWavFile gets it through
 * a temporary file or reads the stored fixtures. WavSamplesToDouble then works on the rWAVFile the
 * read filled. Several tests fill the output with 7.0 first, so that an element the converter did
 * not touch can be recognised.
 */
#include "dsp/wav_reader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vendrel {
namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low byte first, as RIFF numbers are stored: 0x1234 becomes 34 12. The cast drops the
// upper bits, so no mask is needed.
void put16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first, which together with put16 gives four little-endian bytes.
void put32(Bytes& b, uint32_t v) {
    put16(b, static_cast<uint16_t>(v));
    put16(b, static_cast<uint16_t>(v >> 16));
}
// Copies exactly four characters without the terminator, so id must have at least four; hence the
// trailing space in "fmt ".
void putId(Bytes& b, const char* id) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<uint8_t>(id[i]));
    }
}

// The stated length is written as given and is not compared with the body, which lets a test build
// a header that lies about its data. No pad byte is added after an odd body; a test that wants one
// puts it in the body.
Bytes chunk(const char* id, const Bytes& body, uint32_t statedLength) {
    Bytes b;
    putId(b, id);
    put32(b, statedLength);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}
Bytes chunk(const char* id, const Bytes& body) {
    return chunk(id, body, static_cast<uint32_t>(body.size()));
}

// Gives the 16-byte basic format body. The byte rate and block size are derived from the other
// values: 48000 Hz, one channel and 16 bits give 96000 and 2. Widths that are not whole bytes
// round down, so 12 bits mono gives a block size of 1.
Bytes fmtBody(uint16_t format, uint16_t channels, uint16_t bits, uint32_t rate = 48000) {
    Bytes b;
    put16(b, format);
    put16(b, channels);
    put32(b, rate);
    put32(b, rate * channels * bits / 8);
    put16(b, static_cast<uint16_t>(channels * bits / 8));
    put16(b, bits);
    return b;
}

Bytes extensibleFmtBody(uint16_t channels, uint16_t bits, uint16_t subFormat) {
    Bytes b = fmtBody(kWaveFormatExtensible, channels, bits);
    // The 22 counts the extension bytes that follow it: 2 for the bits, 4 for the zero field, 2
    // for subFormat and 14 for guidTail. With the 16 basic bytes and this count the body is 40
    // bytes long.
    put16(b, 22);
    put16(b, bits);
    put32(b, 0);
    put16(b, subFormat);
    const uint8_t guidTail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71};
    b.insert(b.end(), guidTail, guidTail + 14);
    return b;
}

// Joins the chunks in the order given, since some tests depend on that order. The RIFF size covers
// "WAVE" and the real bytes of the chunks, whatever lengths they state: one 24-byte format chunk
// gives 28.
Bytes riff(const std::vector<Bytes>& chunks) {
    Bytes body;
    putId(body, "WAVE");
    for (const auto& c : chunks) {
        body.insert(body.end(), c.begin(), c.end());
    }
    Bytes b;
    putId(b, "RIFF");
    put32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// A file in the test's temporary folder, removed when the test ends.
class WavTempFile {
public:
    explicit WavTempFile(const Bytes& content) {
        // The process id keeps test processes running at the same time apart, and the counter
        // keeps apart the objects within one process.
        path_ = (std::filesystem::temp_directory_path() / ("wav_reader_test_" + std::to_string(::getpid()) +
                                                           "_" + std::to_string(counter_++) + ".wav"))
                    .string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the content is on disk before a test opens the path.
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(content.data()),
                   static_cast<std::streamsize>(content.size()));
    }
    ~WavTempFile() { std::filesystem::remove(path_); }
    const std::string& path() const { return path_; }

private:
    static inline int counter_ = 0;
    std::string path_;
};

// One record of expected.txt. The fixture test reads samples[i] for each i below frames, so a
// record needs at least that many values.
struct Expected {
    std::string name;
    uint32_t rate = 0;
    uint16_t channels = 0;
    size_t frames = 0;
    std::vector<double> samples;
};

// A record takes two lines: name, rate, channels and frames, then the sample values. If
// expected.txt cannot be opened the result is empty, which the caller's check of the record count
// catches.
std::vector<Expected> readExpected() {
    std::ifstream in(std::string(TEST_DATA_DIR) + "/wav/expected.txt");
    std::vector<Expected> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        Expected e;
        std::istringstream head(line);
        head >> e.name >> e.rate >> e.channels >> e.frames;
        // Taken as the sample line without a test for blanks or '#', so nothing may stand between
        // the two lines of a record.
        std::getline(in, line);
        std::istringstream values(line);
        double v;
        while (values >> v) {
            e.samples.push_back(v);
        }
        out.push_back(std::move(e));
    }
    return out;
}

// Every width and header that sox writes, read back against scipy.io.wavfile. The samples are
// exact binary fractions (or the stored floats), so they must agree exactly.
TEST(WavReader, FixturesOfEveryFormatMatchScipy) {
    const auto expected = readExpected();
    ASSERT_EQ(expected.size(), 11u);
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        rWAVFile wav;
        ASSERT_TRUE(ReadWavFile(std::string(TEST_DATA_DIR) + "/wav/" + e.name, wav));
        EXPECT_EQ(wav.Header.SampleRate, e.rate);
        EXPECT_EQ(wav.Header.NumChannels, e.channels);
        EXPECT_EQ(WavFrameCount(wav), static_cast<int64_t>(e.frames));
        // One element more than there are frames. It must still hold 7.0 afterwards, which shows
        // that the conversion writes one value per frame and nothing past the last. The count of
        // -1 asks for all frames.
        std::vector<double> out(e.frames + 1, 7.0);
        ASSERT_EQ(WavSamplesToDouble(wav, out, -1), TQzDspResult::qzdOK);
        for (size_t i = 0; i < e.frames; ++i) {
            ASSERT_EQ(out[i], e.samples[i]) << "sample " << i;
        }
        EXPECT_EQ(out[e.frames], 7.0);
    }
}

TEST(WavReader, PositiveCountLimitsTheConversion) {
    rWAVFile wav;
    ASSERT_TRUE(ReadWavFile(std::string(TEST_DATA_DIR) + "/wav/pcm24_plain.wav", wav));
    std::vector<double> out(300, 7.0);
    ASSERT_EQ(WavSamplesToDouble(wav, out, 100), TQzDspResult::qzdOK);
    // Elements 99 and 100 lie on either side of the limit: the last one converted and the first
    // one left alone.
    EXPECT_NE(out[99], 7.0);
    EXPECT_EQ(out[100], 7.0);
    // A count above the frame count converts every frame; a destination too short is an error.
    std::vector<double> shortOut(10, 7.0);
    EXPECT_EQ(WavSamplesToDouble(wav, shortOut, 1000), TQzDspResult::qzdError);
    // The first element has changed from 7.0 to 0.0 although the call failed. The errors in
    // UnconvertibleFormatsReportAnError differ: there out[0] keeps its 7.0.
    EXPECT_EQ(shortOut[0], 0.0);
}

// Full-scale and sign-bit values of the integer widths, decoded from hand-made data.
TEST(WavReader, IntegerSamplesScaleToUnitRange) {
    struct Case {
        uint16_t bits;
        Bytes data;
        std::vector<double> expected;
    };
    // Bytes are little-endian and the divisor is half the integer range. At 16 bits, 00 80 is
    // -32768 and gives -1.0, while ff 7f is 32767 and stays just below 1. At 24 bits, 00 00 80
    // comes out as -1.0 only if the top bit is taken as the sign. At 32 bits, 0x40000000 / 2^31 is
    // 0.5.
    const std::vector<Case> cases = {
        {16, {0x00, 0x80, 0xff, 0x7f, 0x00, 0x00, 0xff, 0xff}, {-1.0, 0.999969482421875, 0.0, -1.0 / 32768}},
        {24,
         {0x00, 0x00, 0x80, 0xff, 0xff, 0x7f, 0x01, 0x00, 0x00},
         {-1.0, 8388607.0 / 8388608, 1.0 / 8388608}},
        {32, {0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x80}, {0.5, -1.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        rWAVFile wav;
        ASSERT_TRUE(ReadWavBytes(
            riff({chunk("fmt ", fmtBody(kWaveFormatPcm, 1, c.bits)), chunk("data", c.data)}), wav));
        std::vector<double> out(c.expected.size());
        ASSERT_EQ(WavSamplesToDouble(wav, out, -1), TQzDspResult::qzdOK);
        EXPECT_EQ(out, c.expected);
    }
}

// Files that are not what their headers say are refused before anything is allocated from them.
TEST(WavReader, DamagedFilesAreReadErrors) {
    const Bytes fmt = chunk("fmt ", fmtBody(kWaveFormatPcm, 1, 16));
    const Bytes samples(64, 0x11);
    const Bytes good = riff({fmt, chunk("data", samples)});
    // The headers stay as they were, so the data chunk still states 64 bytes but only 54 follow.
    Bytes truncated(good.begin(), good.end() - 10);
    const Bytes fullFmt = fmtBody(kWaveFormatPcm, 1, 16);
    // Cut after the byte rate: the block size and the bits per sample are missing.
    const Bytes shortFmt(fullFmt.begin(), fullFmt.begin() + 12);
    Bytes notWave = good;
    // Offset 8 is the first letter of "WAVE", after the four bytes of "RIFF" and the four of the
    // size.
    notWave[8] = 'X';
    struct Case {
        const char* what;
        Bytes file;
    };
    // Each case but the empty one departs from the good image in one respect. The large lengths
    // probe both signs: 0x7ffffff0 is a huge positive 32-bit number, while 0xfffffff0 read as
    // signed is -16. A data chunk of length zero is refused here, although a file with no data
    // chunk at all is read successfully in ChunkOrderAndPadding.
    const std::vector<Case> cases = {
        {"empty file", {}},
        {"not RIFF", Bytes(good.begin() + 1, good.end())},
        {"not WAVE", notWave},
        {"truncated data", truncated},
        {"data size beyond the file", riff({fmt, chunk("data", samples, 0x7ffffff0)})},
        {"data size negative", riff({fmt, chunk("data", samples, 0xfffffff0)})},
        {"empty data chunk", riff({fmt, chunk("data", {})})},
        {"format chunk too short", riff({chunk("fmt ", shortFmt), chunk("data", samples)})},
        {"other chunk negative",
         riff({chunk("LIST", {1, 2, 3, 4}, 0x80000000u), fmt, chunk("data", samples)})},
        {"other chunk beyond the file",
         riff({fmt, chunk("LIST", {1, 2, 3, 4}, 1000), chunk("data", samples)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WavTempFile file(c.file);
        rWAVFile wav;
        EXPECT_FALSE(ReadWavFile(file.path(), wav));
        EXPECT_TRUE(wav.DataBuffer.empty());
    }
    // The undamaged image must pass, otherwise the refusals above could come from the common base
    // and not from the damage.
    WavTempFile file(good);
    rWAVFile wav;
    EXPECT_TRUE(ReadWavFile(file.path(), wav));
    EXPECT_EQ(wav.DataBuffer, samples);
}

TEST(WavReader, MissingFileIsAReadErrorNotAnException) {
    rWAVFile wav;
    EXPECT_FALSE(ReadWavFile(std::string(TEST_DATA_DIR) + "/wav/no such file.wav", wav));
    EXPECT_FALSE(ReadWavFile(TEST_DATA_DIR, wav)); // a folder
}

// Formats the converter has no rule for are errors, never a silent success with nothing written.
TEST(WavReader, UnconvertibleFormatsReportAnError) {
    // 48 bytes are a whole number of samples at each width listed below, so a leftover fraction
    // cannot be the cause of an error.
    const Bytes data(48, 0x22);
    struct Case {
        const char* what;
        Bytes fmtChunk;
        TQzDspResult result;
    };
    // Reading succeeds for each of these; only the conversion refuses them. The code tells two
    // groups apart: 8-bit PCM gives qzdError, the others qzdReadFileError.
    const std::vector<Case> cases = {
        {"8-bit", chunk("fmt ", fmtBody(kWaveFormatPcm, 1, 8)), TQzDspResult::qzdError},
        {"no channels", chunk("fmt ", fmtBody(kWaveFormatPcm, 0, 16)), TQzDspResult::qzdReadFileError},
        {"no bits", chunk("fmt ", fmtBody(kWaveFormatPcm, 1, 0)), TQzDspResult::qzdReadFileError},
        {"12-bit", chunk("fmt ", fmtBody(kWaveFormatPcm, 1, 12)), TQzDspResult::qzdReadFileError},
        {"32-bit ADPCM", chunk("fmt ", fmtBody(2, 1, 32)), TQzDspResult::qzdReadFileError},
        {"64-bit integer", chunk("fmt ", fmtBody(kWaveFormatPcm, 1, 64)), TQzDspResult::qzdReadFileError},
        {"extensible 32-bit of unknown sub-format", chunk("fmt ", extensibleFmtBody(1, 32, 2)),
         TQzDspResult::qzdReadFileError},
        {"extensible without its extension", chunk("fmt ", fmtBody(kWaveFormatExtensible, 1, 32)),
         TQzDspResult::qzdReadFileError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rWAVFile wav;
        ASSERT_TRUE(ReadWavBytes(riff({c.fmtChunk, chunk("data", data)}), wav));
        // Room for more than the 48 samples the 8-bit case holds, so a short destination is not
        // what fails.
        std::vector<double> out(64, 7.0);
        EXPECT_EQ(WavSamplesToDouble(wav, out, -1), c.result);
        EXPECT_EQ(out[0], 7.0);
    }
}

TEST(WavReader, ChunkOrderAndPadding) {
    const Bytes fmt = chunk("fmt ", fmtBody(kWaveFormatPcm, 1, 16));
    // As 16-bit samples these are 0x4000 and 0xc000, that is 16384 and -16384, which scale to 0.5
    // and -0.5.
    const Bytes data = chunk("data", {0x00, 0x40, 0x00, 0xc0});
    std::vector<double> out(2);

    // A data chunk before the format leaves the format empty: nothing to convert.
    rWAVFile dataFirst;
    ASSERT_TRUE(ReadWavBytes(riff({data, fmt}), dataFirst));
    // The format chunk is present but stands after the data, and its values are not picked up.
    EXPECT_EQ(dataFirst.Header.BitsPerSample, 0);
    EXPECT_EQ(WavSamplesToDouble(dataFirst, out, -1), TQzDspResult::qzdReadFileError);

    // No data chunk at all: the walk succeeds with an empty buffer, the conversion does not.
    rWAVFile noData;
    ASSERT_TRUE(ReadWavBytes(riff({fmt}), noData));
    EXPECT_EQ(WavSamplesToDouble(noData, out, -1), TQzDspResult::qzdReadFileError);

    // An odd chunk with or without its pad byte, and a chunk of an identifier in other case.
    for (const Bytes& odd : {Bytes{'I', 'N', 'F', 'O', 'x', 0}, Bytes{'I', 'N', 'F', 'O', 'x'}}) {
        rWAVFile wav;
        // LIST states 5 bytes in both rounds, so the next chunk starts either 5 or 6 bytes after
        // its header and must be found in both. "DATA" comes before the format: were it taken for
        // the data chunk, the samples would not come out as 0.5 and -0.5.
        ASSERT_TRUE(ReadWavBytes(riff({chunk("LIST", odd, 5), chunk("DATA", {1, 2}), fmt, data}), wav));
        ASSERT_EQ(WavSamplesToDouble(wav, out, -1), TQzDspResult::qzdOK);
        EXPECT_EQ(out, (std::vector<double>{0.5, -0.5}));
    }
}

} // namespace
} // namespace vendrel
