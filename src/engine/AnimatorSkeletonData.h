#pragma once
// The skeleton of an animated character, read from a JSON file under data/Animation/: its slots
// (the places a picture is drawn, in drawing order, each at a position relative to the character)
// and its skins. The skin named "default" gives the set-up picture of every slot it names.
// Read-only once loaded; shared by every character that uses it.
//
// A slot is also a bone: the clips of the state machine move it (AnimationClip.h) about its pivot
// (its position unless it names one), and a slot with a "parent" moves with that slot, which must
// come earlier in the list (the head with the body, the mouth with the head).
//
// File form:
//   { "slots": [ { "name": "shenti", "position": [0, 0], "pivot": [0, -1] },
//                { "name": "tou", "position": [0, 1.6], "parent": "shenti" } ],
//     "skins": [ { "name": "default", "attachments": { "tou": "Sprite/Actor/tou_lv1" } },
//                { "name": "lv2_tou", "attachments": { "tou": "Sprite/Actor/tou_lv2" } } ] }

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/AnimatorSkin.h"
#include "engine/Result.h"
#include "engine/Vector.h"

namespace nomlet {

struct AnimatorSlot {
    std::string name;
    Vector2 position; // the picture's centre in the set-up pose, relative to the character
    Vector2 pivot;    // what the slot turns and scales about, relative to the character
    int parent = -1;  // index of the slot it moves with, always an earlier one; -1: none
};

class AnimatorSkeletonData {
public:
    static constexpr std::string_view kDefaultSkin = "default";

    static Result<std::shared_ptr<const AnimatorSkeletonData>> FromJson(const nlohmann::json& doc, std::string_view origin);
    static Result<std::shared_ptr<const AnimatorSkeletonData>> Parse(std::string_view text, std::string_view origin);

    const std::vector<AnimatorSlot>& Slots() const { return slots_; }
    int FindSlot(std::string_view name) const; // -1 when missing
    // The skin called `name`, or nullptr.
    const AnimatorSkin* FindSkin(std::string_view name) const;
    const AnimatorSkin* DefaultSkin() const { return FindSkin(kDefaultSkin); }
    const std::vector<AnimatorSkin>& Skins() const { return skins_; }

private:
    std::vector<AnimatorSlot> slots_;
    std::vector<AnimatorSkin> skins_;
};

} // namespace nomlet
