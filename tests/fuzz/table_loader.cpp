// The table byte buffer and every table loader: the first byte picks the table, the rest is the
// file's bytes.

#include "FuzzTarget.h"
#include "config/ByteBuf.h"
#include "config/Tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto& names = nomlet::Tables::kFileNames;
    const std::string_view name = names[data[0] % names.size()];
    const std::string bytes(nomlet::fuzz::AsText(data + 1, size - 1));
    nomlet::Tables tables;
    (void)tables.LoadTable(name, bytes);

    nomlet::ByteBuf buf(bytes);
    while (!buf.Failed() && buf.Size() > 0) {
        (void)buf.ReadIntListList();
        (void)buf.ReadString();
        (void)buf.ReadDouble();
        (void)buf.ReadFloatList();
    }
    return 0;
}
