#pragma once
// Shows its node exactly when the entity's value is one of Key (or, with Inverse, is not).

#include <string>
#include <vector>

#include "framework/SelectAction.h"

namespace nomlet {

class SelectActive : public SelectAction {
public:
    std::vector<std::string> Key;
    bool Inverse = false;

    void OnValueChanged(const std::string& value) override;

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        SelectAction::Properties(self, visit);
        visit("Key", self.Key);
        visit("Inverse", self.Inverse);
    }
};

} // namespace nomlet
