#pragma once
// The on-disk form of an asset bundle: one file holding named entries. docs/ASSETS.md describes
// the layout byte by byte. Integers are little-endian.
//
//   header   32 bytes: "NMLB", version, flags, entry count, entry table size, data size, CRC-32
//   table    one record per entry: name length, name, kind, reserved byte, offset, size
//   data     the entries' bytes back to back; offsets are relative to the start of this section
//
// Write is deterministic: entries are sorted by name and nothing depends on time or machine.
// ReadIndex trusts nothing: every size and offset is checked against the file before it is
// used, so a damaged file gives an error that says what is wrong, never an out-of-bounds read.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"
#include "services/Asset.h"

namespace nomlet {

class BundleFile {
public:
    static constexpr std::string_view kMagic = "NMLB";
    static constexpr uint16_t kVersion = 1;
    static constexpr size_t kHeaderSize = 32;
    static constexpr size_t kEntryFixedSize = 20; // a table record without its name
    static constexpr size_t kMaxNameLength = 255;

    // One entry to write.
    struct Source {
        std::string name;
        AssetKind kind = AssetKind::Data;
        std::string bytes;
    };
    // One entry of a file that was read: where its bytes lie in the data section.
    struct Entry {
        std::string name;
        AssetKind kind = AssetKind::Data;
        uint64_t offset = 0;
        uint64_t size = 0;
    };
    struct Index {
        std::vector<Entry> entries; // in file order
        size_t dataStart = 0;       // offset of the data section in the file
    };

    // A valid entry name: 1 to 255 bytes, no '/', '\\' or control characters.
    static bool IsValidEntryName(std::string_view name);

    // The file holding these entries. Fails on an invalid or repeated name.
    static Result<std::string> Write(std::vector<Source> entries);

    // Checks the whole file and returns where each entry lies. `origin` names the file in errors.
    static Result<Index> ReadIndex(std::string_view file, std::string_view origin);

    // CRC-32 (the common reflected polynomial 0xEDB88320), as stored in the header.
    static uint32_t Crc32(std::string_view bytes, uint32_t crc = 0);
};

} // namespace nomlet
