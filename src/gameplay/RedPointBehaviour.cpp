/*
 * Keeps a badge subscribed under one notice name while the component is enabled; subscribing calls
 * OnChange at once with the current count.
 */
#include "gameplay/RedPointBehaviour.h"

#include "gameplay/RedPointManager.h"

namespace nomlet {

void RedPointBehaviour::OnEnable() {
    RedPointManager::AddListener(pointName, MakeHandler<&RedPointBehaviour::OnChange>(this));
}

void RedPointBehaviour::OnDisable() {
    RedPointManager::RemoveListener(pointName, MakeHandler<&RedPointBehaviour::OnChange>(this));
}

void RedPointBehaviour::SetPointName(std::string name) {
    const bool listening = IsActiveAndEnabled();
    // The old name is still needed to unsubscribe, so this must precede the assignment below.
    if (listening) OnDisable();
    pointName = std::move(name);
    if (listening) OnEnable();
}

void RedPointBehaviour::OnChange(int count) {
    if (GameObject* point = pointObj.Get()) point->SetActive(count > 0);
    if (Text* label = lblCount.Get()) label->SetText(std::to_string(count));
}

} // namespace nomlet
