#include "ui/UI_Bindings.h"

#include "gameplay/EnhanceSO.h"
#include "ui/GuiUtils.h"
#include "ui/UI_PackageIndex.h"

#include "platform/engine/Log.h"
#include "platform/gui/Package.h"

using B = UiBinding;
namespace P = ui_package;

std::unique_ptr<UI_BuyButton> UI_BuyButton::CreateInstance() {
    return B::Create<UI_BuyButton>(P::BuyButton::Name);
}

void UI_BuyButton::ConstructFromResource() {
    gui::Button::ConstructFromResource();
    m_cImage = B::Controller(*this, P::BuyButton::Controller::cImage);
}

std::unique_ptr<UI_ResFloatText> UI_ResFloatText::CreateInstance() {
    return B::Create<UI_ResFloatText>(P::ResFloatText::Name);
}

void UI_ResFloatText::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_cResType = B::Controller(*this, P::ResFloatText::Controller::cResType);
    m_text = B::Child<gui::TextField>(*this, P::ResFloatText::Child::text, "text");
    m_img = B::Child<gui::Loader>(*this, P::ResFloatText::Child::img, "loader");
    m_t0 = B::Transition(*this, P::ResFloatText::Transition::t0);
}

std::unique_ptr<UI_ExpBar> UI_ExpBar::CreateInstance() {
    return B::Create<UI_ExpBar>(P::ExpBar::Name);
}

void UI_ExpBar::ConstructFromResource() {
    gui::ProgressBar::ConstructFromResource();
    m_lblLevel = B::Child<gui::TextField>(*this, P::ExpBar::Child::lblLevel, "text");
    m_lblExp = B::Child<gui::TextField>(*this, P::ExpBar::Child::lblExp, "text");
}

std::unique_ptr<UI_CaveInfoCom> UI_CaveInfoCom::CreateInstance() {
    return B::Create<UI_CaveInfoCom>(P::CaveInfoCom::Name);
}

void UI_CaveInfoCom::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_cStatus = B::Controller(*this, P::CaveInfoCom::Controller::cStatus);
    m_lblNum = B::Child<gui::TextField>(*this, P::CaveInfoCom::Child::lblNum, "text");
    m_g0 = B::Child<gui::Group>(*this, P::CaveInfoCom::Child::g0, "group");
    m_barHealth = B::Child<gui::ProgressBar>(*this, P::CaveInfoCom::Child::barHealth, "progress bar");
    m_barTimer = B::Child<gui::ProgressBar>(*this, P::CaveInfoCom::Child::barTimer, "progress bar");
    m_g1 = B::Child<gui::Group>(*this, P::CaveInfoCom::Child::g1, "group");
    m_lblHealth = B::Child<gui::TextField>(*this, P::CaveInfoCom::Child::lblHealth, "text");
    m_lblTimer = B::Child<gui::TextField>(*this, P::CaveInfoCom::Child::lblTimer, "text");
}

std::unique_ptr<UI_DialogPanel> UI_DialogPanel::CreateInstance() {
    return B::Create<UI_DialogPanel>(P::DialogPanel::Name);
}

void UI_DialogPanel::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_cType = B::Controller(*this, P::DialogPanel::Controller::cType);
    m_title = B::Child<gui::TextField>(*this, P::DialogPanel::Child::title, "text");
    m_lblContent = B::Child<gui::TextField>(*this, P::DialogPanel::Child::lblContent, "text");
    m_btnSubmit = B::Child<gui::Button>(*this, P::DialogPanel::Child::btnSubmit, "button");
    m_btnCancel = B::Child<gui::Button>(*this, P::DialogPanel::Child::btnCancel, "button");
    m_t0 = B::Transition(*this, P::DialogPanel::Transition::t0);
}

std::unique_ptr<UI_EnhanceItemView> UI_EnhanceItemView::CreateInstance() {
    return B::Create<UI_EnhanceItemView>(P::EnhanceItemView::Name);
}

void UI_EnhanceItemView::ConstructFromResource() {
    gui::Button::ConstructFromResource();
    m_imgIcon = B::Child<gui::Loader>(*this, P::EnhanceItemView::Child::imgIcon, "loader");
    m_lblName = B::Child<gui::TextField>(*this, P::EnhanceItemView::Child::lblName, "text");
    m_lblNum = B::Child<gui::TextField>(*this, P::EnhanceItemView::Child::lblNum, "text");
}

// Remembers the item first and then fills whichever children were bound. With a null item, or one
// without its so, the pointer still changes but the icon and texts keep what they showed before.
void UI_EnhanceItemView::SetData(const EnhanceItem* enhancement) {
    item = enhancement;
    if (!item || !item->so) return;
    // GetUiTexture returns the same object for the same sprite, so refreshing a row makes no new
    // texture. A null icon passes a null texture on.
    if (m_imgIcon) m_imgIcon->SetTexture(GuiUtils::GetUiTexture(item->so->icon));
    if (m_lblName) m_lblName->SetText(item->so->displayName);
    if (m_lblNum) {
        // Both variables are set before the one flush: level 3 of 10 sets value to "3" and max to
        // "10".
        m_lblNum->SetVar("value", std::to_string(item->level))
            .SetVar("max", std::to_string(item->so->maxLevel))
            .FlushVars();
    }
}

std::unique_ptr<UI_EnhancePanel> UI_EnhancePanel::CreateInstance() {
    return B::Create<UI_EnhancePanel>(P::EnhancePanel::Name);
}

void UI_EnhancePanel::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_comStone = B::Child<UI_ResFloatText>(*this, P::EnhancePanel::Child::comStone, "UI_ResFloatText");
    m_lstItems = B::Child<gui::List>(*this, P::EnhancePanel::Child::lstItems, "list");
    m_lblContent = B::Child<gui::Button>(*this, P::EnhancePanel::Child::lblContent, "button");
    m_comPrice = B::Child<UI_ResFloatText>(*this, P::EnhancePanel::Child::comPrice, "UI_ResFloatText");
    m_lblName = B::Child<gui::TextField>(*this, P::EnhancePanel::Child::lblName, "text");
    m_btnSubmit = B::Child<gui::Button>(*this, P::EnhancePanel::Child::btnSubmit, "button");
    m_btnCancel = B::Child<gui::Button>(*this, P::EnhancePanel::Child::btnCancel, "button");
    m_imgIcon = B::Child<gui::Loader>(*this, P::EnhancePanel::Child::imgIcon, "loader");
    m_lblLevel = B::Child<gui::TextField>(*this, P::EnhancePanel::Child::lblLevel, "text");
}

std::unique_ptr<UI_GameMainPanel> UI_GameMainPanel::CreateInstance() {
    return B::Create<UI_GameMainPanel>(P::GameMainPanel::Name);
}

void UI_GameMainPanel::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_cStoneReady = B::Controller(*this, P::GameMainPanel::Controller::cStoneReady);
    m_btnBuy0 = B::Child<UI_BuyButton>(*this, P::GameMainPanel::Child::btnBuy0, "UI_BuyButton");
    m_lblBuy0 = B::Child<UI_ResFloatText>(*this, P::GameMainPanel::Child::lblBuy0, "UI_ResFloatText");
    m_btnLevelUp0 = B::Child<UI_BuyButton>(*this, P::GameMainPanel::Child::btnLevelUp0, "UI_BuyButton");
    m_lblLevelUp0 = B::Child<UI_ResFloatText>(*this, P::GameMainPanel::Child::lblLevelUp0, "UI_ResFloatText");
    m_lblExp0 = B::Child<gui::TextField>(*this, P::GameMainPanel::Child::lblExp0, "text");
    m_barExp0 = B::Child<UI_ExpBar>(*this, P::GameMainPanel::Child::barExp0, "UI_ExpBar");
    m_btnBuy1 = B::Child<UI_BuyButton>(*this, P::GameMainPanel::Child::btnBuy1, "UI_BuyButton");
    m_lblBuy1 = B::Child<UI_ResFloatText>(*this, P::GameMainPanel::Child::lblBuy1, "UI_ResFloatText");
    m_btnLevelUp1 = B::Child<UI_BuyButton>(*this, P::GameMainPanel::Child::btnLevelUp1, "UI_BuyButton");
    m_lblLevelUp1 = B::Child<UI_ResFloatText>(*this, P::GameMainPanel::Child::lblLevelUp1, "UI_ResFloatText");
    m_lblExp1 = B::Child<gui::TextField>(*this, P::GameMainPanel::Child::lblExp1, "text");
    m_barExp1 = B::Child<UI_ExpBar>(*this, P::GameMainPanel::Child::barExp1, "UI_ExpBar");
    m_lblStoneReady = B::Child<gui::TextField>(*this, P::GameMainPanel::Child::lblStoneReady, "text");
    m_playGround = B::Child<gui::Graph>(*this, P::GameMainPanel::Child::playGround, "graph");
    m_pMob_0 = B::Child<gui::Graph>(*this, P::GameMainPanel::Child::pMob_0, "graph");
    m_pMob_1 = B::Child<gui::Graph>(*this, P::GameMainPanel::Child::pMob_1, "graph");
    m_pMob_2 = B::Child<gui::Graph>(*this, P::GameMainPanel::Child::pMob_2, "graph");
    m_pMob_3 = B::Child<gui::Graph>(*this, P::GameMainPanel::Child::pMob_3, "graph");
    m_pMob_4 = B::Child<gui::Graph>(*this, P::GameMainPanel::Child::pMob_4, "graph");
    m_pShootPoint = B::Child<gui::Graph>(*this, P::GameMainPanel::Child::pShootPoint, "graph");
    m_gMeta = B::Child<gui::Group>(*this, P::GameMainPanel::Child::gMeta, "group");
    m_lblCaveLevel = B::Child<gui::TextField>(*this, P::GameMainPanel::Child::lblCaveLevel, "text");
    m_digGround = B::Child<gui::Graph>(*this, P::GameMainPanel::Child::digGround, "graph");
    m_gMeta2 = B::Child<gui::Group>(*this, P::GameMainPanel::Child::gMeta2, "group");
    m_lblCaveInfo = B::Child<gui::TextField>(*this, P::GameMainPanel::Child::lblCaveInfo, "text");
    m_lblDepth = B::Child<gui::TextField>(*this, P::GameMainPanel::Child::lblDepth, "text");
    m_lblPlayTime = B::Child<gui::TextField>(*this, P::GameMainPanel::Child::lblPlayTime, "text");
    m_lstItem0 = B::Child<gui::List>(*this, P::GameMainPanel::Child::lstItem0, "list");
    m_lstItem1 = B::Child<gui::List>(*this, P::GameMainPanel::Child::lstItem1, "list");
    m_lblRes0 = B::Child<gui::TextField>(*this, P::GameMainPanel::Child::lblRes0, "text");
    m_lblRes1 = B::Child<gui::TextField>(*this, P::GameMainPanel::Child::lblRes1, "text");
    m_btnHelp = B::Child<gui::Button>(*this, P::GameMainPanel::Child::btnHelp, "button");
    m_btnSet = B::Child<gui::Button>(*this, P::GameMainPanel::Child::btnSet, "button");
    m_btnTarget = B::Child<gui::Button>(*this, P::GameMainPanel::Child::btnTarget, "button");
    m_btnBuff = B::Child<gui::Button>(*this, P::GameMainPanel::Child::btnBuff, "button");
    m_btnQuit = B::Child<gui::Button>(*this, P::GameMainPanel::Child::btnQuit, "button");
    m_caveInfoCom = B::Child<UI_CaveInfoCom>(*this, P::GameMainPanel::Child::caveInfoCom, "UI_CaveInfoCom");
    m_conRes = B::Child<gui::Component>(*this, P::GameMainPanel::Child::conRes, "component");
    m_tCaveUp = B::Transition(*this, P::GameMainPanel::Transition::tCaveUp);
    m_firstBuyHint = B::Child<gui::Graph>(*this, P::GameMainPanel::Child::firstBuyHint, "graph");
    m_tFirstBuy = B::Transition(*this, P::GameMainPanel::Transition::tFirstBuy);
}

std::unique_ptr<UI_GameTargetPanel> UI_GameTargetPanel::CreateInstance() {
    return B::Create<UI_GameTargetPanel>(P::GameTargetPanel::Name);
}

void UI_GameTargetPanel::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_cStatus = B::Controller(*this, P::GameTargetPanel::Controller::cStatus);
    m_lblContent = B::Child<gui::TextField>(*this, P::GameTargetPanel::Child::lblContent, "text");
    m_lblNum = B::Child<gui::TextField>(*this, P::GameTargetPanel::Child::lblNum, "text");
    m_lblTitle = B::Child<gui::TextField>(*this, P::GameTargetPanel::Child::lblTitle, "text");
    m_btnSubmit = B::Child<gui::Button>(*this, P::GameTargetPanel::Child::btnSubmit, "button");
    m_btnCancel = B::Child<gui::Button>(*this, P::GameTargetPanel::Child::btnCancel, "button");
    m_btnQuit = B::Child<gui::Button>(*this, P::GameTargetPanel::Child::btnQuit, "button");
    m_lblAllContent = B::Child<gui::TextField>(*this, P::GameTargetPanel::Child::lblAllContent, "text");
}

std::unique_ptr<UI_HowToPlayPanel> UI_HowToPlayPanel::CreateInstance() {
    return B::Create<UI_HowToPlayPanel>(P::HowToPlayPanel::Name);
}

void UI_HowToPlayPanel::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_mask = B::Child<gui::Component>(*this, P::HowToPlayPanel::Child::mask, "component");
}

std::unique_ptr<UI_PanelTitle> UI_PanelTitle::CreateInstance() {
    return B::Create<UI_PanelTitle>(P::PanelTitle::Name);
}

void UI_PanelTitle::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_title = B::Child<gui::TextField>(*this, P::PanelTitle::Child::title, "text");
}

std::unique_ptr<UI_LabelPanel> UI_LabelPanel::CreateInstance() {
    return B::Create<UI_LabelPanel>(P::LabelPanel::Name);
}

void UI_LabelPanel::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_bg = B::Child<gui::Image>(*this, P::LabelPanel::Child::bg, "image");
    m_panel = B::Child<UI_PanelTitle>(*this, P::LabelPanel::Child::panel, "UI_PanelTitle");
}

std::unique_ptr<UI_LoadingPanel> UI_LoadingPanel::CreateInstance() {
    return B::Create<UI_LoadingPanel>(P::LoadingPanel::Name);
}

void UI_LoadingPanel::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_lblTitle = B::Child<gui::TextField>(*this, P::LoadingPanel::Child::lblTitle, "text");
    m_lblProg = B::Child<gui::TextField>(*this, P::LoadingPanel::Child::lblProg, "text");
}

std::unique_ptr<UI_NormalItemView> UI_NormalItemView::CreateInstance() {
    return B::Create<UI_NormalItemView>(P::NormalItemView::Name);
}

void UI_NormalItemView::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_imgIcon = B::Child<gui::Loader>(*this, P::NormalItemView::Child::imgIcon, "loader");
    m_lblLevel = B::Child<gui::TextField>(*this, P::NormalItemView::Child::lblLevel, "text");
    m_cDrag = B::Controller(*this, P::NormalItemView::Controller::cDrag);
    m_tPop = B::Transition(*this, P::NormalItemView::Transition::tPop);
    m_tKick = B::Transition(*this, P::NormalItemView::Transition::tKick);
}

std::unique_ptr<UI_SettingPanel> UI_SettingPanel::CreateInstance() {
    return B::Create<UI_SettingPanel>(P::SettingPanel::Name);
}

void UI_SettingPanel::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_mask = B::Child<gui::Graph>(*this, P::SettingPanel::Child::mask, "graph");
    m_sGlobal = B::Child<gui::Slider>(*this, P::SettingPanel::Child::sGlobal, "slider");
    m_sMusic = B::Child<gui::Slider>(*this, P::SettingPanel::Child::sMusic, "slider");
    m_sSE = B::Child<gui::Slider>(*this, P::SettingPanel::Child::sSE, "slider");
    m_lblDesc = B::Child<gui::RichTextField>(*this, P::SettingPanel::Child::lblDesc, "rich text");
    m_btnFullscreen = B::Child<gui::Button>(*this, P::SettingPanel::Child::btnFullscreen, "button");
    m_btnMute = B::Child<gui::Button>(*this, P::SettingPanel::Child::btnMute, "button");
}

std::unique_ptr<UI_SingleTextTip> UI_SingleTextTip::CreateInstance() {
    return B::Create<UI_SingleTextTip>(P::SingleTextTip::Name);
}

void UI_SingleTextTip::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_title = B::Child<gui::TextField>(*this, P::SingleTextTip::Child::title, "text");
    m_tStart = B::Transition(*this, P::SingleTextTip::Transition::tStart);
}

std::unique_ptr<UI_TipsPanel> UI_TipsPanel::CreateInstance() {
    return B::Create<UI_TipsPanel>(P::TipsPanel::Name);
}

void UI_TipsPanel::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_pSingleTextTip = B::Child<gui::Graph>(*this, P::TipsPanel::Child::pSingleTextTip, "graph");
}
namespace {
std::vector<std::string>& Faults() {
    static std::vector<std::string> faults;
    return faults;
}

bool& Collecting() {
    static bool collecting = false;
    return collecting;
}
}  // namespace

// Switches only where later faults go. Faults already collected stay in the list until TakeFaults
// is called, even after collecting is turned off.
void UiBinding::CollectFaults(bool collect) {
    Collecting() = collect;
}

std::vector<std::string> UiBinding::TakeFaults() {
    std::vector<std::string> out = std::move(Faults());
    // A moved-from vector is valid but its contents are unspecified; clearing it makes sure the
    // next call starts from an empty list.
    Faults().clear();
    return out;
}

// Returns null after reporting when there is no controller at the index, so binding goes on and
// one pass can report several faults.
gui::Controller* UiBinding::Controller(gui::Component& self, int index) {
    gui::Controller* c = self.GetControllerAt(index);
    if (!c) Fault(self, "controller " + std::to_string(index), "missing", "a controller");
    return c;
}

gui::Transition* UiBinding::Transition(gui::Component& self, int index) {
    gui::Transition* t = self.GetTransitionAt(index);
    if (!t) Fault(self, "transition " + std::to_string(index), "missing", "a transition");
    return t;
}

std::unique_ptr<gui::Widget> UiBinding::CreateItem(std::string_view itemName) {
    return gui::Package::CreateObject("Game", itemName);
}

void UiBinding::ReportWrongClass(std::string_view itemName) {
    engine::Log::Error("UI package Game: the item '" + std::string(itemName) + "' is not of its bound class");
}

// Gives text such as "button of item 'BuyButton' named 'n3'", if those are the kind and names; the
// item part is dropped for a widget with no item name.
std::string UiBinding::DescribeWidget(const gui::Widget& w) {
    std::string d(gui::KindName(w.Kind()));
    if (!w.itemName.empty()) d += " of item '" + w.itemName + "'";
    return d + " named '" + w.name + "'";
}

void UiBinding::Fault(const gui::Component& self, const std::string& what, const std::string& found,
                      std::string_view expected) {
    // For a missing child 3 of ExpBar the text ends in "child 3: expected text, found missing",
    // after the item's name and URL.
    const std::string fault = "item '" + self.itemName + "' (" + self.resourceUrl + ") " + what +
                              ": expected " + std::string(expected) + ", found " + found;
    // A fault goes to one place only, so collected faults do not reach the log from here.
    if (Collecting())
        Faults().push_back(fault);
    else
        engine::Log::Error("UI package Game: " + fault);
}
