#include "ui/GameTargetPanel.h"

#include <algorithm>

#include "framework/GameLocator.h"
#include "framework/GameMathUtils.h"
#include "gameplay/GameMainManager.h"
#include "ui/DialogPanel.h"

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
}

void GameTargetPanel::SetData(const GTargetItem* item) {
    gtarget = item;
    if (!view) return;
    if (gtarget) {
        view->m_cStatus->SetSelectedIndex(0);
        view->m_lblTitle->SetText(gtarget->name);
        view->m_lblContent->SetText(gtarget->desc);
        UpdateRemain();
    } else {
        // Page 1 has no pay button: there is nothing left to pay for.
        view->m_cStatus->SetSelectedIndex(1);
        const GTargetSO* targets = Targets(mgr());
        view->m_lblAllContent->SetText(targets ? targets->allCompletedContent : std::string());
    }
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
