#include "ui/RankItem.h"

#include "engine/GameObject.h"
#include "gameplay/Tools.h"

namespace nomlet {

Text* RankItem::Label(const char* name) const {
    GameObject* node = gameObject().Find(name);
    return node ? node->GetComponent<Text>() : nullptr;
}

void RankItem::Show(const RankEntry& entry) {
    if (Text* rank = Label("RankTxt")) rank->SetText(std::to_string(entry.rank));
    if (Text* name = Label("NameTxt")) name->SetText(entry.name);
    if (Text* score = Label("ScoreTxt")) score->SetText(Tools::AmountToString(entry.score));
}

} // namespace nomlet
