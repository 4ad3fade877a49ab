#include "gameplay/FlyItemBehaviour.h"

#include "engine/GameObject.h"
#include "engine/PrefabProperties.h"
#include "engine/TweenRunner.h"

namespace nomlet {

namespace {
// The curves a layout may name, by their enumerator names.
Ease ReadEase(PropertyReader& in, Ease current) {
    std::string name;
    in.Read("EaseType", name);
    if (name.empty()) return current;
    auto ease = ParseEase(name);
    if (!ease) {
        in.Fail("EaseType", ease.message());
        return current;
    }
    return *ease;
}
} // namespace

void FlyItemBehaviour::Fly(Vector3 from, Vector3 to) {
    GameObject& self = gameObject();
    self.transform().localPosition = from;
    if (GameObject* attach = AttachRoot.Get()) attach->SetActive(false);
    if (TweenSequence* running = m_sequence.Get()) running->Kill();
    m_sequence = TweenRunner::Sequence(&self);
    Handle<Tween> move = TweenRunner::Move(&self, to, FlyTime);
    move->SetEase(EaseType);
    // The sequence is tied to this object and killed when it is destroyed, so `this` is alive
    // whenever these run.
    m_sequence->AppendCallback([this] {
        if (GameObject* attach = AttachRoot.Get()) attach->SetActive(true);
    });
    m_sequence->Append(move);
    m_sequence->OnComplete([this] { Arrive(); });
}

void FlyItemBehaviour::Delay(float t) {
    if (TweenSequence* running = m_sequence.Get()) running->PrependInterval(t);
}

void FlyItemBehaviour::Arrive() {
    m_sequence = nullptr;
    if (OnEnd) {
        std::function<void()> onEnd = OnEnd;
        onEnd();
    }
    GameObject::Destroy(&gameObject());
}

void FlyItemBehaviour::OnDestroy() {
    if (TweenSequence* running = m_sequence.Get()) running->Kill();
    m_sequence = nullptr;
}

Status FlyItemBehaviour::Load(PropertyReader& in) {
    in.ReadRef("Icon", Icon);
    in.ReadNode("AttachRoot", AttachRoot);
    in.Read("FlyTime", FlyTime);
    EaseType = ReadEase(in, EaseType);
    return Status::Ok();
}

void FlyItemBehaviour::Save(PropertyWriter& out) const {
    if (Icon) out.WriteNode("Icon", Handle<GameObject>(&Icon->gameObject()));
    out.WriteNode("AttachRoot", AttachRoot);
    out.Write("FlyTime", FlyTime);
    out.Write("EaseType", std::string(ToString(EaseType)));
}

} // namespace nomlet
