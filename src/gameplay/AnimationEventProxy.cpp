#include "gameplay/AnimationEventProxy.h"

namespace nomlet {

void AnimationEventProxy::OnAnimEvent(const std::string& e) {
    if (!Listener) return;
    // A copy: the listener may be replaced or cleared while it runs.
    auto listener = Listener;
    listener(e);
}

} // namespace nomlet
