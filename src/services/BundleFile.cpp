/*
 * Writes and reads bundles: a fixed header, a table of entry records, then the entries' bytes back
 * to back. Write sorts and checks the sources, builds the table with running offsets and fills in
 * the checksum last. ReadIndex checks header, sizes and checksum before it walks the table, and
 * returns names and positions, not the bytes themselves. Put, PutAt and Get store numbers lowest
 * byte first on every machine. Crc32 covers all that follows the header, with a carry-less
 * multiplication path for long input and tables for the rest.
 */
#include "services/BundleFile.h"
#include "engine/CpuFeatures.h"
#include "engine/Excerpt.h"

#include <algorithm>
#include <array>
#include <set>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace nomlet {

namespace {

// Byte positions of the header fields, shared by Write and ReadIndex. Version and flags take 2
// bytes each, the data size 8 and the other numbers 4, so the last field ends at byte 32.
constexpr size_t kMagicOffset = 0;
constexpr size_t kVersionOffset = 4;
constexpr size_t kFlagsOffset = 6;
constexpr size_t kCountOffset = 8;
constexpr size_t kTableSizeOffset = 12;
constexpr size_t kDataSizeOffset = 16;
constexpr size_t kCrcOffset = 24;
constexpr size_t kReservedOffset = 28;

// Slicing by 8: table k holds the CRC of a byte followed by k zero bytes, so that eight bytes are
// folded in with eight look-ups and no dependency between them. A bundle is checked in full each
// time it is read, the 3 MB of sounds included, so this is most of the cost of reading one.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;
constexpr CrcTables MakeCrcTables() {
    CrcTables tables{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        // One step per bit, lowest bit first. For i = 128 seven steps only shift, leaving 1; the
        // eighth shifts that out and leaves the polynomial itself, so tables[0][128] is
        // 0xEDB88320.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][i] = c;
    }
    for (size_t k = 1; k < 8; ++k) {
        // Takes the entry of the table before and feeds it one more zero byte, the same step as
        // Crc32's byte loop.
        for (uint32_t i = 0; i < 256; ++i) tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF];
    }
    return tables;
}
constexpr CrcTables kCrcTables = MakeCrcTables();

#if defined(__x86_64__)
// CRC-32 by carry-less multiplication: four 128-bit lanes folded over 64-byte blocks, then
// one lane over 16-byte blocks, folded to 64 bits and Barrett-reduced (the bit-reflected constants
// of Intel's "Fast CRC Computation for Generic Polynomials Using PCLMULQDQ"). Takes and gives the
// register (the complemented CRC); `n` is at least 64 and a multiple of 16.
__attribute__((target("pclmul,sse4.1"))) inline __m128i Load16(const uint8_t* at) {
    // An unaligned load, since the bytes come from a string_view that may start anywhere.
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// x folded over 128 bits onto the next 16 bytes.
__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold16(__m128i x, __m128i k, __m128i next) {
    // Selector 0x11 multiplies the two high halves, 0x00 the two low halves; their XOR is x
    // carried forward to where `next` lies.
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x11), _mm_clmulepi64_si128(x, k, 0x00)), next);
}

__attribute__((target("pclmul,sse4.1"))) uint32_t FoldCrc(const uint8_t* p, size_t n, uint32_t crc) {
    // k1k2 carries a lane 64 bytes on, k3k4 carries it 16; the other two serve the final
    // reduction.
    alignas(16) static constexpr uint64_t k1k2[] = {0x0154442bd4, 0x01c6e41596};
    alignas(16) static constexpr uint64_t k3k4[] = {0x01751997d0, 0x00ccaa009e};
    alignas(16) static constexpr uint64_t k5k0[] = {0x0163cd6124, 0x0000000000};
    alignas(16) static constexpr uint64_t poly[] = {0x01db710641, 0x01f7011641};
    // The incoming register enters by XOR into the first four bytes. The first 64 bytes fill the
    // lanes before any folding, hence the minimum length.
    __m128i x1 = _mm_xor_si128(Load16(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x2 = Load16(p + 16), x3 = Load16(p + 32), x4 = Load16(p + 48);
    p += 64;
    n -= 64;
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(k1k2));
    // With 144 bytes, 64 fill the lanes, one round here takes 64 more, and the single-lane loop
    // below takes the last 16.
    for (; n >= 64; p += 64, n -= 64) {
        x1 = Fold16(x1, k, Load16(p));
        x2 = Fold16(x2, k, Load16(p + 16));
        x3 = Fold16(x3, k, Load16(p + 32));
        x4 = Fold16(x4, k, Load16(p + 48));
    }
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(k3k4));
    // The lanes are merged in file order, as each fold moves x1 exactly 16 bytes on to the next
    // lane's place.
    x1 = Fold16(x1, k, x2);
    x1 = Fold16(x1, k, x3);
    x1 = Fold16(x1, k, x4);
    // A rest of fewer than 16 bytes would be dropped without a sign, so Crc32 passes whole blocks
    // only.
    for (; n >= 16; p += 16, n -= 16) x1 = Fold16(x1, k, Load16(p));
    // 128 bits to 64.
    __m128i x = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k, 0x10));
    // Keeps the low 32 bits of each 64-bit half.
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k5k0));
    x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), k, 0x00), _mm_srli_si128(x, 4));
    // Barrett reduction to 32 bits.
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(poly));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), k, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), k, 0x00);
    // The result lies in the second 32-bit lane. It is still the raw register; Crc32 complements
    // it.
    return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(x, t), 1));
}

// Asked once at start-up. A Crc32 call from an earlier static initialiser would see false and use
// the tables, with the same result.
const bool kFoldCrc = cpu::HasClmul();
#endif

template <typename T>
void Put(std::string& out, T value) {
    // Lowest byte first whatever the machine's own order: the 16-bit value 0x0102 is appended as
    // 02 01.
    for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF));
}

// Overwrites bytes that exist already and does not grow the string, so `out` must reach at least
// to at + sizeof(T).
template <typename T>
void PutAt(std::string& out, size_t at, T value) {
    for (size_t i = 0; i < sizeof(T); ++i) out[at + i] = static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
}

// The caller has checked that sizeof(T) bytes are there.
template <typename T>
T Get(std::string_view bytes, size_t at) {
    uint64_t value = 0;
    // The step through uint8_t matters where char is signed: a byte of 0xFF would otherwise widen
    // to all ones and spoil the higher bytes.
    for (size_t i = 0; i < sizeof(T); ++i) value |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return static_cast<T>(value);
}

std::string Prefix(std::string_view origin) { return "bundle " + std::string(origin) + ": "; }

} // namespace

uint32_t BundleFile::Crc32(std::string_view bytes, uint32_t crc) {
    // Complemented here and again on return, so checksums chain: Crc32(b, Crc32(a)) equals the
    // checksum of a followed by b, and empty input returns `crc` unchanged.
    crc = ~crc;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t n = bytes.size();
    const auto& t = kCrcTables;
#if defined(__x86_64__)
    if (kFoldCrc && n >= 64) {
        // Rounded down to a multiple of 16: of 100 bytes, 96 are folded and the last 4 go through
        // the byte loop.
        const size_t blocks = n & ~size_t{15};
        crc = FoldCrc(p, blocks, crc);
        p += blocks;
        n -= blocks;
    }
#endif
    for (; n >= 8; p += 8, n -= 8) {
        // Little-endian words assembled byte by byte: no alignment or byte-order assumption.
        const uint32_t lo = crc ^ (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
        // The first byte uses table 7 because seven more bytes of the group follow it; the last
        // uses table 0. Only the first four bytes mix with the old register, which is 32 bits
        // wide.
        crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][p[4]] ^
              t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; n > 0; ++p, --n) crc = t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

bool BundleFile::IsValidEntryName(std::string_view name) {
    // Write stores the length in 16 bits, so kMaxNameLength must not go above 65535.
    if (name.empty() || name.size() > kMaxNameLength) return false;
    return std::none_of(name.begin(), name.end(), [](char ch) {
        // Unsigned, or bytes from 0x80 up could count as negative and fail as control characters;
        // names in UTF-8 pass.
        const auto c = static_cast<unsigned char>(ch);
        return c < 0x20 || c == 0x7F || c == '/' || c == '\\';
    });
}

Result<std::string> BundleFile::Write(std::vector<Source> entries) {
    // Sorting puts equal names side by side for the check below, and spares ReadIndex its set of
    // names.
    std::sort(entries.begin(), entries.end(), [](const Source& a, const Source& b) { return a.name < b.name; });
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!IsValidEntryName(entries[i].name)) return MakeError("invalid entry name \"" + Excerpt(entries[i].name) + "\"");
        if (i > 0 && entries[i].name == entries[i - 1].name) {
            return MakeError("two entries named \"" + Excerpt(entries[i].name) + "\"");
        }
    }
    if (entries.size() > UINT32_MAX) return MakeError("too many entries");

    std::string table;
    // Counted from the start of the data section, not of the file: entries of 10 and 5 bytes get
    // offsets 0 and 10, and the data size becomes 15.
    uint64_t offset = 0;
    for (const Source& entry : entries) {
        // A record is the name's length (2 bytes), the name, kind (1), a reserved byte, offset (8)
        // and size (8): 20 bytes plus the name. ReadIndex reads the same order, so the two must
        // change together.
        Put<uint16_t>(table, static_cast<uint16_t>(entry.name.size()));
        table += entry.name;
        Put<uint8_t>(table, static_cast<uint8_t>(entry.kind));
        Put<uint8_t>(table, 0);
        Put<uint64_t>(table, offset);
        Put<uint64_t>(table, entry.bytes.size());
        offset += entry.bytes.size();
    }
    if (table.size() > UINT32_MAX) return MakeError("entry table too large");

    std::string file(kHeaderSize, '\0');
    file.replace(kMagicOffset, kMagic.size(), kMagic);
    PutAt<uint16_t>(file, kVersionOffset, kVersion);
    PutAt<uint16_t>(file, kFlagsOffset, 0);
    PutAt<uint32_t>(file, kCountOffset, static_cast<uint32_t>(entries.size()));
    PutAt<uint32_t>(file, kTableSizeOffset, static_cast<uint32_t>(table.size()));
    PutAt<uint64_t>(file, kDataSizeOffset, offset);
    PutAt<uint32_t>(file, kReservedOffset, 0);
    file.reserve(kHeaderSize + table.size() + offset);
    file += table;
    for (const Source& entry : entries) file += entry.bytes;
    // Last, because it covers the finished table and data. The header lies outside the sum, so
    // filling in this field does not change it.
    PutAt<uint32_t>(file, kCrcOffset, Crc32(std::string_view(file).substr(kHeaderSize)));
    return file;
}

Result<BundleFile::Index> BundleFile::ReadIndex(std::string_view file, std::string_view origin) {
    const std::string prefix = Prefix(origin);
    // Past this check each header field can be read without a further bounds test.
    if (file.size() < kHeaderSize) {
        return MakeError(prefix + "truncated header: the file holds " + std::to_string(file.size()) +
                         " bytes, a bundle starts with a " + std::to_string(kHeaderSize) + "-byte header");
    }
    if (file.substr(kMagicOffset, kMagic.size()) != kMagic) return MakeError(prefix + "not a bundle file (bad magic)");
    const auto version = Get<uint16_t>(file, kVersionOffset);
    if (version != kVersion) {
        return MakeError(prefix + "unsupported version " + std::to_string(version) + " (this build reads " +
                         std::to_string(kVersion) + ")");
    }
    if (Get<uint16_t>(file, kFlagsOffset) != 0 || Get<uint32_t>(file, kReservedOffset) != 0) {
        return MakeError(prefix + "unknown flags in the header");
    }
    const auto count = Get<uint32_t>(file, kCountOffset);
    const auto tableSize = Get<uint32_t>(file, kTableSizeOffset);
    const auto dataSize = Get<uint64_t>(file, kDataSizeOffset);
    const size_t available = file.size() - kHeaderSize;
    // Compared piece by piece so that a huge declared size cannot wrap around.
    if (tableSize > available || dataSize > available - tableSize) {
        return MakeError(prefix + "truncated: the header declares " + std::to_string(tableSize) + " table and " +
                         std::to_string(dataSize) + " data bytes, the file holds " + std::to_string(available) +
                         " after the header");
    }
    // The check above keeps this subtraction from wrapping. The sizes must fill the file exactly:
    // with 100 bytes after the header and a table of 40, only a data size of 60 passes.
    if (dataSize != available - tableSize) {
        return MakeError(prefix + std::to_string(available - tableSize - dataSize) +
                         " bytes after the declared end of the data section");
    }
    const uint32_t storedCrc = Get<uint32_t>(file, kCrcOffset);
    // A match shows only that the bytes are those the checksum was made for, so each record is
    // still checked below.
    const uint32_t actualCrc = Crc32(file.substr(kHeaderSize));
    if (storedCrc != actualCrc) return MakeError(prefix + "checksum mismatch (the file is damaged)");
    // Keeps reserve below from asking for memory the file cannot justify: at 20 bytes or more a
    // record, a table of 100 bytes holds at most 5.
    if (count > tableSize / kEntryFixedSize) {
        return MakeError(prefix + "entry count " + std::to_string(count) + " does not fit a table of " +
                         std::to_string(tableSize) + " bytes");
    }

    Index index;
    // An entry's bytes start in the file at dataStart plus its offset.
    index.dataStart = kHeaderSize + tableSize;
    index.entries.reserve(count);
    const std::string_view table = file.substr(kHeaderSize, tableSize);
    // Write stores the names sorted, so a repeat is found by comparing neighbours; from the first
    // name out of order on, each is checked against the set of every name before it.
    bool ascending = true;
    std::set<std::string_view> seen;
    size_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // Built only for a message: a bundle holds hundreds of entries.
        auto where = [&prefix, i, count] { return prefix + "entry " + std::to_string(i + 1) + " of " + std::to_string(count); };
        // `at` never passes the end of the table, so this subtraction cannot wrap.
        if (table.size() - at < 2) return MakeError(where() + ": the entry table ends inside the record");
        const auto nameLength = Get<uint16_t>(table, at);
        at += 2;
        // Covers the rest of the record at once, the name and the 18 bytes after it, so the reads
        // below need no checks of their own.
        if (table.size() - at < nameLength + kEntryFixedSize - 2) {
            return MakeError(where() + ": the entry table ends inside the record");
        }
        Entry entry;
        entry.name.assign(table.substr(at, nameLength));
        at += nameLength;
        if (!IsValidEntryName(entry.name)) return MakeError(where() + ": invalid name");
        const auto kind = KindFromByte(Get<uint8_t>(table, at));
        if (!kind) return MakeError(where() + " (" + entry.name + "): unknown kind " + std::to_string(Get<uint8_t>(table, at)));
        entry.kind = *kind;
        at += 2; // kind and the reserved byte
        entry.offset = Get<uint64_t>(table, at);
        entry.size = Get<uint64_t>(table, at + 8);
        at += 16;
        // The offset is tested first so that the subtraction cannot wrap. With 100 data bytes,
        // offset 90 and size 20 fail, as only 10 are left; an empty entry at offset 100 passes.
        if (entry.offset > dataSize || entry.size > dataSize - entry.offset) {
            return MakeError(where() + " (" + entry.name + "): " + std::to_string(entry.size) + " bytes at offset " +
                             std::to_string(entry.offset) + " run past the end of the " + std::to_string(dataSize) +
                             "-byte data section");
        }
        // Equal neighbours end up here too: the set then holds the earlier name and the look-up
        // below finds the repeat. For a, c, b the set is filled with a and c when b arrives.
        if (ascending && !index.entries.empty() && !(index.entries.back().name < entry.name)) {
            ascending = false;
            for (const Entry& before : index.entries) seen.insert(before.name);
        }
        if (!ascending && seen.count(entry.name) != 0) {
            return MakeError(where() + ": second entry named \"" + Excerpt(entry.name) + "\"");
        }
        index.entries.push_back(std::move(entry));
        // Views of the names in place: the entries were reserved, they never move.
        if (!ascending) seen.insert(index.entries.back().name);
    }
    // The records must use up the table exactly, so a count set too low is an error and not a
    // shorter index.
    if (at != table.size()) {
        return MakeError(prefix + std::to_string(table.size() - at) + " bytes after the last entry record");
    }
    return index;
}

} // namespace nomlet
