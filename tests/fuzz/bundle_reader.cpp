// The bundle file reader and the manifest reader: the bytes as a bundle file, each entry's bytes
// within it, and the bytes as a manifest's JSON.

#include "FuzzTarget.h"
#include "services/BundleFile.h"
#include "services/BundleManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = nomlet::fuzz::AsText(data, size);
    auto index = nomlet::BundleFile::ReadIndex(bytes, "fuzz");
    if (index) {
        for (const auto& entry : index->entries) {
            // ReadIndex promises that every entry lies inside the file.
            if (index->dataStart + entry.offset + entry.size > size) __builtin_trap();
            const std::string_view content = bytes.substr(index->dataStart + entry.offset, entry.size);
            if (entry.kind == nomlet::AssetKind::Manifest) (void)nomlet::BundleManifest::Parse(content);
        }
    }
    auto manifest = nomlet::BundleManifest::Parse(bytes);
    if (manifest) {
        for (const std::string& name : manifest->GetAllAssetBundles()) (void)manifest->GetAllDependencies(name);
    }
    return 0;
}
