// The table compiler's source reader: the first byte picks a table whose source is replaced by
// the rest of the input (as TSV or CSV, by the second byte); the other sources are the shipped
// ones.

#include <string>

#include "FuzzTarget.h"
#include "config/TableCompiler.h"

namespace {
const nomlet::TableCompiler::Sources& Shipped() {
    static const nomlet::TableCompiler::Sources sources = [] {
        auto read = nomlet::TableCompiler::ReadSources(NOMLET_FUZZ_TABLE_SOURCES);
        return read ? std::move(read).value() : nomlet::TableCompiler::Sources{};
    }();
    return sources;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    nomlet::TableCompiler::Sources sources = Shipped();
    const auto& names = nomlet::Tables::kFileNames;
    const std::string name(names[data[0] % names.size()]);
    const std::string path = name + ((data[1] & 1) ? ".csv" : ".tsv");
    sources[name] = nomlet::TableCompiler::SourceText{path, std::string(nomlet::fuzz::AsText(data + 2, size - 2))};
    auto compiled = nomlet::TableCompiler::Compile(sources);
    if (compiled) {
        // What compiles writes back as a source that compiles to the same bytes.
        const std::string text = nomlet::TableCompiler::FormatSource(compiled->tables, name);
        sources[name] = nomlet::TableCompiler::SourceText{name + ".tsv", text};
        auto again = nomlet::TableCompiler::Compile(sources);
        if (!again || again->files != compiled->files) __builtin_trap();
    }
    return 0;
}
