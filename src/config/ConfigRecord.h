#pragma once
// The common base of every configuration record: a record knows its type id (`__ID__` of its
// class), which the table files do not carry. Records are plain values owned by their table and
// handed out read-only.

#include <cstdint>

namespace nomlet {

class ConfigRecord {
public:
    virtual ~ConfigRecord() = default;
    virtual int32_t GetTypeId() const = 0;

protected:
    ConfigRecord() = default;
    ConfigRecord(const ConfigRecord&) = default;
    ConfigRecord(ConfigRecord&&) = default;
    ConfigRecord& operator=(const ConfigRecord&) = default;
    ConfigRecord& operator=(ConfigRecord&&) = default;
};

} // namespace nomlet
