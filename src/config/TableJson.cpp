/*
 * Converts tables to and from JSON by letting each record type describe itself: R::Fields hands a
 * visitor a field's name and value, and the field's type picks the matching ToJson or FromJson
 * overload. On the way in, a reason gathers its context as it travels up: first the element number
 * inside a list, then the table, row and field in RowsFromJson. TablesFromJson hands out the new
 * root only after every table has taken its rows. The JSON value must stay alive until then,
 * because string_view fields point into it.
 */
#include "config/TableJson.h"
#include "engine/BoundedJson.h"
#include "engine/AtomicFile.h"

#include <charconv>
#include <cmath>

namespace nomlet {

namespace {

// A float as the double with the same shortest decimal text, so that the JSON shows 0.1 and not
// 0.10000000149011612, and reading it back as a float gives the same float.
double FloatForJson(float value) {
    char text[64];
    auto r = std::to_chars(text, text + sizeof text, value);
    double out = value;
    std::from_chars(text, r.ptr, out);
    return out;
}

nlohmann::ordered_json ToJson(int32_t v) { return v; }
nlohmann::ordered_json ToJson(float v) { return FloatForJson(v); }
nlohmann::ordered_json ToJson(double v) { return v; }
nlohmann::ordered_json ToJson(std::string_view v) { return std::string(v); }
// Starts from an explicit array because a default-made JSON value is null: an empty vector would
// come out as null, which FromJson refuses as not an array.
nlohmann::ordered_json ToJson(const std::vector<float>& v) {
    nlohmann::ordered_json a = nlohmann::ordered_json::array();
    for (float f : v) a.push_back(FloatForJson(f));
    return a;
}
nlohmann::ordered_json ToJson(const std::vector<int32_t>& v) { return v; }
nlohmann::ordered_json ToJson(const IntListList& v) {
    nlohmann::ordered_json a = nlohmann::ordered_json::array();
    for (IntListList::List list : v) a.push_back(list.ToVector());
    return a;
}

// The ToJson overloads must be declared above this template. For a float or a std::vector of
// floats, argument-dependent lookup does not reach this namespace, so only earlier declarations
// are found.
template <typename R>
nlohmann::ordered_json RowToJson(const R& row) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    R::Fields(row, [&](std::string_view name, const auto& field) { object[std::string(name)] = ToJson(field); });
    return object;
}

// A number written with a fraction part, such as 3.0, is refused even though its value is whole,
// since the parser stores it as floating point.
Status FromJson(const nlohmann::json& j, int32_t& out) {
    if (!j.is_number_integer()) return MakeError("not a whole number");
    const int64_t v = j.get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return MakeError("out of the 32-bit range");
    out = static_cast<int32_t>(v);
    return Status::Ok();
}
Status FromJson(const nlohmann::json& j, double& out) {
    if (!j.is_number()) return MakeError("not a number");
    out = j.get<double>();
    return Status::Ok();
}
Status FromJson(const nlohmann::json& j, float& out) {
    double v = 0;
    Status s = FromJson(j, v);
    out = static_cast<float>(v);
    return s;
}
Status FromJson(const nlohmann::json& j, std::string& out) {
    if (!j.is_string()) return MakeError("not a string");
    out = j.get_ref<const std::string&>();
    return Status::Ok();
}
// A view of the JSON's own text, which lives until the table has copied it.
Status FromJson(const nlohmann::json& j, std::string_view& out) {
    if (!j.is_string()) return MakeError("not a string");
    out = j.get_ref<const std::string&>();
    return Status::Ok();
}
template <typename T>
Status FromJson(const nlohmann::json& j, std::vector<T>& out) {
    if (!j.is_array()) return MakeError("not an array");
    out.clear();
    out.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        T value{};
        // Positions in messages count from 1: a string at index 2 of a list of int32_t gives
        // "element 3: not a whole number".
        Status s = FromJson(j[i], value);
        if (!s) return MakeError("element " + std::to_string(i + 1) + ": " + s.message());
        out.push_back(std::move(value));
    }
    return Status::Ok();
}

// Flattens the lists into one values array plus, for each list, the running total at its end:
// [[1,2],[],[3]] gives values 1, 2, 3 and ends 2, 2, 3. An empty list repeats the previous end and
// so keeps its place.
Status FromJson(const nlohmann::json& j, IntListList& out) {
    if (!j.is_array()) return MakeError("not an array");
    std::vector<uint32_t> ends;
    std::vector<int32_t> values;
    ends.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const nlohmann::json& list = j[i];
        if (!list.is_array()) return MakeError("element " + std::to_string(i + 1) + ": not an array");
        for (size_t k = 0; k < list.size(); ++k) {
            int32_t value = 0;
            Status s = FromJson(list[k], value);
            if (!s) return MakeError("element " + std::to_string(i + 1) + ": element " + std::to_string(k + 1) + ": " + s.message());
            values.push_back(value);
        }
        ends.push_back(static_cast<uint32_t>(values.size()));
    }
    out = IntListList(ends, values);
    return Status::Ok();
}

template <typename R>
Status RowsFromJson(const nlohmann::json& array, std::vector<R>& rows) {
    const std::string table(R::kTableName);
    if (!array.is_array()) return MakeError(table + ": not an array of rows");
    rows.reserve(array.size());
    for (size_t i = 0; i < array.size(); ++i) {
        const nlohmann::json& object = array[i];
        if (!object.is_object()) return MakeError(table + ": row " + std::to_string(i + 1) + ": not an object");
        R row;
        Status status;
        R::Fields(row, [&](std::string_view name, auto& field) {
            // The visitor returns nothing and so cannot stop the walk. Once a field has failed,
            // the remaining visits do nothing, and the first problem is the one reported.
            if (!status) return;
            auto it = object.find(name);
            if (it == object.end()) {
                status = MakeError(table + ": row " + std::to_string(i + 1) + ": field " + std::string(name) + ": missing");
                return;
            }
            Status s = FromJson(*it, field);
            if (!s) status = MakeError(table + ": row " + std::to_string(i + 1) + ": field " + std::string(name) + ": " + s.message());
        });
        if (!status) return status;
        rows.push_back(std::move(row));
    }
    return Status::Ok();
}

} // namespace

// A name that no record type has matches nothing and yields an empty array, not an error.
nlohmann::ordered_json TableJson::TableToJson(const Tables& tables, std::string_view tableName) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    ForEachRecordType([&]<typename R>() {
        if (R::kTableName != tableName) return;
        for (const R& row : tables.TableFor<R>().DataList()) array.push_back(RowToJson(row));
    });
    return array;
}

// A failure turns the visits to the later record types into no-ops, so its message survives to the
// end. Members of the JSON that no record type is named after are not looked at.
Result<std::shared_ptr<const Tables>> TableJson::TablesFromJson(const nlohmann::json& json) {
    if (!json.is_object()) return MakeError("tables JSON: not an object of tables");
    auto tables = std::make_shared<Tables>();
    Status status;
    ForEachRecordType([&]<typename R>() {
        if (!status) return;
        auto it = json.find(R::kTableName);
        if (it == json.end()) {
            status = MakeError(std::string(R::kTableName) + ": missing from the JSON");
            return;
        }
        std::vector<R> rows;
        status = RowsFromJson(*it, rows);
        if (!status) return;
        status = tables->TableFor<R>().Assign(std::move(rows));
    });
    if (!status) return status;
    return std::shared_ptr<const Tables>(std::move(tables));
}

Result<std::shared_ptr<const Tables>> TableJson::TablesFromJsonText(std::string_view text) {
    Result<nlohmann::json> json = ParseBoundedJson(text, "tables JSON", JsonLimits{kMaxReadBytes, 64});
    if (!json) return json.error();
    return TablesFromJson(*json);
}

} // namespace nomlet
