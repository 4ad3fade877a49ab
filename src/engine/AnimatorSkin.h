#pragma once
// A named set of pictures for the slots of a skeleton ("lv3_tou": the head of level 3). A skin
// says which attachment (a sprite path) a slot shows; slots it does not name keep what another
// skin or the set-up gives them. Skins are composed by adding one to another: the added skin's
// attachments win. Plain data.

#include <map>
#include <string>
#include <string_view>

namespace nomlet {

class AnimatorSkin {
public:
    AnimatorSkin() = default;
    explicit AnimatorSkin(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    void SetAttachment(std::string slot, std::string attachment) { attachments_[std::move(slot)] = std::move(attachment); }
    // The attachment of `slot`, or nullptr when this skin does not name the slot.
    const std::string* Attachment(std::string_view slot) const;
    // Copies every attachment of `other` into this skin, replacing those of the same slots.
    void AddSkin(const AnimatorSkin& other);
    const std::map<std::string, std::string, std::less<>>& Attachments() const { return attachments_; }

private:
    std::string name_;
    std::map<std::string, std::string, std::less<>> attachments_; // slot -> sprite path
};

} // namespace nomlet
