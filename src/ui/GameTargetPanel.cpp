#include "ui/GameTargetPanel.h"

#include <algorithm>

#include <fmt/format.h>

#include "framework/GameLocator.h"
#include "framework/GameMathUtils.h"
#include "gameplay/GameMainManager.h"
#include "gameplay_framework/AchievementLogic.h"
#include "gameplay_framework/AchievementManager.h"
#include "gameplay_framework/AchievementSO.h"
#include "platform/engine/Language.h"
#include "ui/DialogPanel.h"

using engine::Tr;

namespace {

const GTargetSO* Targets(const GameMainManager* manager) {
    return manager && manager->so ? manager->so->gTargetSO : nullptr;
}

// The target at `index` of the chain, or null past its end.
const GTargetItem* TargetAt(const GameMainManager* manager, int index) {
    const GTargetSO* targets = Targets(manager);
    return targets ? SafeGetRef(targets->items, index) : nullptr;
}

}  // namespace

void GameTargetPanel::OnInit() {
    BaseView::OnInit();
    UpdateRemain();
    GameMainManager* manager = mgr();
    SetData(manager ? TargetAt(manager, manager->tarIndex) : nullptr);
    if (!view) return;
    view->m_btnCancel->onClick.Set([this] { Dispose(); });
    view->m_btnQuit->onClick.Set([this] { Dispose(); });
    view->m_btnSubmit->onClick.Set([this] { __OnSubmitClicked(); });
    gui::Stage::Instance().SetEscapeAction(*this, [this] { Dispose(); });
    if (auto* open = view->GetChild<gui::Button>("btnAchievements"))
        open->onClick.Set([this] { ShowAchievements(); });
    if (auto* back = view->GetChild<gui::Button>("btnBack")) back->onClick.Set([this] { SetData(gtarget); });
}

void GameTargetPanel::ShowAchievements() {
    if (!view) return;
    view->m_cStatus->SetSelectedIndex(2);
    auto* list = view->GetChild<gui::TextField>("lblAchievements");
    GameLocator* locator = GameLocator::Instance();
    const AchievementManager* achievements = locator ? locator->AchievementManager.Get() : nullptr;
    if (!list || !achievements) return;
    // One line each, in the authored order: its name and goal, then done or how far along.
    std::string lines;
    for (const auto& item : achievements->Items()) {
        if (!item || !item->so || !item->logic) continue;
        const std::string state = item->logic->achieved ? Tr("已完成") : item->logic->GetProgressText();
        lines += (lines.empty() ? "" : "\n") + Tr(item->so->displayName) + "  " + Tr(item->so->desc) + "  " +
                 state;
    }
    list->SetText(lines);
}

void GameTargetPanel::SetData(const GTargetItem* item) {
    gtarget = item;
    if (!view) return;
    ShowProgress();
    if (gtarget) {
        view->m_cStatus->SetSelectedIndex(0);
        view->m_lblTitle->SetText(gtarget->name);
        view->m_lblContent->SetText(gtarget->desc);
        if (auto* reward = view->GetChild<gui::TextField>("lblReward"))
            reward->SetText(Tr("完成后：") + Tr(gtarget->completedContent));
        UpdateRemain();
    } else {
        // Page 1 has no pay button: there is nothing left to pay for.
        view->m_cStatus->SetSelectedIndex(1);
        const GTargetSO* targets = Targets(mgr());
        view->m_lblAllContent->SetText(targets ? targets->allCompletedContent : std::string());
    }
}

void GameTargetPanel::ShowProgress() {
    auto* progress = view->GetChild<gui::TextField>("lblProgress");
    const GameMainManager* manager = mgr();
    const GTargetSO* targets = Targets(manager);
    if (!progress || !targets) return;
    // Targets done of the whole chain: "2/6" while the third is shown.
    const int count = static_cast<int>(targets->items.size());
    progress->SetText(fmt::format(fmt::runtime(Tr("进度 {}/{}")), std::min(manager->tarIndex, count), count));
}

void GameTargetPanel::UpdateRemain() {
    GameMainManager* manager = mgr();
    if (!gtarget || !view || !manager) return;
    view->m_lblNum->SetText(GameMathUtils::ToFormatNumber(std::max(0, gtarget->cost - manager->tarHasSend)));
}

void GameTargetPanel::__OnSubmitClicked() {
    GameMainManager* manager = mgr();
    // A press that still arrives after the chain is exhausted has nothing to pay for.
    if (!gtarget || !manager) return;
    const GTargetItem& target = *gtarget;
    // Never more than the target still needs, never more than there is, never negative.
    const int pay = std::max(0, std::min(target.cost - manager->tarHasSend, manager->Money()));
    manager->Money(manager->Money() - pay);
    manager->tarHasSend += pay;
    UpdateRemain();
    if (manager->tarHasSend < target.cost) {
        if (manager->so) manager->so->soundCatalogs.agTargetPay.Play();
        return;
    }
    CompleteTarget(target);
}

void GameTargetPanel::CompleteTarget(const GTargetItem& completed) {
    GameMainManager* manager = mgr();
    manager->tarHasSend = 0;
    manager->tarIndex += 1;
    const GTargetItem* next = TargetAt(manager, manager->tarIndex);
    // The chain's end plays the "completed" group, a step with another one following the
    // "all completed" group: the authored sounds are paired this way round.
    if (manager->so) {
        const SoundCatalogs& sounds = manager->so->soundCatalogs;
        (next ? sounds.agTargetAllCompleted : sounds.agTargetCompleted).Play();
    }
    DialogPanel::Instance()->SetData(DialogPanel::DialogType::Submit, completed.name,
                                     completed.completedContent, nullptr, nullptr);
    Dispose();
}

GameMainManager* GameTargetPanel::mgr() const {
    return GameLocator::LiveMainManager();
}
