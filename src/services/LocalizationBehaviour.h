#pragma once
// Shows the localized text of `key` on the text widget of its object, and again whenever the
// language changes. The subscription lives from the first start to destruction, so a label hidden
// after it first showed still follows a language change. With no key or no text widget the
// authored text stays. A component of one widget; its object owns it.

#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/PropertyList.h"
#include "framework/EventListener.h"

namespace nomlet {

class Text;

class LocalizationBehaviour : public Component, public EventListener {
public:
    std::string key; // from the layout

    void Refresh();
    Text* text() const { return text_.Get(); }

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("key", self.key);
    }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnRegister(bool subscribe);

    Handle<Text> text_;
    bool subscribed_ = false;
};

} // namespace nomlet
