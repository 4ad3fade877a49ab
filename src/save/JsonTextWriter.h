#pragma once
// Writes a record's fields straight into compact JSON text, with no tree in between: the save
// pass serializes every dirty document on the main thread, and building a tree member by member
// cost several times the text itself. The output is byte for byte what JsonFieldWriter's tree
// dumps compactly (the tests hold the two together); indented output stays with the tree writer.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/DateTime.h"
#include "save/IntMap.h"
#include "save/JsonWriterSettings.h"

namespace nomlet {

class JsonTextWriter {
public:
    explicit JsonTextWriter(const JsonWriterSettings& settings = JsonWriterSettings::Current());
    // Writes into `out`, replacing its text but keeping its capacity: the save pass serializes
    // each document into the same buffer every time, so a pass allocates nothing for its texts.
    explicit JsonTextWriter(std::string& out, const JsonWriterSettings& settings = JsonWriterSettings::Current());
    // An unfinished writer leaves the buffer holding the text written so far.
    ~JsonTextWriter();
    JsonTextWriter(const JsonTextWriter&) = delete;
    JsonTextWriter& operator=(const JsonTextWriter&) = delete;

    void operator()(const char* name, const int32_t& value);
    void operator()(const char* name, const double& value);
    void operator()(const char* name, const bool& value);
    void operator()(const char* name, const std::optional<std::string>& value);
    void operator()(const char* name, const DateTime& value);
    void operator()(const char* name, const std::optional<std::vector<int32_t>>& value);
    void operator()(const char* name, const IntMap& value);
    template <size_t N>
    void operator()(const char* name, const std::array<int32_t, N>& value) {
        Name(name);
        IntArray(value.data(), N);
    }
    template <size_t N>
    void operator()(const char* name, const std::array<DateTime, N>& value) {
        Name(name);
        Put('[');
        for (size_t i = 0; i < N; ++i) {
            if (i) Put(',');
            Date(value[i]);
        }
        Put(']');
    }

    // Closes the object; the writer is spent afterwards.
    void Finish();
    // The finished object (of a writer with its own buffer); the writer is spent afterwards.
    std::string Text() &&;

private:
    // The text is written through a cursor into the buffer's own bytes (the buffer is kept at
    // its full size while writing and cut to the text at the end): a member's characters are
    // stored once, where they stay, with no append call per piece and no staging copy.
    char* Room(size_t bytes) {
        if (static_cast<size_t>(end_ - at_) < bytes) Grow(bytes);
        return at_;
    }
    void Grow(size_t bytes);
    void Put(char c) {
        *Room(1) = c;
        ++at_;
    }
    void Put(std::string_view text);
    void Name(const char* name);
    void Int(int64_t value);
    void IntArray(const int32_t* values, size_t count);
    void String(std::string_view text);
    void Date(const DateTime& value);

    const JsonWriterSettings& settings_;
    std::string own_;
    std::string& out_; // own_, or the caller's buffer
    char* at_ = nullptr;  // the cursor in out_
    char* end_ = nullptr; // out_'s end
};

} // namespace nomlet
