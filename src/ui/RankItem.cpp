#include "ui/RankItem.h"

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "gameplay/Tools.h"

namespace nomlet {

Text* RankItem::Label(const char* name) const {
    GameObject* node = gameObject().Find(name);
    return node ? node->GetComponent<Text>() : nullptr;
}

void RankItem::Show(const RankEntry& entry) {
    // The first three places wear the gold, silver and bronze medals in place of their number.
    const bool medal = entry.rank >= 1 && entry.rank <= 3;
    if (GameObject* node = gameObject().Find("Medal")) {
        node->SetActive(medal);
        if (Image* image = node->GetComponent<Image>(); image && medal) image->sprite = "Sprite/Achieve/" + std::to_string(4 - entry.rank);
    }
    if (Text* rank = Label("RankTxt")) rank->SetText(medal ? std::string() : std::to_string(entry.rank));
    if (Text* name = Label("NameTxt")) name->SetText(entry.name);
    if (Text* score = Label("ScoreTxt")) score->SetText(Tools::AmountToString(entry.score));
}

} // namespace nomlet
