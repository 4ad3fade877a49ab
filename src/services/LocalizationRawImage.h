#pragma once
// Shows a picture that has words in it, in the current language: the built-in texture
// "Texture/<iso>/<resName>" on the image of its object. Applied when it is first shown and on
// every language change while it is shown (it listens only while enabled). A missing picture
// logs the built-in loader's error and shows none. A component of one widget; its object owns it.

#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/PropertyList.h"
#include "framework/EventListener.h"
#include "services/Asset.h"

namespace nomlet {

class Image;

class LocalizationRawImage : public Component, public EventListener {
public:
    std::string resName; // from the layout

    void Apply();
    // "Texture/zh/<resName>" for the current language.
    std::string TexturePath() const;
    const AssetPtr& texture() const { return texture_; }

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("resName", self.resName);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnRegister(bool subscribe);

    Handle<Image> rawImage_;
    AssetPtr texture_; // keeps the shown picture's bytes
    bool applied_ = false;
    bool subscribed_ = false;
};

} // namespace nomlet
