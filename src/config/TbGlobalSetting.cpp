/*
 * Reads and writes the one settings record, stored as a row count of 1 followed by the record.
 * Deserialize and the Assign that takes rows finish their checks before they touch data_, so a
 * failure keeps the previous record.
 */
#include "config/TbGlobalSetting.h"

#include "config/RecordCodec.h"

namespace nomlet {

Status TbGlobalSetting::Deserialize(ByteBuf& buf) {
    const std::string name(GlobalSetting::kTableName);
    const int32_t count = buf.ReadSize();
    // A failed read has to be told apart before count is judged, or a truncated file would be
    // reported as a wrong number of rows.
    if (buf.Failed()) return MakeError(name + ": row count: " + buf.ErrorMessage());
    if (count != 1) {
        return MakeError(name + ": table mode=one, but size != 1 (the file holds " + std::to_string(count) + " rows)");
    }
    GlobalSetting row;
    std::string_view field;
    record::Read(buf, row, &field);
    if (buf.Damaged()) return MakeError(name + ": row 1: field " + std::string(field) + ": " + buf.ErrorMessage());
    if (buf.Size() != 0) return MakeError(name + ": " + std::to_string(buf.Size()) + " bytes after the only row");
    data_ = std::move(row);
    return Status::Ok();
}

Status TbGlobalSetting::Assign(std::vector<GlobalSetting> rows) {
    if (rows.size() != 1) {
        return MakeError(std::string(GlobalSetting::kTableName) + ": table mode=one, but size != 1 (" +
                         std::to_string(rows.size()) + " rows)");
    }
    data_ = std::move(rows.front());
    return Status::Ok();
}

void TbGlobalSetting::Serialize(ByteBuf& buf) const {
    buf.WriteSize(1);
    record::Write(buf, data_);
}

} // namespace nomlet
