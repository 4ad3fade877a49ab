/*
 * Builds the two loaders as closures that own what they captured, so a loader can outlive the
 * caller's variables.
 */
#include "config/TableLoader.h"

#include "engine/AtomicFile.h"
#include "engine/Excerpt.h"

namespace nomlet {

namespace {
// A separator could let a name leave dir, or replace it outright when the name starts with '/',
// and a NUL would cut the path short where the system expects a C string.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}
} // namespace

TableLoader DirectoryTableLoader(std::filesystem::path dir) {
    return [dir = std::move(dir)](const std::string& name) -> Result<std::string> {
        if (!IsPlainFileName(name)) return MakeError("not a table file name: \"" + Excerpt(name) + "\"");
        return ReadWholeFile(dir / name);
    };
}

TableLoader MemoryTableLoader(std::map<std::string, std::string, std::less<>> files) {
    return [files = std::move(files)](const std::string& name) -> Result<std::string> {
        auto it = files.find(name);
        if (it == files.end()) return MakeError("missing file " + name, kFileMissing);
        return it->second;
    };
}

} // namespace nomlet
