/*
 * Serves state machines and skeletons by asset path from a process-wide store, going to the
 * installed source only when the path is not there yet. A miss runs through Read, which calls the
 * source, and Parse, which builds the object, and only a successful result is stored. A failure is
 * handed back and not remembered, so asking again calls the source again.
 */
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

// Built on the first call, so it exists even if that call comes while other globals are still
// being constructed.
Store& TheStore() {
    static Store store;
    return store;
}

Result<AnimatorAssets::Data> Read(const std::string& path) {
    Store& store = TheStore();
    if (!store.source) return MakeError("animation " + path + ": no animation source is installed");
    auto data = store.source(path);
    if (!data) return MakeError("animation " + path + ": " + data.message());
    return data;
}

// Parsed from the source's document when it gave one, else from the text.
template <typename T>
Result<std::shared_ptr<const T>> Parse(const AnimatorAssets::Data& data, const std::string& path) {
    return data.document ? T::FromJson(*data.document, path) : T::Parse(data.text, path);
}

} // namespace

void AnimatorAssets::SetSource(Source source) {
    Store& store = TheStore();
    store.source = std::move(source);
    // This drops only the store's own references; an object a caller still holds stays alive
    // through its shared_ptr.
    store.controllers.clear();
    store.skeletons.clear();
}

AnimatorAssets::Source AnimatorAssets::FolderSource(std::filesystem::path root) {
    return [root = std::move(root)](const std::string& path) -> Result<Data> {
        const std::filesystem::path relative(path);
        if (path.empty() || relative.is_absolute()) return MakeError("not a relative asset path");
        // Compares whole path parts: "a..b" passes, while "a/../b" is refused even though it would
        // end inside the root.
        for (const auto& part : relative) {
            if (part == "..") return MakeError("the path leaves the asset folder");
        }
        // The extension is appended to the text, so a dot in the name survives: "a.b" reads
        // "a.b.json".
        Result<std::string> text = ReadWholeFile(root / (path + ".json"));
        if (!text) return text.error();
        return Data{std::move(text).value(), nullptr};
    };
}

Result<std::shared_ptr<const AnimatorController>> AnimatorAssets::Controller(const std::string& path) {
    Store& store = TheStore();
    if (auto it = store.controllers.find(path); it != store.controllers.end()) return it->second;
    auto data = Read(path);
    if (!data) return data.error();
    auto controller = Parse<AnimatorController>(*data, path);
    if (!controller) return controller.error();
    store.controllers.emplace(path, *controller);
    return controller;
}

Result<std::shared_ptr<const AnimatorSkeletonData>> AnimatorAssets::Skeleton(const std::string& path) {
    Store& store = TheStore();
    if (auto it = store.skeletons.find(path); it != store.skeletons.end()) return it->second;
    auto data = Read(path);
    if (!data) return data.error();
    auto skeleton = Parse<AnimatorSkeletonData>(*data, path);
    if (!skeleton) return skeleton.error();
    store.skeletons.emplace(path, *skeleton);
    return skeleton;
}

} // namespace nomlet
