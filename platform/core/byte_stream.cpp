/*
 * Reads and writes binary data with the lowest byte first, whatever the machine's own byte order.
 * The reader's typed reads all go through Need, which checks the bytes left and moves the
 * position; errors name the byte where they arose and tell a file cut short from a damaged one.
 * The writer appends through Grow, which enforces the size limit. Short strings take a fixed room
 * on both sides, so a field's size never depends on its text.
 */
#include "platform/core/byte_stream.h"

#include "platform/core/numeric.h"
#include "platform/core/windows1252.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vendrel {
namespace {

// The size up to which a count's elements could belong to a real file of ours (projects with pictures
// reach a few tens of mebibytes).
constexpr uint64_t kPlausibleFileBytes = 256ull << 20;

template <typename U> U LoadLE(const uint8_t* p) {
    U v = 0;
    for (size_t i = 0; i < sizeof(U); ++i) {
        // The inner cast widens the byte before the shift; as a plain int it could not be shifted
        // by up to 56 bits. Bytes 34 12 give 0x1234.
        v |= static_cast<U>(static_cast<U>(p[i]) << (8 * i));
    }
    return v;
}

template <typename U> void StoreLE(uint8_t* p, U v) {
    for (size_t i = 0; i < sizeof(U); ++i) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

} // namespace

// ---- ByteReader ----

void ByteReader::Fail(const std::string& detail) const {
    // The message reports pos_, so callers that have already read the bad value put the position
    // back first.
    throw EReadError("The file is damaged: " + detail + " (byte " + std::to_string(pos_) + ").");
}

const uint8_t* ByteReader::Need(size_t n) {
    // Comparing with the bytes left avoids the overflow that pos_ + n could have. On failure the
    // position has not moved.
    if (n > Remaining()) {
        throw EReadError("The file is damaged or incomplete: it ends at byte " + std::to_string(Size()) +
                             ", but " + std::to_string(n) + " more bytes were expected at byte " +
                             std::to_string(pos_) + ".",
                         TReadFault::CutShort);
    }
    const uint8_t* p = data_.data() + pos_;
    pos_ += n;
    return p;
}

void ByteReader::Seek(size_t position) {
    // A position equal to the size is allowed: it is the end, where any further read of at least
    // one byte fails.
    if (position > Size()) {
        throw EReadError("The file is damaged or incomplete: it ends at byte " + std::to_string(Size()) +
                             ", before byte " + std::to_string(position) + ".",
                         TReadFault::CutShort);
    }
    pos_ = position;
}

void ByteReader::Skip(size_t n) {
    Need(n);
}

uint8_t ByteReader::U8() {
    return *Need(1);
}
uint16_t ByteReader::U16() {
    return LoadLE<uint16_t>(Need(2));
}
int16_t ByteReader::I16() {
    return static_cast<int16_t>(U16());
}
uint32_t ByteReader::U32() {
    return LoadLE<uint32_t>(Need(4));
}
int32_t ByteReader::I32() {
    return static_cast<int32_t>(U32());
}
int64_t ByteReader::I64() {
    return static_cast<int64_t>(LoadLE<uint64_t>(Need(8)));
}
float ByteReader::F32() {
    return std::bit_cast<float>(U32());
}
double ByteReader::F64() {
    return std::bit_cast<double>(LoadLE<uint64_t>(Need(8)));
}

std::span<const uint8_t> ByteReader::Bytes(size_t n) {
    // The span looks into the reader's data without copying, so it must not outlive that data.
    return {Need(n), n};
}

bool ByteReader::Bool8(const char* field) {
    const size_t at = pos_;
    const uint8_t v = U8();
    if (v > 1) {
        // Back to the start of the field, so that the message names its byte and not the one after
        // it.
        pos_ = at;
        Fail(std::string(field) + " holds " + std::to_string(v) + ", which is not a yes/no value");
    }
    return v == 1;
}

uint8_t ByteReader::Ordinal8(unsigned count, const char* field) {
    const size_t at = pos_;
    const uint8_t v = U8();
    if (v >= count) {
        pos_ = at;
        Fail(std::string(field) + " holds " + std::to_string(v) + ", which is not one of its " +
             std::to_string(count) + " values");
    }
    return v;
}

uint8_t ByteReader::Ordinal32(unsigned count, const char* field) {
    const size_t at = pos_;
    const uint32_t v = U32();
    if (v >= count) {
        pos_ = at;
        // Shown as signed, so FF FF FF FF reads as -1 in the message.
        Fail(std::string(field) + " holds " + std::to_string(static_cast<int32_t>(v)) +
             ", which is not one of its " + std::to_string(count) + " values");
    }
    // The result is a single byte, so it holds each accepted value only while count is at most
    // 256.
    return static_cast<uint8_t>(v);
}

// Checks a count against the bytes left, without moving the position, so that a caller can reject
// it before making room for the elements. With 4000 bytes left and elements of at least 8 bytes,
// up to 500 pass. A count of 1000 is reported as cut short, while 100 million, above the plausible
// 33554432, is reported as damage. A minimum size of 0 skips this comparison.
size_t ByteReader::CheckCount(int64_t count, size_t minElementSize, const char* what) const {
    if (count < 0) {
        Fail(std::string("the number of ") + what + " is negative (" + std::to_string(count) + ")");
    }
    const auto n = static_cast<uint64_t>(count);
    if (minElementSize > 0 && n > Remaining() / minElementSize) {
        // A count that a real file could hold, with fewer bytes left than it needs, is most likely a
        // file cut short; an absurd count is damage.
        const bool plausible = n <= kPlausibleFileBytes / minElementSize;
        throw EReadError("The file is damaged or incomplete: the number of " + std::string(what) + " (" +
                             std::to_string(count) + ") needs more than the " + std::to_string(Remaining()) +
                             " bytes left in the file (byte " + std::to_string(pos_) + ").",
                         plausible ? TReadFault::CutShort : TReadFault::Damaged);
    }
    return static_cast<size_t>(n);
}

std::string ByteReader::ShortString(size_t capacity, const char* field) {
    const size_t at = pos_;
    const uint8_t len = U8();
    if (len > capacity) {
        pos_ = at;
        Fail(std::string("the text ") + field + " claims " + std::to_string(len) +
             " characters but has room for " + std::to_string(capacity));
    }
    // The full capacity is consumed whatever the length: with capacity 10 and length 3, the field
    // takes 11 bytes and the first 3 characters are returned.
    const auto chars = Bytes(capacity);
    return Windows1252ToUtf8(std::string_view(reinterpret_cast<const char*>(chars.data()), len));
}

// ---- ByteWriter ----

uint8_t* ByteWriter::Grow(size_t n) {
    // Written as a subtraction so that a huge n cannot overflow the sum.
    if (n > kMaxStreamSize - buf_.size()) {
        throw ERangeError("Integer overflow: a file cannot grow beyond 2 GiB");
    }
    const size_t at = buf_.size();
    buf_.resize(at + n);
    // The pointer is good only until the next Grow, since resizing may move the buffer.
    return buf_.data() + at;
}

void ByteWriter::U8(uint8_t v) {
    *Grow(1) = v;
}
void ByteWriter::U16(uint16_t v) {
    StoreLE(Grow(2), v);
}
void ByteWriter::I16(int16_t v) {
    U16(static_cast<uint16_t>(v));
}
void ByteWriter::U32(uint32_t v) {
    StoreLE(Grow(4), v);
}
void ByteWriter::I32(int32_t v) {
    U32(static_cast<uint32_t>(v));
}
void ByteWriter::I64(int64_t v) {
    StoreLE(Grow(8), static_cast<uint64_t>(v));
}
// A negative zero is written as zero, the same value: reading a file back may give either, and a file
// written, read and written again then keeps its bytes.
void ByteWriter::F32(float v) {
    // A NaN does not compare equal to zero, so its bits are written unchanged.
    U32(std::bit_cast<uint32_t>(v == 0.0f ? 0.0f : v));
}
void ByteWriter::F64(double v) {
    StoreLE(Grow(8), std::bit_cast<uint64_t>(v == 0.0 ? 0.0 : v));
}

void ByteWriter::Bytes(std::span<const uint8_t> bytes) {
    // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!bytes.empty()) {
        std::memcpy(Grow(bytes.size()), bytes.data(), bytes.size());
    }
}

void ByteWriter::Zeros(size_t n) {
    Grow(n); // resize fills with zeros
}

void ByteWriter::ShortString(std::string_view utf8, size_t capacity) {
    // The length is stored in one byte, which cannot hold more than 255.
    if (capacity > 255) {
        throw ERangeError("A short string holds at most 255 characters");
    }
    // Plain ASCII is its own Windows-1252: written straight, without a converted copy (a project's
    // bytes, made after each command to tell whether it is modified, hold thousands of names).
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; })) {
        // Text longer than the room is cut, not refused; the branch below does the same.
        const size_t n = std::min(utf8.size(), capacity);
        uint8_t* at = Grow(1 + capacity); // resize fills with zeros
        at[0] = static_cast<uint8_t>(n);
        if (n > 0) {
            std::memcpy(at + 1, utf8.data(), n);
        }
        return;
    }
    // Converted before cutting, because capacity counts Windows-1252 bytes: "é" takes two bytes in
    // UTF-8 but one here, and a cut in the UTF-8 could split it.
    std::string text = Utf8ToWindows1252(utf8);
    if (text.size() > capacity) {
        text.resize(capacity);
    }
    U8(static_cast<uint8_t>(text.size()));
    Bytes({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    // Pads the field to its full 1 + capacity bytes, which is what the reader's ShortString
    // consumes.
    Zeros(capacity - text.size());
}

} // namespace vendrel
