/*
 * Lists the stored fields of the two file headers once and uses that list to write, read and, at
 * compile time, measure them. The public functions wrap the caller's byte stream in a RecordWriter
 * or RecordReader and pass it to Transfer, which starts with the shared part in TransferV1. The
 * version and name checks work on plain values, and the read and write functions here do not call
 * them.
 */
#include "files/record_headers.h"

#include "files/record_io.h"
#include "platform/core/windows1252.h"

namespace vendrel {
namespace {

// The first 40 bytes, shared by both headers and by the header of old files.
template <class IO, class R>
requires RecordOf<R, rPRJHeaderFile> || RecordOf<R, rSysHeaderFile>
constexpr void TransferV1(IO& io, R& h) {
    const size_t start = io.Position();
    io.Str(h.SoftType, kSoftTypeCapacity, "SoftType");
    // SoftType takes a length byte and 25 characters, 26 bytes; two more bring the int32 fields to
    // their natural alignment at 28.
    io.Pad(2);
    io.At(start, 28);
    io.I32(h.FileMajorVer);
    io.I32(h.FileMinorVer);
    io.U8(h.MajorVersion);
    io.U8(h.MinorVersion);
    io.U8(h.ReleaseVersion);
    io.U8(h.BuildVersion);
}

template <class IO, RecordOf<rPRJHeaderFile> R> constexpr void Transfer(IO& io, R& h) {
    TransferV1(io, h);
    io.Bool(h.AllowToUSeInOtherVersions, "AllowToUSeInOtherVersions");
    // The flag sits at offset 40, so 1 + 127 bytes end the header at 168; a new field must take
    // its bytes from these.
    io.Pad(127); // NewData
}

template <class IO, RecordOf<rSysHeaderFile> R> constexpr void Transfer(IO& io, R& h) {
    const size_t start = io.Position();
    TransferV1(io, h);
    io.Str(h.Name, kSystemNameCapacity, "Name");
    io.Str(h.Description, kSystemDescriptionCapacity, "Description");
    // 40 shared bytes, 1 + 22 for the name and 1 + 100 for the description make 164.
    io.At(start, 164);
    io.U8(h.UpdateVersion);
    io.Pad(127); // NewData
}

#if VENDREL_STATIC_RECORD_SIZES
static_assert(SizeOf<rPRJHeaderFile>([](auto& s, auto& r) { Transfer(s, r); }) == kPRJHeaderSize);
static_assert(SizeOf<rPRJHeaderFile>([](auto& s, auto& r) { TransferV1(s, r); }) == kPRJHeaderV1Size);
static_assert(SizeOf<rSysHeaderFile>([](auto& s, auto& r) { Transfer(s, r); }) == kSysHeaderSize);
#endif

} // namespace

void WritePRJHeader(ByteWriter& w, const rPRJHeaderFile& h) {
    RecordWriter io(w);
    Transfer(io, h);
}

void ReadPRJHeader(ByteReader& r, rPRJHeaderFile& h) {
    RecordReader io(r);
    Transfer(io, h);
}

void ReadPRJHeaderV1(ByteReader& r, rPRJHeaderFile& h) {
    // TransferV1 does not touch AllowToUSeInOtherVersions, so a reused h would otherwise keep its
    // old value.
    h = rPRJHeaderFile{};
    RecordReader io(r);
    TransferV1(io, h);
}

void WriteSysHeader(ByteWriter& w, const rSysHeaderFile& h) {
    RecordWriter io(w);
    Transfer(io, h);
}

void ReadSysHeader(ByteReader& r, rSysHeaderFile& h) {
    RecordReader io(r);
    Transfer(io, h);
}

int ProgramVersionNumber(uint8_t major, uint8_t minor, uint8_t release) {
    return major * 100 + minor * 10 + release;
}

void RefuseOldLayoutVersion(uint8_t major, uint8_t minor, uint8_t release) {
    // 1.3.5 gives 135 and is refused; 1.3.6 gives 136 and passes.
    if (ProgramVersionNumber(major, minor, release) < kFirstCurrentLayoutVersion) {
        throw ERangeError("Cannot store a file marked as written by version " + std::to_string(major) + "." +
                          std::to_string(minor) + "." + std::to_string(release) +
                          ": it would be read with the layout of versions before 1.3.6");
    }
}

bool IsSoftType(const std::string& storedSoftType, const std::string& softwareName) {
    // The cut comes after the conversion because the capacity counts single-byte characters;
    // cutting the UTF-8 text could split a character.
    std::string asStored = Utf8ToWindows1252(softwareName);
    if (asStored.size() > kSoftTypeCapacity) {
        asStored.resize(kSoftTypeCapacity);
    }
    return storedSoftType == Windows1252ToUtf8(asStored);
}

} // namespace vendrel
