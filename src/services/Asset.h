#pragma once
// What the game loads at run time: raw bytes plus a kind. Decoding (rasterising an SVG, opening a
// sound, building a font) happens in the front end that draws or plays it; the asset layer only
// finds the bytes and says what they are.
//
// An asset shares the storage of the bundle file it came from, so holding an asset keeps exactly
// its bytes valid after the bundle is unloaded; nobody frees them while an asset refers to them.
// A JSON asset read from a bundle also carries what its text parsed into (a prefab's node tree,
// else the JSON document): bundles are read off the main thread, so the parsing is done there,
// once for every user of the asset.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/FileBytes.h"
#include "engine/Result.h"

namespace nomlet {

class Prefab;
struct PrefabNode;

// Stored as one byte in bundle files: never renumber a kind.
enum class AssetKind : uint8_t {
    Data = 0,     // anything else
    Prefab = 1,   // a scene template or layout (JSON)
    Image = 2,    // a picture (SVG)
    Sound = 3,    // WAV or OGG
    Font = 4,     // TTF, TTC or OTF
    Table = 5,    // a binary configuration table
    Manifest = 6, // the bundle manifest (JSON)
};
inline constexpr uint8_t kAssetKindCount = 7;

// The kind that a file's extension ("json", "svg", ...; lower or upper case) stands for. Files
// without an extension (the table files) and ".bytes" are tables.
AssetKind KindFromExtension(std::string_view extension);
std::string_view KindName(AssetKind kind);
std::optional<AssetKind> KindFromByte(uint8_t value);

class Asset {
public:
    Asset(std::string name, AssetKind kind, std::shared_ptr<const FileBytes> storage, size_t offset, size_t size)
        : name_(std::move(name)), kind_(kind), storage_(std::move(storage)), offset_(offset), size_(size) {}
    // An asset that owns its bytes (built-in resources, tests).
    Asset(std::string name, AssetKind kind, std::string bytes)
        : Asset(std::move(name), kind, std::make_shared<const FileBytes>(std::move(bytes)), 0, 0) {
        size_ = storage_->size();
    }

    const std::string& name() const { return name_; }
    AssetKind kind() const { return kind_; }
    std::string_view Bytes() const { return storage_->View().substr(offset_, size_); }
    size_t Size() const { return size_; }

    // The asset as a prefab named `source` in messages: the tree its bundle's reader parsed, else
    // parsed now (a parse that failed on the reader is repeated here, to report it).
    Result<Prefab> ParsePrefab(std::string source) const;
    // The document of a JSON asset that is not a prefab, parsed with its bundle; null otherwise
    // (then the text is parsed by its user, who reports a fault).
    const std::shared_ptr<const nlohmann::json>& Document() const { return document_; }

private:
    friend class AssetBundle; // sets these while it builds the bundle, before anyone shares it

    std::string name_;
    AssetKind kind_;
    std::shared_ptr<const FileBytes> storage_; // the bundle file's bytes, mapped or read
    size_t offset_;
    size_t size_;
    std::shared_ptr<const PrefabNode> parsed_; // a prefab's tree, when parsed with its bundle
    std::shared_ptr<const nlohmann::json> document_; // other JSON, when parsed with its bundle
};

using AssetPtr = std::shared_ptr<const Asset>;

} // namespace nomlet
