/*
 * Slot lookups return a pointer into the skin's own map; merging overwrites matching slots and
 * keeps the others.
 */
#include "engine/AnimatorSkin.h"

namespace nomlet {

const std::string* AnimatorSkin::Attachment(std::string_view slot) const {
    auto it = attachments_.find(slot);
    return it == attachments_.end() ? nullptr : &it->second;
}

void AnimatorSkin::AddSkin(const AnimatorSkin& other) {
    for (const auto& [slot, attachment] : other.attachments_) attachments_[slot] = attachment;
}

} // namespace nomlet
