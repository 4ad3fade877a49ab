/*
 * Builds a shared, read-only skeleton from JSON, or returns an error whose message begins with the
 * origin. Parse turns text into a document and hands it to FromJson, which reads the slots before
 * the skins because attachments are checked against the finished slot list. Both lists grow inside
 * the object being built, so the same lookups that serve later callers also catch duplicates and
 * unknown names during loading. The first fault ends the load, and the half-built object is
 * dropped with it.
 */
#include "engine/AnimatorSkeletonData.h"
#include "engine/BoundedJson.h"

#include <cmath>

namespace nomlet {

using nlohmann::json;

namespace {

Error Fail(std::string_view origin, const std::string& what) { return MakeError(std::string(origin) + ": " + what); }

} // namespace

int AnimatorSkeletonData::FindSlot(std::string_view name) const {
    // The index is also the slot's place in drawing order. FromJson refuses duplicate names, so at
    // most one slot can match.
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

const AnimatorSkin* AnimatorSkeletonData::FindSkin(std::string_view name) const {
    for (const auto& skin : skins_) {
        // Points into skins_, so the result lasts only as long as this data does.
        if (skin.Name() == name) return &skin;
    }
    return nullptr;
}

Result<std::shared_ptr<const AnimatorSkeletonData>> AnimatorSkeletonData::FromJson(const json& doc, std::string_view origin) {
    if (!doc.is_object()) return Fail(origin, "the root must be an object");
    auto data = std::make_shared<AnimatorSkeletonData>();

    auto slots = doc.find("slots");
    if (slots == doc.end() || !slots->is_array() || slots->empty()) return Fail(origin, "\"slots\" must be a list of slots");
    for (size_t i = 0; i < slots->size(); ++i) {
        const json& s = (*slots)[i];
        const std::string where = "slot " + std::to_string(i + 1);
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty()) {
            return Fail(origin, where + ": needs a \"name\"");
        }
        AnimatorSlot slot;
        slot.name = s["name"].get<std::string>();
        if (data->FindSlot(slot.name) >= 0) return Fail(origin, "slot " + slot.name + ": defined twice");
        // An absent member leaves `out` as it was, so whatever the caller put there beforehand
        // serves as the default.
        auto point = [&](const char* member, Vector2& out) -> Status {
            if (!s.contains(member)) return Status::Ok();
            const json& p = s[member];
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
                return Fail(origin, "slot " + slot.name + ": \"" + member + "\" must be [x, y]");
            }
            out = {p[0].get<float>(), p[1].get<float>()};
            // Checked after the conversion: 1e39 is a valid JSON number but lies beyond the range
            // of a float.
            if (!std::isfinite(out.x) || !std::isfinite(out.y)) return Fail(origin, "slot " + slot.name + ": \"" + member + "\" is not finite");
            return Status::Ok();
        };
        if (Status read = point("position", slot.position); !read) return read.error();
        // Must follow the reading of the position: a slot at [0, 1.6] without a "pivot" then turns
        // about [0, 1.6].
        slot.pivot = slot.position;
        if (Status read = point("pivot", slot.pivot); !read) return read.error();
        if (s.contains("parent")) {
            if (!s["parent"].is_string()) return Fail(origin, "slot " + slot.name + ": \"parent\" must be a slot name");
            const std::string parent = s["parent"].get<std::string>();
            // The slot being read is not in the list yet, so only earlier ones can match. A slot
            // naming itself or a later one fails below, which rules out cycles and lets walks up
            // the parents end. If "shenti" is first, a "tou" naming it gets parent 0.
            slot.parent = data->FindSlot(parent);
            if (slot.parent < 0) return Fail(origin, "slot " + slot.name + ": the parent " + parent + " is not a slot listed before it");
        }
        data->slots_.push_back(std::move(slot));
    }

    auto skins = doc.find("skins");
    // Skins are optional, unlike slots.
    if (skins != doc.end()) {
        if (!skins->is_array()) return Fail(origin, "\"skins\" must be a list of skins");
        for (size_t i = 0; i < skins->size(); ++i) {
            const json& k = (*skins)[i];
            if (!k.is_object() || !k.contains("name") || !k["name"].is_string() || k["name"].get<std::string>().empty()) {
                return Fail(origin, "skin " + std::to_string(i + 1) + ": needs a \"name\"");
            }
            AnimatorSkin skin(k["name"].get<std::string>());
            const std::string where = "skin " + skin.Name();
            if (data->FindSkin(skin.Name())) return Fail(origin, where + ": defined twice");
            auto attachments = k.find("attachments");
            if (attachments != k.end()) {
                if (!attachments->is_object()) return Fail(origin, where + ": \"attachments\" must map slots to pictures");
                for (const auto& [slot, picture] : attachments->items()) {
                    if (data->FindSlot(slot) < 0) return Fail(origin, where + ": unknown slot " + slot);
                    if (!picture.is_string()) return Fail(origin, where + ": slot " + slot + ": the picture must be a path");
                    skin.SetAttachment(slot, picture.get<std::string>());
                }
            }
            data->skins_.push_back(std::move(skin));
        }
    }
    return std::shared_ptr<const AnimatorSkeletonData>(std::move(data));
}

Result<std::shared_ptr<const AnimatorSkeletonData>> AnimatorSkeletonData::Parse(std::string_view text, std::string_view origin) {
    Result<json> doc = ParseBoundedJson(text, origin);
    if (!doc) return doc.error();
    return FromJson(*doc, origin);
}

} // namespace nomlet
