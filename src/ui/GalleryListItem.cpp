/*
 * Sizes a gallery row for its entry and writes the entry's number into the child named Label, if
 * there is one.
 */
#include "ui/GalleryListItem.h"

#include <string>

#include "engine/GameObject.h"

namespace nomlet {

void GalleryListItem::RefreshSize(int index) {
    if (RectTransform* rect = Rect()) rect->sizeDelta.y = HeightOf(index);
}

void GalleryListItem::OnRefresh() {
    RefreshSize(m_index);
    GameObject* label = gameObject().Find("Label");
    if (Text* text = label ? label->GetComponent<Text>() : nullptr) text->SetText(std::to_string(m_index));
}

} // namespace nomlet
