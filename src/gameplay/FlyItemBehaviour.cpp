#include "gameplay/FlyItemBehaviour.h"

#include <memory>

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
    // The flight bends to one side on a quadratic curve through a point beside the middle of the
    // straight line, and the icon swells on the way, so that it reads as thrown, not slid.
    const Vector3 middle = Vector3::Lerp(from, to, 0.5f);
    const Vector3 control{middle.x + (to.y - from.y) * kCurveBend, middle.y - (to.x - from.x) * kCurveBend, middle.z};
    auto progress = std::make_shared<float>(0.0f);
    Handle<GameObject> node(&self);
    Handle<Tween> move = TweenRunner::Float(
        GetLifetime(), [progress] { return *progress; },
        [progress, node, from, control, to](float t) {
            *progress = t;
            GameObject* object = node.Get();
            if (!object) return;
            object->transform().localPosition = CurvePoint(from, control, to, t);
            const float swell = 1 + kSwell * 4 * t * (1 - t);
            object->transform().localScale = {swell, swell, 1};
        },
        1.0f, FlyTime);
    move->SetEase(EaseType);
    // The sequence is tied to this object and killed when it is destroyed, so `this` is alive
    // whenever these run.
    m_sequence->AppendCallback([this] {
        if (GameObject* attach = AttachRoot.Get()) attach->SetActive(true);
    });
    m_sequence->Append(move);
    m_sequence->OnComplete([this] { Arrive(); });
}

Vector3 FlyItemBehaviour::CurvePoint(Vector3 from, Vector3 control, Vector3 to, float t) {
    const float u = 1 - t;
    return from * (u * u) + control * (2 * u * t) + to * (t * t);
}

void FlyItemBehaviour::Delay(float t) {
    if (TweenSequence* running = m_sequence.Get()) running->PrependInterval(t);
}

void FlyItemBehaviour::Arrive() {
    m_sequence = nullptr;
    if (OnEnd) {
        std::function<void()> onEnd = std::move(OnEnd);
        OnEnd = nullptr;
        onEnd();
    }
    if (Recycle) Recycle(*this);
    else GameObject::Destroy(&gameObject());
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
