#pragma once
// The JSON form of the backend's message records. A record lists its fields once:
//
//     template <typename Self, typename Visit>
//     static void Fields(Self& self, Visit& visit) { visit("uid", self.uid); ... }
//
// and WriteMessage / ReadMessage turn it into text and back. Member names are the field names.
// The writer leaves out what the other side reads as its default anyway: absent nested records,
// zero numbers, false, empty texts and empty lists. The reader is lenient the way both sides
// expect: unknown members are ignored, and absent or null members keep their default; a member of
// the wrong kind (a text where a number belongs, a number out of range) is refused with its path,
// and a refused text leaves nothing half-read. Field types: int32_t, int64_t, float, bool,
// std::string, std::optional<Record> and std::vector<Record>.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Result.h"
#include "engine/BoundedJson.h"

namespace nomlet::protocol {

class MessageWriter {
public:
    void operator()(const char* name, const int32_t& value);
    void operator()(const char* name, const int64_t& value);
    void operator()(const char* name, const float& value);
    void operator()(const char* name, const bool& value);
    void operator()(const char* name, const std::string& value);
    template <typename Record>
    void operator()(const char* name, const std::optional<Record>& value) {
        if (value) object_[name] = ToJson(*value);
    }
    template <typename Record>
    void operator()(const char* name, const std::vector<Record>& value) {
        if (!value.empty()) object_[name] = ToJson(value);
    }

    template <typename Record>
    static nlohmann::ordered_json ToJson(const Record& record) {
        MessageWriter writer;
        Record::Fields(record, writer);
        return std::move(writer.object_);
    }
    template <typename Record>
    static nlohmann::ordered_json ToJson(const std::vector<Record>& records) {
        auto array = nlohmann::ordered_json::array();
        for (const Record& record : records) array.push_back(ToJson(record));
        return array;
    }

private:
    nlohmann::ordered_json object_ = nlohmann::ordered_json::object();
};

class MessageReader {
public:
    // `path` prefixes member names in errors ("user.session.").
    MessageReader(const nlohmann::json& object, std::string path) : object_(object), path_(std::move(path)) {}

    void operator()(const char* name, int32_t& value);
    void operator()(const char* name, int64_t& value);
    void operator()(const char* name, float& value);
    void operator()(const char* name, bool& value);
    void operator()(const char* name, std::string& value);
    template <typename Record>
    void operator()(const char* name, std::optional<Record>& value) {
        const nlohmann::json* member = Member(name);
        if (!member) return;
        Result<Record> record = FromJson<Record>(*member, path_ + name);
        if (!record) return Fail(record.error());
        value = std::move(record).value();
    }
    template <typename Record>
    void operator()(const char* name, std::vector<Record>& value) {
        const nlohmann::json* member = Member(name);
        if (!member) return;
        Result<std::vector<Record>> records = ListFromJson<Record>(*member, path_ + name);
        if (!records) return Fail(records.error());
        value = std::move(records).value();
    }

    const Status& status() const { return status_; }

    // A fresh record read from `value`, which must be an object; `path` names it in errors.
    template <typename Record>
    static Result<Record> FromJson(const nlohmann::json& value, const std::string& path) {
        if (!value.is_object()) return MakeError(Where(path) + "expected an object");
        Record record;
        MessageReader reader(value, path.empty() ? std::string() : path + ".");
        Record::Fields(record, reader);
        if (!reader.status().ok()) return reader.status().error();
        return record;
    }
    template <typename Record>
    static Result<std::vector<Record>> ListFromJson(const nlohmann::json& value, const std::string& path) {
        if (!value.is_array()) return MakeError(Where(path) + "expected an array");
        std::vector<Record> records;
        records.reserve(value.size());
        for (size_t i = 0; i < value.size(); ++i) {
            Result<Record> record = FromJson<Record>(value[i], path + "[" + std::to_string(i) + "]");
            if (!record) return record.error();
            records.push_back(std::move(record).value());
        }
        return records;
    }

private:
    // The member, or null when it is absent or null (the field keeps its default) or an earlier
    // member failed.
    const nlohmann::json* Member(const char* name) const;
    void Fail(const char* name, const std::string& why);
    void Fail(const Error& error);
    static std::string Where(const std::string& path) { return path.empty() ? std::string() : path + ": "; }

    const nlohmann::json& object_;
    std::string path_;
    Status status_;
};

// Texts that are not UTF-8 cannot be JSON; they are written with U+FFFD in place of the bad bytes
// rather than thrown over (every text here came out of JSON or from our own code).
inline std::string DumpMessageJson(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

template <typename Record>
std::string WriteMessage(const Record& record) {
    return DumpMessageJson(MessageWriter::ToJson(record));
}

// A list as a top-level JSON array (the bulk storage body); an empty list is "[]".
template <typename Record>
std::string WriteMessageList(const std::vector<Record>& records) {
    return DumpMessageJson(MessageWriter::ToJson(records));
}

// The largest body a message may have (a bulk update of every save document) and its nesting.
inline constexpr JsonLimits kMessageLimits{size_t{8} << 20, 64};

template <typename Record>
Result<Record> ReadMessage(std::string_view text, const JsonLimits& limits = kMessageLimits) {
    Result<nlohmann::json> value = ParseBoundedJson(text, "message", limits);
    if (!value) return value.error();
    return MessageReader::FromJson<Record>(*value, "");
}

template <typename Record>
Result<std::vector<Record>> ReadMessageList(std::string_view text, const JsonLimits& limits = kMessageLimits) {
    Result<nlohmann::json> value = ParseBoundedJson(text, "message", limits);
    if (!value) return value.error();
    return MessageReader::ListFromJson<Record>(*value, "");
}

} // namespace nomlet::protocol
