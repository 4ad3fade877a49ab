// nomlet-save import's validation: an export file is checked document by document and written
// all or nothing into a scratch save folder of this process.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "FuzzTarget.h"
#include "save/SaveInspector.h"

namespace {
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "nomlet-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const nomlet::SaveInspector& Inspector() {
    static ScratchFolder folder;
    static const nomlet::SaveInspector inspector(nomlet::SaveStore(
        folder.path / "Doc",
        nomlet::SaveCipher::Create("fuzz-key-0123456789abcdef0123456", "fuzz-iv-01234567").value()));
    return inspector;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)Inspector().Import(nomlet::fuzz::AsText(data, size));
    return 0;
}
