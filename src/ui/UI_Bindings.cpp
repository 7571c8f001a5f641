#include "ui/UI_Bindings.h"

#include "gameplay/EnhanceSO.h"
#include "ui/GuiUtils.h"

#include "platform/engine/Log.h"
#include "platform/gui/Package.h"

using B = UiBinding;

std::unique_ptr<UI_BuyButton> UI_BuyButton::CreateInstance() {
    return B::Create<UI_BuyButton>("BuyButton");
}

void UI_BuyButton::ConstructFromResource() {
    gui::Button::ConstructFromResource();
    m_cImage = B::Controller(*this, 1);
}

std::unique_ptr<UI_ResFloatText> UI_ResFloatText::CreateInstance() {
    return B::Create<UI_ResFloatText>("ResFloatText");
}

void UI_ResFloatText::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_cResType = B::Controller(*this, 0);
    m_text = B::Child<gui::TextField>(*this, 0, "text");
    m_img = B::Child<gui::Loader>(*this, 1, "loader");
    m_t0 = B::Transition(*this, 0);
}

std::unique_ptr<UI_ExpBar> UI_ExpBar::CreateInstance() {
    return B::Create<UI_ExpBar>("ExpBar");
}

void UI_ExpBar::ConstructFromResource() {
    gui::ProgressBar::ConstructFromResource();
    m_lblLevel = B::Child<gui::TextField>(*this, 3, "text");
    m_lblExp = B::Child<gui::TextField>(*this, 4, "text");
}

std::unique_ptr<UI_CaveInfoCom> UI_CaveInfoCom::CreateInstance() {
    return B::Create<UI_CaveInfoCom>("CaveInfoCom");
}

void UI_CaveInfoCom::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_cStatus = B::Controller(*this, 0);
    m_lblNum = B::Child<gui::TextField>(*this, 1, "text");
    m_g0 = B::Child<gui::Group>(*this, 2, "group");
    m_barHealth = B::Child<gui::ProgressBar>(*this, 4, "progress bar");
    m_barTimer = B::Child<gui::ProgressBar>(*this, 5, "progress bar");
    m_g1 = B::Child<gui::Group>(*this, 6, "group");
}

std::unique_ptr<UI_DialogPanel> UI_DialogPanel::CreateInstance() {
    return B::Create<UI_DialogPanel>("DialogPanel");
}

void UI_DialogPanel::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_cType = B::Controller(*this, 0);
    m_title = B::Child<gui::TextField>(*this, 2, "text");
    m_lblContent = B::Child<gui::TextField>(*this, 3, "text");
    m_btnSubmit = B::Child<gui::Button>(*this, 4, "button");
    m_btnCancel = B::Child<gui::Button>(*this, 5, "button");
    m_t0 = B::Transition(*this, 0);
}

std::unique_ptr<UI_EnhanceItemView> UI_EnhanceItemView::CreateInstance() {
    return B::Create<UI_EnhanceItemView>("EnhanceItemView");
}

void UI_EnhanceItemView::ConstructFromResource() {
    gui::Button::ConstructFromResource();
    m_imgIcon = B::Child<gui::Loader>(*this, 2, "loader");
    m_lblName = B::Child<gui::TextField>(*this, 3, "text");
    m_lblNum = B::Child<gui::TextField>(*this, 5, "text");
}

void UI_EnhanceItemView::SetData(const EnhanceItem* enhancement) {
    item = enhancement;
    if (!item || !item->so) return;
    if (m_imgIcon) m_imgIcon->SetTexture(GuiUtils::GetUiTexture(item->so->icon));
    if (m_lblName) m_lblName->SetText(item->so->displayName);
    if (m_lblNum) {
        m_lblNum->SetVar("value", std::to_string(item->level))
            .SetVar("max", std::to_string(item->so->maxLevel))
            .FlushVars();
    }
}

std::unique_ptr<UI_EnhancePanel> UI_EnhancePanel::CreateInstance() {
    return B::Create<UI_EnhancePanel>("EnhancePanel");
}

void UI_EnhancePanel::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_comStone = B::Child<UI_ResFloatText>(*this, 1, "UI_ResFloatText");
    m_lstItems = B::Child<gui::List>(*this, 4, "list");
    m_lblContent = B::Child<gui::Button>(*this, 6, "button");
    m_comPrice = B::Child<UI_ResFloatText>(*this, 7, "UI_ResFloatText");
    m_lblName = B::Child<gui::TextField>(*this, 9, "text");
    m_btnSubmit = B::Child<gui::Button>(*this, 10, "button");
    m_btnCancel = B::Child<gui::Button>(*this, 11, "button");
    m_imgIcon = B::Child<gui::Loader>(*this, 12, "loader");
    m_lblLevel = B::Child<gui::TextField>(*this, 13, "text");
}

std::unique_ptr<UI_GameMainPanel> UI_GameMainPanel::CreateInstance() {
    return B::Create<UI_GameMainPanel>("GameMainPanel");
}

void UI_GameMainPanel::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_cStoneReady = B::Controller(*this, 0);
    m_btnBuy0 = B::Child<UI_BuyButton>(*this, 0, "UI_BuyButton");
    m_lblBuy0 = B::Child<UI_ResFloatText>(*this, 1, "UI_ResFloatText");
    m_btnLevelUp0 = B::Child<UI_BuyButton>(*this, 2, "UI_BuyButton");
    m_lblLevelUp0 = B::Child<UI_ResFloatText>(*this, 3, "UI_ResFloatText");
    m_lblExp0 = B::Child<gui::TextField>(*this, 4, "text");
    m_barExp0 = B::Child<UI_ExpBar>(*this, 5, "UI_ExpBar");
    m_btnBuy1 = B::Child<UI_BuyButton>(*this, 6, "UI_BuyButton");
    m_lblBuy1 = B::Child<UI_ResFloatText>(*this, 7, "UI_ResFloatText");
    m_btnLevelUp1 = B::Child<UI_BuyButton>(*this, 8, "UI_BuyButton");
    m_lblLevelUp1 = B::Child<UI_ResFloatText>(*this, 9, "UI_ResFloatText");
    m_lblExp1 = B::Child<gui::TextField>(*this, 10, "text");
    m_barExp1 = B::Child<UI_ExpBar>(*this, 11, "UI_ExpBar");
    m_lblStoneReady = B::Child<gui::TextField>(*this, 12, "text");
    m_playGround = B::Child<gui::Graph>(*this, 13, "graph");
    m_pMob_0 = B::Child<gui::Graph>(*this, 14, "graph");
    m_pMob_1 = B::Child<gui::Graph>(*this, 15, "graph");
    m_pMob_2 = B::Child<gui::Graph>(*this, 16, "graph");
    m_pMob_3 = B::Child<gui::Graph>(*this, 17, "graph");
    m_pMob_4 = B::Child<gui::Graph>(*this, 18, "graph");
    m_pShootPoint = B::Child<gui::Graph>(*this, 20, "graph");
    m_gMeta = B::Child<gui::Group>(*this, 21, "group");
    m_lblCaveLevel = B::Child<gui::TextField>(*this, 23, "text");
    m_digGround = B::Child<gui::Graph>(*this, 24, "graph");
    m_gMeta2 = B::Child<gui::Group>(*this, 25, "group");
    m_lblCaveInfo = B::Child<gui::TextField>(*this, 26, "text");
    m_lblDepth = B::Child<gui::TextField>(*this, 27, "text");
    m_lblPlayTime = B::Child<gui::TextField>(*this, 28, "text");
    m_lstItem0 = B::Child<gui::List>(*this, 30, "list");
    m_lstItem1 = B::Child<gui::List>(*this, 32, "list");
    m_lblRes0 = B::Child<gui::TextField>(*this, 35, "text");
    m_lblRes1 = B::Child<gui::TextField>(*this, 36, "text");
    m_btnHelp = B::Child<gui::Button>(*this, 37, "button");
    m_btnSet = B::Child<gui::Button>(*this, 38, "button");
    m_btnTarget = B::Child<gui::Button>(*this, 39, "button");
    m_btnBuff = B::Child<gui::Button>(*this, 40, "button");
    m_btnQuit = B::Child<gui::Button>(*this, 41, "button");
    m_caveInfoCom = B::Child<UI_CaveInfoCom>(*this, 42, "UI_CaveInfoCom");
    m_conRes = B::Child<gui::Component>(*this, 44, "component");
}

std::unique_ptr<UI_GameTargetPanel> UI_GameTargetPanel::CreateInstance() {
    return B::Create<UI_GameTargetPanel>("GameTargetPanel");
}

void UI_GameTargetPanel::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_cStatus = B::Controller(*this, 0);
    m_lblContent = B::Child<gui::TextField>(*this, 2, "text");
    m_lblNum = B::Child<gui::TextField>(*this, 3, "text");
    m_lblTitle = B::Child<gui::TextField>(*this, 4, "text");
    m_btnSubmit = B::Child<gui::Button>(*this, 6, "button");
    m_btnCancel = B::Child<gui::Button>(*this, 7, "button");
    m_btnQuit = B::Child<gui::Button>(*this, 10, "button");
    m_lblAllContent = B::Child<gui::TextField>(*this, 11, "text");
}

std::unique_ptr<UI_HowToPlayPanel> UI_HowToPlayPanel::CreateInstance() {
    return B::Create<UI_HowToPlayPanel>("HowToPlayPanel");
}

void UI_HowToPlayPanel::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_mask = B::Child<gui::Component>(*this, 0, "component");
}

std::unique_ptr<UI_PanelTitle> UI_PanelTitle::CreateInstance() {
    return B::Create<UI_PanelTitle>("PanelTitle");
}

void UI_PanelTitle::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_title = B::Child<gui::TextField>(*this, 1, "text");
}

std::unique_ptr<UI_LabelPanel> UI_LabelPanel::CreateInstance() {
    return B::Create<UI_LabelPanel>("LabelPanel");
}

void UI_LabelPanel::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_bg = B::Child<gui::Image>(*this, 1, "image");
    m_panel = B::Child<UI_PanelTitle>(*this, 2, "UI_PanelTitle");
}

std::unique_ptr<UI_LoadingPanel> UI_LoadingPanel::CreateInstance() {
    return B::Create<UI_LoadingPanel>("LoadingPanel");
}

void UI_LoadingPanel::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_lblTitle = B::Child<gui::TextField>(*this, 1, "text");
    m_lblProg = B::Child<gui::TextField>(*this, 2, "text");
}

std::unique_ptr<UI_NormalItemView> UI_NormalItemView::CreateInstance() {
    return B::Create<UI_NormalItemView>("NormalItemView");
}

void UI_NormalItemView::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_imgIcon = B::Child<gui::Loader>(*this, 1, "loader");
}

std::unique_ptr<UI_SettingPanel> UI_SettingPanel::CreateInstance() {
    return B::Create<UI_SettingPanel>("SettingPanel");
}

void UI_SettingPanel::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_mask = B::Child<gui::Graph>(*this, 0, "graph");
    m_sGlobal = B::Child<gui::Slider>(*this, 4, "slider");
    m_sMusic = B::Child<gui::Slider>(*this, 6, "slider");
    m_sSE = B::Child<gui::Slider>(*this, 8, "slider");
    m_lblDesc = B::Child<gui::RichTextField>(*this, 12, "rich text");
    m_btnFullscreen = B::Child<gui::Button>(*this, 14, "button");
    m_btnMute = B::Child<gui::Button>(*this, 16, "button");
}

std::unique_ptr<UI_SingleTextTip> UI_SingleTextTip::CreateInstance() {
    return B::Create<UI_SingleTextTip>("SingleTextTip");
}

void UI_SingleTextTip::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_title = B::Child<gui::TextField>(*this, 1, "text");
    m_tStart = B::Transition(*this, 0);
}

std::unique_ptr<UI_TipsPanel> UI_TipsPanel::CreateInstance() {
    return B::Create<UI_TipsPanel>("TipsPanel");
}

void UI_TipsPanel::ConstructFromResource() {
    gui::Component::ConstructFromResource();
    m_pSingleTextTip = B::Child<gui::Graph>(*this, 0, "graph");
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

void UiBinding::CollectFaults(bool collect) {
    Collecting() = collect;
}

std::vector<std::string> UiBinding::TakeFaults() {
    std::vector<std::string> out = std::move(Faults());
    Faults().clear();
    return out;
}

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

std::string UiBinding::DescribeWidget(const gui::Widget& w) {
    std::string d(gui::KindName(w.Kind()));
    if (!w.itemName.empty()) d += " of item '" + w.itemName + "'";
    return d + " named '" + w.name + "'";
}

void UiBinding::Fault(const gui::Component& self, const std::string& what, const std::string& found,
                      std::string_view expected) {
    const std::string fault = "item '" + self.itemName + "' (" + self.resourceUrl + ") " + what +
                              ": expected " + std::string(expected) + ", found " + found;
    if (Collecting())
        Faults().push_back(fault);
    else
        engine::Log::Error("UI package Game: " + fault);
}
