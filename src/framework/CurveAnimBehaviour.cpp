#include "framework/CurveAnimBehaviour.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace nomlet {

namespace {
const std::initializer_list<std::pair<std::string_view, CurveAnimBehaviour::ControlType>> kControl{
    {"Scale", CurveAnimBehaviour::ControlType::Scale}, {"Position", CurveAnimBehaviour::ControlType::Position}};
}

void CurveAnimBehaviour::OnEnable() {
    elapsed = 0;
    totalTime = 0;
    for (const auto& data : curveAnimDatas) totalTime = std::max(totalTime, data.curve.LastTime());
}

void CurveAnimBehaviour::Update() {
    if (elapsed >= totalTime) {
        if (HideAtEnd) gameObject().SetActive(false);
        return;
    }
    Transform& t = gameObject().transform();
    for (const auto& data : curveAnimDatas) {
        const float a = data.curve.Evaluate(elapsed);
        const Vector3 value = data.From + (data.To - data.From) * a;
        if (data.controlType == ControlType::Scale) t.localScale = value;
        else t.localPosition = value;
    }
    elapsed += Engine::Current().Frame().DeltaTime();
}

Status CurveAnimBehaviour::Load(PropertyReader& in) {
    in.Read("HideAtEnd", HideAtEnd);
    const nlohmann::json* list = in.Take("curveAnimDatas");
    if (!list) return Status::Ok();
    if (!list->is_array()) {
        in.Fail("curveAnimDatas", "expected a list");
        return Status::Ok();
    }
    std::vector<CurveAnimData> datas;
    for (size_t i = 0; i < list->size(); ++i) {
        PropertyReader entry = in.Nested((*list)[i], "curveAnimDatas[" + std::to_string(i) + "]");
        CurveAnimData data;
        entry.ReadEnum("controlType", data.controlType, kControl);
        entry.Read("From", data.From);
        entry.Read("To", data.To);
        if (const nlohmann::json* curve = entry.Take("curve")) {
            auto parsed = AnimationCurve::FromJson(*curve);
            if (!parsed) entry.Fail("curve", parsed.message());
            else data.curve = std::move(parsed).value();
        }
        if (Status s = entry.Finish(); !s) return s;
        datas.push_back(std::move(data));
    }
    curveAnimDatas = std::move(datas);
    return Status::Ok();
}

void CurveAnimBehaviour::Save(PropertyWriter& out) const {
    out.Write("HideAtEnd", HideAtEnd);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& data : curveAnimDatas) {
        nlohmann::json entry;
        entry["controlType"] = data.controlType == ControlType::Scale ? "Scale" : "Position";
        entry["curve"] = data.curve.ToJson();
        entry["From"] = {data.From.x, data.From.y, data.From.z};
        entry["To"] = {data.To.x, data.To.y, data.To.z};
        list.push_back(std::move(entry));
    }
    out.WriteRaw("curveAnimDatas", std::move(list));
}

} // namespace nomlet
