#pragma once
// The process-wide settings of every JSON text the game writes (save documents, backend
// requests): members whose value is null or equal to their type's default (0, 0.0, false, the
// zero date) are left out, and the output is compact. Set once at start-up, before any document
// is loaded, and read on the main thread; the defaults are already the game's.

namespace nomlet {

struct JsonWriterSettings {
    bool ignoreNull = true;    // leave out members whose value is null
    bool ignoreDefault = true; // leave out members equal to their type's default value
    int indent = -1;           // -1: compact; otherwise spaces per level

    static const JsonWriterSettings& Current();
    static void SetCurrent(const JsonWriterSettings& settings);
};

} // namespace nomlet
