// The main panel's boss display: the boss's health and seconds left while a fight runs, and
// what the end of a fight tells the player.
#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <string>

#include "framework/GameMathUtils.h"
#include "gameplay/GameMainManager.h"
#include "platform/engine/Language.h"
#include "ui/GameMainPanel.h"
#include "ui/TipsPanel.h"

namespace {

// What the end of a fight tells; shown in the player's language.
const char* const BossEscaped = engine::TrLater("首领逃走了！");
const char* const BossAdvice = engine::TrLater("试试更强的武器或“强化”伤害");
const char* const BossBeaten = engine::TrLater("击败首领！进入第{level}层");

}  // namespace

void GameMainPanel::UpdateBossHealthText(int health, int maxHealth) {
    if (!view) return;
    // Short figures: a deep boss's health in full would overflow the narrow box.
    view->m_caveInfoCom->m_lblHealth->SetVar("value", GameMathUtils::ToShortNumber(std::max(0, health)))
        .SetVar("max", GameMathUtils::ToShortNumber(maxHealth))
        .FlushVars();
}

void GameMainPanel::UpdateBossSecondsText(float secondsLeft) {
    if (!view) return;
    // Whole seconds, rounded up: the fight is lost when the count reaches 0, not before.
    const int shown = std::max(0, static_cast<int>(std::ceil(secondsLeft)));
    if (shown == bossSecondsShown) return;
    bossSecondsShown = shown;
    view->m_caveInfoCom->m_lblTimer->SetVar("value", std::to_string(shown)).FlushVars();
}

void GameMainPanel::ShowBossFightLost() {
    TipsPanel* tips = TipsPanel::Instance();
    if (!tips) return;
    tips->AddTip(engine::Tr(BossEscaped));
    tips->AddTip(engine::Tr(BossAdvice));
}

void GameMainPanel::ShowBossFightWon() {
    GameMainManager* m = mgr();
    if (!m) return;
    if (TipsPanel* tips = TipsPanel::Instance())
        tips->AddTip(fmt::format(fmt::runtime(engine::Tr(BossBeaten)), fmt::arg("level", m->curCaveLevel)));
    if (view && view->m_tCaveUp) view->m_tCaveUp->Play();
}
