#pragma once
// Switches the look of a layout between named states without code that knows its widgets. The
// selector holds entities (SelectorEntity); the SelectAction components below it follow them by
// id. Screen code says Get("quality")->Select("3").
//
// The actions a selector drives are gathered from its subtree when it first becomes active (a
// nested selector owns its own subtree), and each is brought at once to its entity's value; from
// then on they follow every Select. An action whose id matches no entity is never driven.
//
// Prefab form: {"type": "Selector", "selectors": [{"id": 0, "Name": "mode", "Value": "normal",
// "Values": ["normal", "challenge"]}]}.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/PropertyList.h"
#include "framework/SelectAction.h"
#include "framework/SelectorEntity.h"

namespace nomlet {

class Selector : public Component {
public:
    std::vector<SelectorEntity> selectors;
    std::vector<Handle<SelectAction>> actions;

    // The first entity with that name / id, or nullptr.
    SelectorEntity* Get(std::string_view name);
    SelectorEntity* GetById(int id);

    // Subscribes every gathered action to its entity.
    void SetupActionListeners();
    // Appends the actions of `node`'s subtree, stopping at nested selectors.
    void CollectSelectActions(GameObject& node, std::vector<Handle<SelectAction>>& out) const;

    // Layout-editing checks: duplicate ids become -1, empty or duplicate names become "c1", "c2",
    // ..., then the actions are gathered and subscribed again.
    void OnValidate();
    void ValidateIds();
    void ValidateNames();
    void ValidateListeners();

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("selectors", self.selectors);
    }

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Unsubscribe();
    bool setUp_ = false;
};

} // namespace nomlet
