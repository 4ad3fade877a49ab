#pragma once
// Generic readers, writers and text forms of the configuration records, driven by each record's
// Fields(self, visit) list. Only the field types that occur in the records are supported.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/ByteBuf.h"
#include "config/IntListList.h"

namespace nomlet::record {

inline void ReadField(ByteBuf& buf, int32_t& value) { value = buf.ReadInt(); }
inline void ReadField(ByteBuf& buf, float& value) { value = buf.ReadFloat(); }
inline void ReadField(ByteBuf& buf, double& value) { value = buf.ReadDouble(); }
inline void ReadField(ByteBuf& buf, std::string& value) { value = buf.ReadString(); }
// A view of the buffer's bytes: the table that keeps the record copies the text it views.
inline void ReadField(ByteBuf& buf, std::string_view& value) { value = buf.ReadStringView(); }
inline void ReadField(ByteBuf& buf, std::vector<float>& value) { value = buf.ReadFloatList(); }
inline void ReadField(ByteBuf& buf, std::vector<int32_t>& value) { value = buf.ReadIntList(); }
inline void ReadField(ByteBuf& buf, IntListList& value) { value = buf.ReadIntListList(); }

inline void WriteField(ByteBuf& buf, int32_t value) { buf.WriteInt(value); }
inline void WriteField(ByteBuf& buf, float value) { buf.WriteFloat(value); }
inline void WriteField(ByteBuf& buf, double value) { buf.WriteDouble(value); }
inline void WriteField(ByteBuf& buf, std::string_view value) { buf.WriteString(value); }
inline void WriteField(ByteBuf& buf, const std::vector<float>& value) { buf.WriteFloatList(value); }
inline void WriteField(ByteBuf& buf, const std::vector<int32_t>& value) { buf.WriteIntList(value); }
inline void WriteField(ByteBuf& buf, const IntListList& value) { buf.WriteIntListList(value); }

// Reads one record in field order. On a short read the buffer is damaged and *failedField (when
// given) names the first field that could not be read.
template <typename T>
void Read(ByteBuf& buf, T& row, std::string_view* failedField = nullptr) {
    T::Fields(row, [&](std::string_view name, auto& field) {
        if (buf.Damaged()) return;
        ReadField(buf, field);
        if (buf.Damaged() && failedField) *failedField = name;
    });
}

template <typename T>
void Write(ByteBuf& buf, const T& row) {
    T::Fields(row, [&](std::string_view, const auto& field) { WriteField(buf, field); });
}

// Text of single values for logs and sources: integers in decimal, floats and doubles in the
// shortest form that reads back to the same value ("1", "2.5", "0.1", "1e+30").
std::string ValueText(int32_t value);
std::string ValueText(float value);
std::string ValueText(double value);
std::string ValueText(std::string_view value);
std::string ValueText(const std::vector<float>& value);              // "[1,2.5]"
std::string ValueText(const std::vector<int32_t>& value);            // "[1,2]"
std::string ValueText(const IntListList& value);                     // "[[101,5],[102,1]]"

// The log form of a record: "{ Id:1,Type:2,Name:a,}".
template <typename T>
std::string ToText(const T& row) {
    std::string text = "{ ";
    bool first = true;
    T::Fields(row, [&](std::string_view name, const auto& field) {
        if (!first) text += ',';
        first = false;
        text += name;
        text += ':';
        text += ValueText(field);
    });
    text += ",}";
    return text;
}

} // namespace nomlet::record
