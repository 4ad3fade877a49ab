#include "engine/ui/PolygonCollider2D.h"

#include <cmath>

namespace nomlet {

bool PolygonCollider2D::ContainsLocal(Vector2 p) const {
    bool inside = false;
    const size_t n = points.size();
    if (n < 3) return false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vector2 a = points[i], b = points[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

Status PolygonCollider2D::Load(PropertyReader& in) {
    const nlohmann::json* value = in.Take("points");
    if (!value) return Status::Ok();
    std::vector<Vector2> list;
    bool good = value->is_array();
    if (good) {
        for (const auto& item : *value) {
            if (!item.is_array() || item.size() != 2 || !item[0].is_number() || !item[1].is_number() ||
                !std::isfinite(item[0].get<double>()) || !std::isfinite(item[1].get<double>())) {
                good = false;
                break;
            }
            list.push_back({item[0].get<float>(), item[1].get<float>()});
        }
    }
    if (!good) in.Fail("points", "expected a list of [x, y]");
    else points = std::move(list);
    return Status::Ok();
}

void PolygonCollider2D::Save(PropertyWriter& out) const {
    nlohmann::json list = nlohmann::json::array();
    for (const Vector2& p : points) list.push_back({p.x, p.y});
    out.WriteRaw("points", std::move(list));
}

} // namespace nomlet
