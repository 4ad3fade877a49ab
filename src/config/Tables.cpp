/*
 * Walks the list of record types to turn file bytes into tables and back. Load asks the loader for
 * each name in kFileNames and passes the bytes to LoadTable, stopping at the first failure;
 * EncodeAll goes the other way.
 */
#include "config/Tables.h"

namespace nomlet {

Status Tables::LoadTable(std::string_view name, std::string bytes) {
    ByteBuf buf(std::move(bytes));
    // Starts as the error, so a name that matches no record type falls through with it; a match
    // overwrites it with the result of Deserialize.
    Status status = MakeError(std::string(name) + ": not a table file name");
    ForEachRecordType([&]<typename R>() {
        if (R::kTableName == name) status = TableFor<R>().Deserialize(buf);
    });
    return status;
}

std::map<std::string, std::string, std::less<>> Tables::EncodeAll() const {
    std::map<std::string, std::string, std::less<>> files;
    ForEachRecordType([&]<typename R>() {
        ByteBuf buf;
        TableFor<R>().Serialize(buf);
        files.emplace(std::string(R::kTableName), buf.Release());
    });
    return files;
}

Result<std::shared_ptr<const Tables>> Tables::Load(const TableLoader& loader) {
    if (!loader) return MakeError("configuration: no table loader");
    // Built into a fresh root that only escapes when every table has loaded.
    auto tables = std::make_shared<Tables>();
    for (std::string_view name : kFileNames) {
        Result<std::string> bytes = loader(std::string(name));
        if (!bytes) return MakeError(std::string(name) + ": " + bytes.message(), bytes.error().code);
        Status status = tables->LoadTable(name, std::move(bytes).value());
        if (!status) return status;
    }
    return std::shared_ptr<const Tables>(std::move(tables));
}

} // namespace nomlet
