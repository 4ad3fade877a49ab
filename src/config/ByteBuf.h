#pragma once
// The configuration byte buffer: the binary form of the table files. A buffer wraps one file's
// bytes with a read index; reads advance it, writes append at the end. Reads never throw and never
// read past the end: a read that needs more bytes than remain marks the buffer failed, returns a
// zero value, and every later read does the same, so a record reader checks Failed() once per row.
//
// Encoding: compact unsigned 32-bit integers of 1 to 5 bytes (big-endian after the first byte,
// whose high bits give the length); int and size are compact integers taken as two's complement;
// float and double are little-endian IEEE 754; a string is a size and that many UTF-8 bytes; a list
// is a size and its elements, where the size is capped by the bytes left. Writers always emit the
// shortest form of a compact integer; readers accept every form.
//
// Owned by whoever loads a table; never shared between threads.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/IntListList.h"

namespace nomlet {

class ByteBuf {
public:
    ByteBuf() = default;
    explicit ByteBuf(std::string bytes) : bytes_(std::move(bytes)) {}

    // Unread bytes (write index minus read index).
    int Size() const { return static_cast<int>(bytes_.size() - readIndex_); }
    int ReadIndex() const { return static_cast<int>(readIndex_); }
    const std::string& Bytes() const { return bytes_; }
    std::string Release() { return std::move(bytes_); }

    // True once a read ran out of bytes; ErrorMessage() says what was read where.
    bool Failed() const { return failed_; }
    // True once a list declared more elements than bytes remained (the list was cut short), or a
    // read failed: the bytes are not a whole file. Table loaders refuse such a file even when the
    // cut-short list was the last thing in it.
    bool Damaged() const { return failed_ || capped_; }
    // The first problem met, for the load error.
    const std::string& ErrorMessage() const { return error_; }

    uint32_t ReadCompactUint() {
        // One-byte values (below 128) are by far the most common: counts, ids, short lengths.
        if (!failed_ && readIndex_ < bytes_.size()) {
            const auto h = static_cast<uint8_t>(bytes_[readIndex_]);
            if (h < 0x80) {
                ++readIndex_;
                return h;
            }
        }
        return ReadLongCompactUint();
    }
    int32_t ReadInt() { return static_cast<int32_t>(ReadCompactUint()); }
    int32_t ReadSize() { return ReadInt(); }
    float ReadFloat();
    double ReadDouble();
    std::string ReadString();
    // A string as a view of the buffer's bytes: valid while the buffer lives, unchanged.
    std::string_view ReadStringView() {
        const int32_t n = ReadSize();
        if (failed_ || n < 1) return {};
        if (!Need(static_cast<size_t>(n), "a string")) return {};
        const std::string_view value(bytes_.data() + readIndex_, static_cast<size_t>(n));
        readIndex_ += static_cast<size_t>(n);
        return value;
    }

    // A list's declared element count, capped by the bytes left so that a damaged count can
    // never make a reader allocate or loop beyond the file; negative counts give no elements.
    int ReadListCount() {
        const int32_t n = ReadSize();
        if (failed_ || n < 0) return 0;
        return n <= Size() ? n : CapListCount(n);
    }
    std::vector<float> ReadFloatList();
    std::vector<int32_t> ReadIntList();
    IntListList ReadIntListList();

    void WriteCompactUint(uint32_t value);
    void WriteInt(int32_t value) { WriteCompactUint(static_cast<uint32_t>(value)); }
    void WriteSize(int32_t value) { WriteInt(value); }
    void WriteFloat(float value);
    void WriteDouble(double value);
    void WriteString(std::string_view value);
    void WriteFloatList(const std::vector<float>& values);
    void WriteIntList(const std::vector<int32_t>& values);
    void WriteIntListList(const IntListList& values);

private:
    // Checks that n more bytes can be read; marks the buffer failed otherwise.
    bool Need(size_t n, const char* what) {
        if (!failed_ && bytes_.size() - readIndex_ >= n) return true;
        return Fail(n, what);
    }
    bool Fail(size_t n, const char* what);
    int CapListCount(int32_t n);
    uint32_t ReadLongCompactUint();

    std::string bytes_;
    size_t readIndex_ = 0;
    bool failed_ = false;
    bool capped_ = false;
    std::string error_;
    // Scratch space of ReadIntListList, kept so that a table of such lists allocates it once.
    std::vector<uint32_t> listEnds_;
    std::vector<int32_t> listValues_;
};

} // namespace nomlet
