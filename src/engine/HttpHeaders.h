#pragma once
// The header fields of one HTTP message, in the order they were added or received. Names compare
// without regard to ASCII case, as HTTP wants; values are kept as they are. A plain value type.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nomlet {

class HttpHeaders {
public:
    struct Field {
        std::string name;
        std::string value;
    };

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<std::pair<std::string, std::string>> fields);

    // Appends a field; a name may stand more than once.
    void Add(std::string name, std::string value);
    // Replaces every field of that name with one field (appended when there was none).
    void Set(std::string_view name, std::string value);
    void Remove(std::string_view name);
    void Clear() { fields_.clear(); }

    // The value of the first field of that name.
    std::optional<std::string> Get(std::string_view name) const;
    bool Has(std::string_view name) const;
    // Every value of that name, in order (a response may carry Set-Cookie several times).
    std::vector<std::string> GetAll(std::string_view name) const;

    const std::vector<Field>& Fields() const { return fields_; }
    size_t Size() const { return fields_.size(); }
    bool Empty() const { return fields_.empty(); }

    static bool NamesEqual(std::string_view a, std::string_view b);

private:
    std::vector<Field> fields_;
};

} // namespace nomlet
