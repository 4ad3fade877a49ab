/*
 * Decodes and encodes the values of a table file over one byte string. Reads go through Need,
 * which latches failed_ at the first shortfall, and the list readers build on ReadListCount, whose
 * cap bounds their loops. Trouble is reported through state rather than return values, so a zero
 * from a read means nothing until Failed() or Damaged() has been checked. Writes append and leave
 * the read index alone.
 */
#include "config/ByteBuf.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace nomlet {

// Floats and doubles are copied as raw memory, so the host's byte order must be the file's.
// Compact integers are assembled by shifts and do not depend on it.
static_assert(std::endian::native == std::endian::little, "the table files are little-endian");

// Returns false on every path, so Need can pass the result straight on. The read index does not
// move.
bool ByteBuf::Fail(size_t n, const char* what) {
    if (failed_) return false;
    failed_ = true;
    // A list cut short earlier may already have left its message; that was the first problem, so
    // it is kept.
    if (!error_.empty()) return false;
    error_ = std::string(what) + " needs " + std::to_string(n) + " bytes at offset " + std::to_string(readIndex_) +
             ", " + std::to_string(bytes_.size() - readIndex_) + " left";
    return false;
}

// Takes over from ReadCompactUint for values of two bytes or more, and for an exhausted or failed
// buffer, which the first Need turns into 0. Each branch checks the whole length before moving the
// index, so a truncated integer consumes nothing.
uint32_t ByteBuf::ReadLongCompactUint() {
    if (!Need(1, "a compact integer")) return 0;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes_.data()) + readIndex_;
    const uint32_t h = p[0];
    if (h < 0x80) {
        readIndex_ += 1;
        return h;
    }
    if (h < 0xC0) {
        if (!Need(2, "a compact integer")) return 0;
        readIndex_ += 2;
        // Bytes 0x81 0x2C give (0x01 << 8) | 0x2C = 300.
        return ((h & 0x3F) << 8) | p[1];
    }
    if (h < 0xE0) {
        if (!Need(3, "a compact integer")) return 0;
        readIndex_ += 3;
        return ((h & 0x1F) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    if (h < 0xF0) {
        if (!Need(4, "a compact integer")) return 0;
        readIndex_ += 4;
        return ((h & 0x0F) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    }
    // From 0xF0 up, the first byte is only a marker: its low bits are ignored and the next four
    // bytes hold the value.
    if (!Need(5, "a compact integer")) return 0;
    readIndex_ += 5;
    return (uint32_t(p[1]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 8) | p[4];
}

float ByteBuf::ReadFloat() {
    if (!Need(4, "a float")) return 0;
    float value;
    // The read index can have any alignment, so the bytes are copied out rather than read through
    // a float pointer.
    std::memcpy(&value, bytes_.data() + readIndex_, 4);
    readIndex_ += 4;
    return value;
}

double ByteBuf::ReadDouble() {
    if (!Need(8, "a double")) return 0;
    double value;
    std::memcpy(&value, bytes_.data() + readIndex_, 8);
    readIndex_ += 8;
    return value;
}

std::string ByteBuf::ReadString() { return std::string(ReadStringView()); }


// The bytes left serve as the count because an element takes at least one byte. Only capped_ is
// set, so reading goes on, but Damaged() stays true.
int ByteBuf::CapListCount(int32_t n) {
    if (!capped_ && error_.empty()) {
        error_ = "a list of " + std::to_string(n) + " elements at offset " + std::to_string(readIndex_) + " with " +
                 std::to_string(Size()) + " bytes left";
    }
    capped_ = true;
    return Size();
}

std::vector<float> ByteBuf::ReadFloatList() {
    std::vector<float> values;
    const int n = ReadListCount();
    values.reserve(static_cast<size_t>(n));
    // The cap counts bytes, not floats: with 12 bytes left, a declared 1000 becomes 12, three
    // floats are read, and the fourth read fails, adds a zero and ends the loop.
    for (int i = 0; i < n && !failed_; ++i) values.push_back(ReadFloat());
    return values;
}

std::vector<int32_t> ByteBuf::ReadIntList() {
    std::vector<int32_t> values;
    const int n = ReadListCount();
    values.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n && !failed_; ++i) values.push_back(ReadInt());
    return values;
}

// Flattens the lists into one value array plus the end offset of each list: [[1,2],[3]] becomes
// values 1,2,3 and ends 2,3.
IntListList ByteBuf::ReadIntListList() {
    listEnds_.clear();
    listValues_.clear();
    const int n = ReadListCount();
    for (int i = 0; i < n && !failed_; ++i) {
        const int count = ReadListCount();
        for (int k = 0; k < count && !failed_; ++k) listValues_.push_back(ReadInt());
        listEnds_.push_back(static_cast<uint32_t>(listValues_.size()));
    }
    return IntListList(listEnds_, listValues_);
}

// Writes 300 as 0x81 0x2C. A negative int arrives here as a large unsigned value, so -1 takes the
// full five bytes.
void ByteBuf::WriteCompactUint(uint32_t value) {
    if (value < (1u << 7)) {
        bytes_.push_back(static_cast<char>(value));
    } else if (value < (1u << 14)) {
        bytes_.push_back(static_cast<char>(0x80 | (value >> 8)));
        bytes_.push_back(static_cast<char>(value & 0xFF));
    } else if (value < (1u << 21)) {
        bytes_.push_back(static_cast<char>(0xC0 | (value >> 16)));
        bytes_.push_back(static_cast<char>((value >> 8) & 0xFF));
        bytes_.push_back(static_cast<char>(value & 0xFF));
    } else if (value < (1u << 28)) {
        bytes_.push_back(static_cast<char>(0xE0 | (value >> 24)));
        bytes_.push_back(static_cast<char>((value >> 16) & 0xFF));
        bytes_.push_back(static_cast<char>((value >> 8) & 0xFF));
        bytes_.push_back(static_cast<char>(value & 0xFF));
    } else {
        bytes_.push_back(static_cast<char>(0xF0));
        bytes_.push_back(static_cast<char>(value >> 24));
        bytes_.push_back(static_cast<char>((value >> 16) & 0xFF));
        bytes_.push_back(static_cast<char>((value >> 8) & 0xFF));
        bytes_.push_back(static_cast<char>(value & 0xFF));
    }
}

void ByteBuf::WriteFloat(float value) {
    char raw[4];
    std::memcpy(raw, &value, 4);
    bytes_.append(raw, 4);
}

void ByteBuf::WriteDouble(double value) {
    char raw[8];
    std::memcpy(raw, &value, 8);
    bytes_.append(raw, 8);
}

void ByteBuf::WriteString(std::string_view value) {
    // The length is in bytes, not characters, as ReadStringView expects.
    WriteSize(static_cast<int32_t>(value.size()));
    bytes_.append(value);
}

void ByteBuf::WriteFloatList(const std::vector<float>& values) {
    WriteSize(static_cast<int32_t>(values.size()));
    for (float v : values) WriteFloat(v);
}

void ByteBuf::WriteIntList(const std::vector<int32_t>& values) {
    WriteSize(static_cast<int32_t>(values.size()));
    for (int32_t v : values) WriteInt(v);
}

void ByteBuf::WriteIntListList(const IntListList& values) {
    WriteSize(static_cast<int32_t>(values.size()));
    for (IntListList::List inner : values) {
        WriteSize(static_cast<int32_t>(inner.size()));
        for (int32_t v : inner) WriteInt(v);
    }
}

} // namespace nomlet
