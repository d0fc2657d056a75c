/*
 * Gives each scene element record a plain write and read function over the shared field lists, so
 * that other code needs neither the templates nor their IO types. Both directions run the same
 * Transfer, which keeps the order of fields identical in a written and a read record. Where the
 * compile-time checks are switched on, they also hold each list to its published size.
 */
#include "files/record_elements.h"

#include "files/record_element_transfer.h"

namespace vendrel {
namespace {

using namespace record_transfer;

// An overload set cannot be passed as an argument, so this generic lambda wraps it; the record's
// type picks the overload at each use. The array item gets its long form here, as shortForm keeps
// its default.
constexpr auto kElementTransfer = [](auto& io, auto& r) { Transfer(io, r); };

#if VENDREL_STATIC_RECORD_SIZES
// These stop the build when a field list and its size constant drift apart. Records with nested
// lists are measured with the lists empty, so the constants are the fixed parts alone.
static_assert(SizeOf<rPRJCabinet>(kElementTransfer) == kPRJCabinetSize);
static_assert(SizeOf<rPRJArrayItem>(kElementTransfer) == kPRJArrayItemSize);
// Needs a lambda of its own to ask for the short item form: 244 - 5 = 239.
static_assert(SizeOf<rPRJArrayItem>([](auto& io, auto& r) { Transfer(io, r, true); }) ==
              kPRJSubArrangementItemSize);
static_assert(SizeOf<rPRJCabArray>(kElementTransfer) == kPRJCabArraySize);
static_assert(SizeOf<rPRJCluster>(kElementTransfer) == kPRJClusterSize);
static_assert(SizeOf<rPRJSingleBeam>(kElementTransfer) == kPRJSingleBeamSize);
// 255 for the empty cluster part, 4 for the beam count and 64 of reserve make 323.
static_assert(SizeOf<rPRJBeamSteering>(kElementTransfer) == kPRJBeamSteeringSize);
static_assert(SizeOf<rPRJMappingZone>(kElementTransfer) == kPRJMappingZoneSize);
static_assert(SizeOf<rPRJOrnament>(kElementTransfer) == kPRJOrnamentSize);
static_assert(SizeOf<rPRJLayer>(kElementTransfer) == kPRJLayerSize);
static_assert(SizeOf<rPRJMeasure>(kElementTransfer) == kPRJMeasureSize);
static_assert(SizeOf<rPRJLight>(kElementTransfer) == kPRJLightSize);
static_assert(SizeOf<rPRJSubArrangement>(kElementTransfer) == kPRJSubArrangementSize);
// A matching total does not prove the order: two swapped fields of equal size still pass.
static_assert(SizeOf<rPRJOverlay>(kElementTransfer) == kPRJOverlaySize);
#endif

} // namespace

// The record is appended at the writer's position with no type mark or length of its own, so the
// caller must read records back in the order written.
void WritePRJCabinet(ByteWriter& w, const rPRJCabinet& r) {
    WriteRecord(w, r, kElementTransfer);
}
// Starts at the reader's current position, which must be the first byte of such a record.
void ReadPRJCabinet(ByteReader& rd, rPRJCabinet& r) {
    ReadRecord(rd, r, kElementTransfer);
}
void WritePRJCabArray(ByteWriter& w, const rPRJCabArray& r) {
    WriteRecord(w, r, kElementTransfer);
}
void ReadPRJCabArray(ByteReader& rd, rPRJCabArray& r) {
    ReadRecord(rd, r, kElementTransfer);
}
void WritePRJCluster(ByteWriter& w, const rPRJCluster& r) {
    WriteRecord(w, r, kElementTransfer);
}
void ReadPRJCluster(ByteReader& rd, rPRJCluster& r) {
    ReadRecord(rd, r, kElementTransfer);
}
void WritePRJBeamSteering(ByteWriter& w, const rPRJBeamSteering& r) {
    WriteRecord(w, r, kElementTransfer);
}
// Reads the cluster part and the beams in one call; the cluster must not be read separately first.
void ReadPRJBeamSteering(ByteReader& rd, rPRJBeamSteering& r) {
    ReadRecord(rd, r, kElementTransfer);
}
void WritePRJMappingZone(ByteWriter& w, const rPRJMappingZone& r) {
    WriteRecord(w, r, kElementTransfer);
}
void ReadPRJMappingZone(ByteReader& rd, rPRJMappingZone& r) {
    ReadRecord(rd, r, kElementTransfer);
}
void WritePRJOrnament(ByteWriter& w, const rPRJOrnament& r) {
    WriteRecord(w, r, kElementTransfer);
}
void ReadPRJOrnament(ByteReader& rd, rPRJOrnament& r) {
    ReadRecord(rd, r, kElementTransfer);
}
void WritePRJLayer(ByteWriter& w, const rPRJLayer& r) {
    WriteRecord(w, r, kElementTransfer);
}
void ReadPRJLayer(ByteReader& rd, rPRJLayer& r) {
    ReadRecord(rd, r, kElementTransfer);
}
void WritePRJMeasure(ByteWriter& w, const rPRJMeasure& r) {
    WriteRecord(w, r, kElementTransfer);
}
void ReadPRJMeasure(ByteReader& rd, rPRJMeasure& r) {
    ReadRecord(rd, r, kElementTransfer);
}
void WritePRJLight(ByteWriter& w, const rPRJLight& r) {
    WriteRecord(w, r, kElementTransfer);
}
void ReadPRJLight(ByteReader& rd, rPRJLight& r) {
    ReadRecord(rd, r, kElementTransfer);
}
void WritePRJSubArrangement(ByteWriter& w, const rPRJSubArrangement& r) {
    WriteRecord(w, r, kElementTransfer);
}
void ReadPRJSubArrangement(ByteReader& rd, rPRJSubArrangement& r) {
    ReadRecord(rd, r, kElementTransfer);
}
void WritePRJOverlay(ByteWriter& w, const rPRJOverlay& r) {
    WriteRecord(w, r, kElementTransfer);
}
// Takes one overlay; how many follow is for the caller to know.
void ReadPRJOverlay(ByteReader& rd, rPRJOverlay& r) {
    ReadRecord(rd, r, kElementTransfer);
}

} // namespace vendrel
