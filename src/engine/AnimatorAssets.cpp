#include "engine/AnimatorAssets.h"

#include <map>

#include "engine/AtomicFile.h"

namespace nomlet {

namespace {

struct Store {
    AnimatorAssets::Source source;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers;
    std::map<std::string, std::shared_ptr<const AnimatorSkeletonData>, std::less<>> skeletons;
};

Store& TheStore() {
    static Store store;
    return store;
}

Result<std::string> Read(const std::string& path) {
    Store& store = TheStore();
    if (!store.source) return MakeError("animation " + path + ": no animation source is installed");
    auto bytes = store.source(path);
    if (!bytes) return MakeError("animation " + path + ": " + bytes.message());
    return bytes;
}

} // namespace

void AnimatorAssets::SetSource(Source source) {
    Store& store = TheStore();
    store.source = std::move(source);
    store.controllers.clear();
    store.skeletons.clear();
}

AnimatorAssets::Source AnimatorAssets::FolderSource(std::filesystem::path root) {
    return [root = std::move(root)](const std::string& path) -> Result<std::string> {
        const std::filesystem::path relative(path);
        if (path.empty() || relative.is_absolute()) return MakeError("not a relative asset path");
        for (const auto& part : relative) {
            if (part == "..") return MakeError("the path leaves the asset folder");
        }
        return ReadWholeFile(root / (path + ".json"));
    };
}

Result<std::shared_ptr<const AnimatorController>> AnimatorAssets::Controller(const std::string& path) {
    Store& store = TheStore();
    if (auto it = store.controllers.find(path); it != store.controllers.end()) return it->second;
    auto bytes = Read(path);
    if (!bytes) return bytes.error();
    auto controller = AnimatorController::Parse(*bytes, path);
    if (!controller) return controller.error();
    store.controllers.emplace(path, *controller);
    return controller;
}

Result<std::shared_ptr<const AnimatorSkeletonData>> AnimatorAssets::Skeleton(const std::string& path) {
    Store& store = TheStore();
    if (auto it = store.skeletons.find(path); it != store.skeletons.end()) return it->second;
    auto bytes = Read(path);
    if (!bytes) return bytes.error();
    auto skeleton = AnimatorSkeletonData::Parse(*bytes, path);
    if (!skeleton) return skeleton.error();
    store.skeletons.emplace(path, *skeleton);
    return skeleton;
}

} // namespace nomlet
