#pragma once
// Where animation data comes from: state machines ("Animation/Actor") and skeletons
// ("Animation/ActorSkeleton") by asset path, read through a source the start-up installs (the
// asset layer, or a folder of the source tree in tools and tests) and kept once parsed, so every
// character instantiated from a prefab shares one copy. Main thread only.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/AnimatorController.h"
#include "engine/AnimatorSkeletonData.h"
#include "engine/Result.h"

namespace nomlet {

class AnimatorAssets {
public:
    AnimatorAssets() = delete;

    // An asset's text, or its JSON document when the source has parsed it already (the asset
    // layer parses a bundle's JSON as it reads the bundle, off the main thread).
    struct Data {
        std::string text;
        std::shared_ptr<const nlohmann::json> document; // when set, the text is not read
    };
    // Gives the asset at `path`.
    using Source = std::function<Result<Data>(const std::string& path)>;

    // Replaces the source and forgets everything read through the previous one.
    static void SetSource(Source source);
    // A source reading "<root>/<path>.json" (data/ of the source tree). Paths that are absolute or
    // climb out of the root with ".." are refused.
    static Source FolderSource(std::filesystem::path root);

    static Result<std::shared_ptr<const AnimatorController>> Controller(const std::string& path);
    static Result<std::shared_ptr<const AnimatorSkeletonData>> Skeleton(const std::string& path);
};

} // namespace nomlet
