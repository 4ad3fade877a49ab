#pragma once
// Field-by-field JSON writing and reading of plain records. A record lists its fields once:
//
//     template <typename Self, typename Visit>
//     static void Fields(Self& self, Visit& visit) { visit("Gold", self.Gold); ... }
//
// and WriteRecordJson / ReadRecordJson turn it into text and back. Member names are the field
// names; the writer follows JsonWriterSettings (null and default members left out, compact) and
// keeps the declaration order so that the same record always gives the same text. The reader
// leaves a field at its constructed value when its member is absent or null, ignores members it
// does not know, and rejects a member of the wrong kind with a message naming it; a text that
// fails leaves the target record untouched. A fixed-size array takes the length found in the
// text: a shorter one keeps the new record's values for the entries it lacks, a longer one's
// extra entries are dropped (a save from a build with another number of slots still loads).

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/BoundedJson.h"
#include "engine/Result.h"
#include "framework/DateTime.h"
#include "save/IntMap.h"
#include "save/IsoDateTime.h"
#include "save/JsonTextWriter.h"
#include "save/JsonWriterSettings.h"

namespace nomlet {

class JsonFieldWriter {
public:
    explicit JsonFieldWriter(const JsonWriterSettings& settings = JsonWriterSettings::Current());

    void operator()(const char* name, const int32_t& value);
    void operator()(const char* name, const double& value);
    void operator()(const char* name, const bool& value);
    void operator()(const char* name, const std::optional<std::string>& value);
    void operator()(const char* name, const DateTime& value);
    void operator()(const char* name, const std::optional<std::vector<int32_t>>& value);
    void operator()(const char* name, const IntMap& value);
    template <size_t N>
    void operator()(const char* name, const std::array<int32_t, N>& value) {
        object_[name] = nlohmann::ordered_json(value);
    }
    template <size_t N>
    void operator()(const char* name, const std::array<DateTime, N>& value) {
        auto array = nlohmann::ordered_json::array();
        for (const auto& item : value) array.push_back(FormatIsoDateTime(item));
        object_[name] = std::move(array);
    }

    const nlohmann::ordered_json& Object() const { return object_; }
    std::string Text() const;

private:
    const JsonWriterSettings& settings_;
    nlohmann::ordered_json object_ = nlohmann::ordered_json::object();
};

class JsonFieldReader {
public:
    explicit JsonFieldReader(const nlohmann::json& object) : object_(object) {}

    void operator()(const char* name, int32_t& value);
    void operator()(const char* name, double& value);
    void operator()(const char* name, bool& value);
    void operator()(const char* name, std::optional<std::string>& value);
    void operator()(const char* name, DateTime& value);
    void operator()(const char* name, std::optional<std::vector<int32_t>>& value);
    void operator()(const char* name, IntMap& value);
    template <size_t N>
    void operator()(const char* name, std::array<int32_t, N>& value) {
        const nlohmann::json* member = Member(name);
        if (!member) return;
        if (!member->is_array()) return Fail(name, "expected an array of integers");
        std::array<int32_t, N> out = value;
        for (size_t i = 0; i < std::min(N, member->size()); ++i) {
            if (!ToInt((*member)[i], out[i])) return Fail(name, "expected an array of integers");
        }
        value = out;
    }
    template <size_t N>
    void operator()(const char* name, std::array<DateTime, N>& value) {
        const nlohmann::json* member = Member(name);
        if (!member) return;
        if (!member->is_array()) return Fail(name, "expected an array of date-times");
        std::array<DateTime, N> out = value;
        for (size_t i = 0; i < std::min(N, member->size()); ++i) {
            if (!ToDate((*member)[i], out[i])) return Fail(name, "expected an array of date-times");
        }
        value = out;
    }

    const Status& status() const { return status_; }

private:
    // The member, or null when it is absent or null (the field keeps its value) or an earlier
    // member already failed.
    const nlohmann::json* Member(const char* name) const;
    void Fail(const char* name, const std::string& why);
    static bool ToInt(const nlohmann::json& value, int32_t& out);
    static bool ToDate(const nlohmann::json& value, DateTime& out);

    const nlohmann::json& object_;
    Status status_;
};

// The same text through a JSON tree (indented output, and the reference the direct writer is
// tested against).
template <typename Record>
std::string WriteRecordJsonTree(const Record& record, const JsonWriterSettings& settings = JsonWriterSettings::Current()) {
    JsonFieldWriter writer(settings);
    Record::Fields(record, writer);
    return writer.Text();
}

// Compact text (the game's setting) is written directly; indented text goes through the tree.
template <typename Record>
std::string WriteRecordJson(const Record& record, const JsonWriterSettings& settings = JsonWriterSettings::Current()) {
    if (settings.indent < 0) {
        JsonTextWriter text(settings);
        Record::Fields(record, text);
        return std::move(text).Text();
    }
    return WriteRecordJsonTree(record, settings);
}

// The same text into `out` (replaced; a compact text reuses the buffer's capacity).
template <typename Record>
void WriteRecordJsonTo(const Record& record, std::string& out,
                       const JsonWriterSettings& settings = JsonWriterSettings::Current()) {
    if (settings.indent < 0) {
        JsonTextWriter text(out, settings);
        Record::Fields(record, text);
        text.Finish();
        return;
    }
    out = WriteRecordJsonTree(record, settings);
}

// Parses `text` (which must be one JSON object) into a fresh record and, when every member is
// valid, replaces `record` with it.
template <typename Record>
Status ReadRecordJson(std::string_view text, Record& record) {
    Result<nlohmann::json> object = ParseBoundedJson(text, "");
    if (!object) return object.error();
    if (!object->is_object()) return MakeError("not a JSON object");
    Record fresh;
    JsonFieldReader reader(*object);
    Record::Fields(fresh, reader);
    if (!reader.status().ok()) return reader.status();
    record = std::move(fresh);
    return Status::Ok();
}

} // namespace nomlet
