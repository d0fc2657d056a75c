/*
 * Stores and loads the settings records of a processing channel. Each writer and reader pair hands
 * its record to the same transfer callable, which picks the Transfer overload by record type, so
 * the two directions share one field order. Where static sizes are enabled, the same callable is
 * also measured at compile time against the sizes declared in the header. The two text fields
 * bypass it and use the padded-text calls of the record reader and writer directly.
 */
#include "files/processor_records.h"

#include "files/processor_transfer.h"

#include "dsp/dsp_space.h"

namespace vendrel {
namespace {

using namespace record_transfer;

// Both parameters are generic: io may be a writer, a reader or a size counter, and r may be const
// when writing.
constexpr auto kProcessorTransfer = [](auto& io, auto& r) { Transfer(io, r); };

#if VENDREL_STATIC_RECORD_SIZES
// These sizes are the file format, so an added or reordered field that changes one stops the
// build. For example, rXoverIIR takes 2 one-byte fields, 2 of padding, 8 for two int32, 1 for hplp
// and 3 of padding, 16 in all.
static_assert(SizeOf<rGain>(kProcessorTransfer) == kGainSize);
static_assert(SizeOf<rXoverIIR>(kProcessorTransfer) == kXoverIIRSize);
static_assert(SizeOf<rPeq>(kProcessorTransfer) == kPeqSize);
static_assert(SizeOf<rAirComp>(kProcessorTransfer) == kAirCompSize);
static_assert(SizeOf<rPhPoint>(kProcessorTransfer) == kPhPointSize);
static_assert(SizeOf<rDynRMS>(kProcessorTransfer) == kDynRMSSize);
static_assert(SizeOf<rDynPeak>(kProcessorTransfer) == kDynPeakSize);
static_assert(SizeOf<rSPKParams>(kProcessorTransfer) == kSPKParamsSize);
static_assert(SizeOf<rWayType>(kProcessorTransfer) == kWayTypeSize);
// Records with lists are measured with the lists empty, which leaves only the count here. Three
// bands then take 4 + 3 * 24 = 76 bytes.
static_assert(SizeOf<rPeqs>(kProcessorTransfer) == 4);
// 28 + 2 * 16 = 60 bytes: the two magnitude crossovers are present even when all three lists are
// empty.
static_assert(SizeOf<rFir>(kProcessorTransfer) == kFirHeadSize + 2 * kXoverIIRSize);
static_assert(SizeOf<rMDynRMS>(kProcessorTransfer) == 4);
static_assert(SizeOf<rMDynPeak>(kProcessorTransfer) == 4);
// 1 byte for the brand, 8 for the reference level and 4 for the count, with no padding, unlike the
// fixed records.
static_assert(SizeOf<rMeasureSystem>(kProcessorTransfer) == 13);
#endif

} // namespace

size_t GeqGainCount(TGeqBands bands) {
    switch (bands) {
    case TGeqBands::qzBand_1_3_Octave:
        return 31;
    case TGeqBands::qzBand_1_2_Octave:
        return 20;
    case TGeqBands::qzBand_2_3_Octave:
        return 15;
    case TGeqBands::qzBand_1_Octave:
        return 10;
    // Also reached by an ordinal outside the enumeration; 0 means that the bands cannot be stored,
    // not that an empty list is valid.
    default: // user bands
        return 0;
    }
}

void WriteGain(ByteWriter& w, const rGain& r) {
    WriteRecord(w, r, kProcessorTransfer);
}
void ReadGain(ByteReader& rd, rGain& r) {
    ReadRecord(rd, r, kProcessorTransfer);
}
void WriteXoverIIR(ByteWriter& w, const rXoverIIR& r) {
    WriteRecord(w, r, kProcessorTransfer);
}
void ReadXoverIIR(ByteReader& rd, rXoverIIR& r) {
    ReadRecord(rd, r, kProcessorTransfer);
}
void WritePeq(ByteWriter& w, const rPeq& r) {
    WriteRecord(w, r, kProcessorTransfer);
}
void ReadPeq(ByteReader& rd, rPeq& r) {
    ReadRecord(rd, r, kProcessorTransfer);
}
void WriteAirComp(ByteWriter& w, const rAirComp& r) {
    WriteRecord(w, r, kProcessorTransfer);
}
void ReadAirComp(ByteReader& rd, rAirComp& r) {
    ReadRecord(rd, r, kProcessorTransfer);
}
void WritePhPoint(ByteWriter& w, const rPhPoint& r) {
    WriteRecord(w, r, kProcessorTransfer);
}
void ReadPhPoint(ByteReader& rd, rPhPoint& r) {
    ReadRecord(rd, r, kProcessorTransfer);
}
void WriteDynRMS(ByteWriter& w, const rDynRMS& r) {
    WriteRecord(w, r, kProcessorTransfer);
}
void ReadDynRMS(ByteReader& rd, rDynRMS& r) {
    ReadRecord(rd, r, kProcessorTransfer);
}
void WriteDynPeak(ByteWriter& w, const rDynPeak& r) {
    WriteRecord(w, r, kProcessorTransfer);
}
void ReadDynPeak(ByteReader& rd, rDynPeak& r) {
    ReadRecord(rd, r, kProcessorTransfer);
}
void WriteSPKParams(ByteWriter& w, const rSPKParams& r) {
    WriteRecord(w, r, kProcessorTransfer);
}
void ReadSPKParams(ByteReader& rd, rSPKParams& r) {
    ReadRecord(rd, r, kProcessorTransfer);
}
void WriteWayType(ByteWriter& w, const rWayType& r) {
    WriteRecord(w, r, kProcessorTransfer);
}
void ReadWayType(ByteReader& rd, rWayType& r) {
    ReadRecord(rd, r, kProcessorTransfer);
}
void WriteGeq(ByteWriter& w, const rGeq& r) {
    WriteRecord(w, r, kProcessorTransfer);
}
void ReadGeq(ByteReader& rd, rGeq& r) {
    ReadRecord(rd, r, kProcessorTransfer);
}
void WritePeqs(ByteWriter& w, const rPeqs& r) {
    WriteRecord(w, r, kProcessorTransfer);
}
void ReadPeqs(ByteReader& rd, rPeqs& r) {
    ReadRecord(rd, r, kProcessorTransfer);
}
void WriteFir(ByteWriter& w, const rFir& r) {
    WriteRecord(w, r, kProcessorTransfer);
}
void ReadFir(ByteReader& rd, rFir& r) {
    ReadRecord(rd, r, kProcessorTransfer);
}
// The 4 bytes of an empty record are a single count for both lists, so Xovers and Dyn must have
// the same length.
void WriteMDynRMS(ByteWriter& w, const rMDynRMS& r) {
    WriteRecord(w, r, kProcessorTransfer);
}
void ReadMDynRMS(ByteReader& rd, rMDynRMS& r) {
    ReadRecord(rd, r, kProcessorTransfer);
}
void WriteMDynPeak(ByteWriter& w, const rMDynPeak& r) {
    WriteRecord(w, r, kProcessorTransfer);
}
void ReadMDynPeak(ByteReader& rd, rMDynPeak& r) {
    ReadRecord(rd, r, kProcessorTransfer);
}
// One count stands for all four lists, so each needs one entry per frequency.
void WriteMeasureSystem(ByteWriter& w, const rMeasureSystem& r) {
    WriteRecord(w, r, kProcessorTransfer);
}
void ReadMeasureSystem(ByteReader& rd, rMeasureSystem& r) {
    ReadRecord(rd, r, kProcessorTransfer);
}

// "SUB" is stored with three blanks after it and comes back as "SUB". The field takes
// kProcName6Size, 7 bytes, one more than its characters.
void WriteProcName6(ByteWriter& w, const std::string& name) {
    RecordWriter(w).Padded(name, 6, "name");
}
std::string ReadProcName6(ByteReader& rd) {
    std::string s;
    RecordReader(rd).Padded(s, 6, "name");
    return s;
}
void WriteText200(ByteWriter& w, const std::string& text) {
    RecordWriter(w).Padded(text, 200, "text");
}
std::string ReadText200(ByteReader& rd) {
    std::string s;
    RecordReader(rd).Padded(s, 200, "text");
    return s;
}

} // namespace vendrel
