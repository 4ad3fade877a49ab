#pragma once
// The shared part of the two font components: it remembers the authored font and material of the
// label on its object and, on a language change while shown, puts the current language's font and
// material on it, then tells the object's components that handle IApplyFontHandler. The font
// tool must exist when the label is shown; without it the component logs and does not listen.
//
// A label's material is known by the name of its shader.

#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "framework/EventListener.h"

namespace nomlet {

class Text;

// Implemented by components that react when a sibling label changed its font.
class IApplyFontHandler {
public:
    virtual void ApplyFont() = 0;

protected:
    ~IApplyFontHandler() = default;
};

class LocalizationFontBinding : public Component, public EventListener {
public:
    std::string initFontName;
    std::string initdMatName;

    void OnRefreshLanguage();
    Text* label() const { return label_.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnRegister(bool subscribe);

    Handle<Text> label_;
    bool bound_ = false;
    bool subscribed_ = false;
};

} // namespace nomlet
