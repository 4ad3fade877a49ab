/*
 * Maps file extensions and stored bytes to asset kinds, gives kinds their names, and turns an
 * asset into a prefab.
 */
#include "services/Asset.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/Prefab.h"

namespace nomlet {

AssetKind KindFromExtension(std::string_view extension) {
    if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
    std::string lower(extension);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // Every JSON file counts as a prefab here, and no extension gives Manifest. ".JSON" arrives as
    // "json".
    if (lower == "json" || lower == "prefab") return AssetKind::Prefab;
    if (lower == "svg" || lower == "png") return AssetKind::Image;
    if (lower == "wav" || lower == "ogg") return AssetKind::Sound;
    if (lower == "ttf" || lower == "ttc" || lower == "otf") return AssetKind::Font;
    if (lower.empty() || lower == "bytes") return AssetKind::Table;
    return AssetKind::Data;
}

std::string_view KindName(AssetKind kind) {
    // Indexed by the kind's number, so the order must follow AssetKind.
    static constexpr std::array<std::string_view, kAssetKindCount> kNames = {
        "data", "prefab", "image", "sound", "font", "table", "manifest"};
    const auto index = static_cast<size_t>(kind);
    return index < kNames.size() ? kNames[index] : std::string_view("unknown");
}

std::optional<AssetKind> KindFromByte(uint8_t value) {
    // Bytes 0 to 6 pass; 7 and above give nullopt, so the cast yields a declared kind.
    if (value >= kAssetKindCount) return std::nullopt;
    return static_cast<AssetKind>(value);
}

Result<Prefab> Asset::ParsePrefab(std::string source) const {
    // Shares the tree already parsed, without reading the bytes again.
    if (parsed_) return Prefab(parsed_, std::move(source));
    return Prefab::Parse(Bytes(), std::move(source));
}

} // namespace nomlet
