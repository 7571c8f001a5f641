#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Component.h"
#include "platform/gui/Controls.h"
#include "platform/gui/TextField.h"
#include "platform/gui/Widgets.h"
#include "ui/UI_PackageIndex.h"

// The typed views of the items of the UI package "Game", one class per item. Each knows its
// item's URL, creates an instance of it and, once the package has built the item's children,
// keeps its children, controllers and transitions by their index in the authored layout; the
// URLs and indexes come from UI_PackageIndex.h, which tools/make_ui_package.py writes.

// Finds bound children by index; a child of another kind is a binding fault, recorded here
// (and logged) with the item and the index.
class UiBinding {
public:
    // While collecting, binding faults are kept for TakeFaults (the package check reports them
    // together); otherwise each is logged at once.
    static void CollectFaults(bool collect);
    // Faults found since the last call, one text each; the list is emptied.
    static std::vector<std::string> TakeFaults();

    // Returns the child at the index as a T, or null after reporting a fault. The check goes by T,
    // while the expected text serves only the message, so the two have to be changed together.
    template <class T>
    static T* Child(gui::Component& self, int index, std::string_view expected) {
        gui::Widget* w = self.GetChildAt(index);
        // Casting null gives null, so a missing child and one of another class take the same
        // branch. A derived class passes: asking for gui::Button accepts a UI_BuyButton.
        T* typed = dynamic_cast<T*>(w);
        if (!typed)
            Fault(self, "child " + std::to_string(index), w ? DescribeWidget(*w) : "missing", expected);
        return typed;
    }
    // This and Transition can check only that something exists at the index, as there is no kind
    // to compare.
    static gui::Controller* Controller(gui::Component& self, int index);
    static gui::Transition* Transition(gui::Component& self, int index);

    // Creates the item of the package "Game" as the binding class T; null when the package
    // has no such item or it is of another class (logged).
    template <class T>
    static std::unique_ptr<T> Create(std::string_view itemName) {
        // No item means a null return without a report from this class; only the wrong class is
        // reported below.
        std::unique_ptr<gui::Widget> w = CreateItem(itemName);
        if (!w) return nullptr;
        if (auto* typed = dynamic_cast<T*>(w.get())) {
            // Ownership moves only once the cast has succeeded: release lets go without deleting,
            // and the new pointer takes the same object. When the cast fails, w still owns the
            // widget and destroys it on return.
            w.release();
            return std::unique_ptr<T>(typed);
        }
        ReportWrongClass(itemName);
        return nullptr;
    }

private:
    // Being outside the template, this keeps the package header out of every file that includes
    // the bindings.
    static std::unique_ptr<gui::Widget> CreateItem(std::string_view itemName);
    // Logs at once even while faults are being collected, so TakeFaults does not return this
    // error.
    static void ReportWrongClass(std::string_view itemName);
    // Supplies the "found" part of a fault for a child that exists but has another class.
    static std::string DescribeWidget(const gui::Widget& w);
    // Adds the item's name and URL to the text, then stores or logs it depending on the collecting
    // switch.
    static void Fault(const gui::Component& self, const std::string& what, const std::string& found,
                      std::string_view expected);
};

class UI_BuyButton : public gui::Button {
public:
    static constexpr const char* URL = ui_package::BuyButton::URL;
    static std::unique_ptr<UI_BuyButton> CreateInstance();
    void ConstructFromResource() override;

    gui::Controller* m_cImage = nullptr;
};

class UI_ResFloatText : public gui::Component {
public:
    static constexpr const char* URL = ui_package::ResFloatText::URL;
    static std::unique_ptr<UI_ResFloatText> CreateInstance();
    void ConstructFromResource() override;

    gui::Controller* m_cResType = nullptr;
    gui::TextField* m_text = nullptr;
    gui::Loader* m_img = nullptr;
    gui::Transition* m_t0 = nullptr;
};

class UI_ExpBar : public gui::ProgressBar {
public:
    static constexpr const char* URL = ui_package::ExpBar::URL;
    static std::unique_ptr<UI_ExpBar> CreateInstance();
    void ConstructFromResource() override;

    gui::TextField* m_lblLevel = nullptr;
    gui::TextField* m_lblExp = nullptr;
};

class UI_CaveInfoCom : public gui::Component {
public:
    static constexpr const char* URL = ui_package::CaveInfoCom::URL;
    static std::unique_ptr<UI_CaveInfoCom> CreateInstance();
    void ConstructFromResource() override;

    gui::Controller* m_cStatus = nullptr;
    gui::TextField* m_lblNum = nullptr;
    gui::Group* m_g0 = nullptr;
    gui::ProgressBar* m_barHealth = nullptr;
    gui::ProgressBar* m_barTimer = nullptr;
    gui::Group* m_g1 = nullptr;
    gui::TextField* m_lblHealth = nullptr;
    gui::TextField* m_lblTimer = nullptr;
};

class UI_DialogPanel : public gui::Component {
public:
    static constexpr const char* URL = ui_package::DialogPanel::URL;
    static std::unique_ptr<UI_DialogPanel> CreateInstance();
    void ConstructFromResource() override;

    gui::Controller* m_cType = nullptr;
    gui::TextField* m_title = nullptr;
    gui::TextField* m_lblContent = nullptr;
    gui::Button* m_btnSubmit = nullptr;
    gui::Button* m_btnCancel = nullptr;
    gui::Transition* m_t0 = nullptr;
};

// A declaration is enough here because the view only holds a pointer; the .cpp includes the full
// type to read its members.
struct EnhanceItem;

class UI_EnhanceItemView : public gui::Button {
public:
    static constexpr const char* URL = ui_package::EnhanceItemView::URL;
    static std::unique_ptr<UI_EnhanceItemView> CreateInstance();
    void ConstructFromResource() override;

    gui::Loader* m_imgIcon = nullptr;
    gui::TextField* m_lblName = nullptr;
    gui::TextField* m_lblNum = nullptr;

    // Shows one enhancement: its icon, its name and "level/max" through the variables
    // "value" and "max". The item belongs to the central manager; the view only points at it.
    void SetData(const EnhanceItem* enhancement);
    // The last pointer given to SetData, null included. It must not be used after the manager has
    // dropped or moved the item.
    const EnhanceItem* item = nullptr;
};

class UI_EnhancePanel : public gui::Component {
public:
    static constexpr const char* URL = ui_package::EnhancePanel::URL;
    static std::unique_ptr<UI_EnhancePanel> CreateInstance();
    void ConstructFromResource() override;

    UI_ResFloatText* m_comStone = nullptr;
    gui::List* m_lstItems = nullptr;
    // Bound as a button in spite of its prefix, so code that sets its text goes through
    // gui::Button.
    gui::Button* m_lblContent = nullptr;
    UI_ResFloatText* m_comPrice = nullptr;
    gui::TextField* m_lblName = nullptr;
    gui::Button* m_btnSubmit = nullptr;
    gui::Button* m_btnCancel = nullptr;
    gui::Loader* m_imgIcon = nullptr;
    gui::TextField* m_lblLevel = nullptr;
};

class UI_GameMainPanel : public gui::Component {
public:
    static constexpr const char* URL = ui_package::GameMainPanel::URL;
    static std::unique_ptr<UI_GameMainPanel> CreateInstance();
    void ConstructFromResource() override;

    gui::Controller* m_cStoneReady = nullptr;
    UI_BuyButton* m_btnBuy0 = nullptr;
    UI_ResFloatText* m_lblBuy0 = nullptr;
    UI_BuyButton* m_btnLevelUp0 = nullptr;
    UI_ResFloatText* m_lblLevelUp0 = nullptr;
    gui::TextField* m_lblExp0 = nullptr;
    UI_ExpBar* m_barExp0 = nullptr;
    UI_BuyButton* m_btnBuy1 = nullptr;
    UI_ResFloatText* m_lblBuy1 = nullptr;
    UI_BuyButton* m_btnLevelUp1 = nullptr;
    UI_ResFloatText* m_lblLevelUp1 = nullptr;
    gui::TextField* m_lblExp1 = nullptr;
    UI_ExpBar* m_barExp1 = nullptr;
    gui::TextField* m_lblStoneReady = nullptr;
    gui::Graph* m_playGround = nullptr;
    gui::Graph* m_pMob_0 = nullptr;
    gui::Graph* m_pMob_1 = nullptr;
    gui::Graph* m_pMob_2 = nullptr;
    gui::Graph* m_pMob_3 = nullptr;
    gui::Graph* m_pMob_4 = nullptr;
    gui::Graph* m_pShootPoint = nullptr;
    gui::Group* m_gMeta = nullptr;
    gui::TextField* m_lblCaveLevel = nullptr;
    gui::Graph* m_digGround = nullptr;
    gui::Group* m_gMeta2 = nullptr;
    gui::TextField* m_lblCaveInfo = nullptr;
    gui::TextField* m_lblDepth = nullptr;
    gui::TextField* m_lblPlayTime = nullptr;
    gui::List* m_lstItem0 = nullptr;
    gui::List* m_lstItem1 = nullptr;
    gui::TextField* m_lblRes0 = nullptr;
    gui::TextField* m_lblRes1 = nullptr;
    gui::Button* m_btnHelp = nullptr;
    gui::Button* m_btnSet = nullptr;
    gui::Button* m_btnTarget = nullptr;
    gui::Button* m_btnBuff = nullptr;
    gui::Button* m_btnQuit = nullptr;
    UI_CaveInfoCom* m_caveInfoCom = nullptr;
    gui::Component* m_conRes = nullptr;
    gui::Transition* m_tCaveUp = nullptr;
    gui::Graph* m_firstBuyHint = nullptr;
    gui::Transition* m_tFirstBuy = nullptr;
};

class UI_GameTargetPanel : public gui::Component {
public:
    static constexpr const char* URL = ui_package::GameTargetPanel::URL;
    static std::unique_ptr<UI_GameTargetPanel> CreateInstance();
    void ConstructFromResource() override;

    gui::Controller* m_cStatus = nullptr;
    gui::TextField* m_lblContent = nullptr;
    gui::TextField* m_lblNum = nullptr;
    gui::TextField* m_lblTitle = nullptr;
    gui::Button* m_btnSubmit = nullptr;
    gui::Button* m_btnCancel = nullptr;
    gui::Button* m_btnQuit = nullptr;
    gui::TextField* m_lblAllContent = nullptr;
};

class UI_HowToPlayPanel : public gui::Component {
public:
    static constexpr const char* URL = ui_package::HowToPlayPanel::URL;
    static std::unique_ptr<UI_HowToPlayPanel> CreateInstance();
    void ConstructFromResource() override;

    // Also the click target that closes the page.
    gui::Component* m_mask = nullptr;
};

class UI_PanelTitle : public gui::Component {
public:
    static constexpr const char* URL = ui_package::PanelTitle::URL;
    static std::unique_ptr<UI_PanelTitle> CreateInstance();
    void ConstructFromResource() override;

    gui::TextField* m_title = nullptr;
};

class UI_LabelPanel : public gui::Component {
public:
    static constexpr const char* URL = ui_package::LabelPanel::URL;
    static std::unique_ptr<UI_LabelPanel> CreateInstance();
    void ConstructFromResource() override;

    gui::Image* m_bg = nullptr;
    UI_PanelTitle* m_panel = nullptr;
};

class UI_LoadingPanel : public gui::Component {
public:
    static constexpr const char* URL = ui_package::LoadingPanel::URL;
    static std::unique_ptr<UI_LoadingPanel> CreateInstance();
    void ConstructFromResource() override;

    gui::TextField* m_lblTitle = nullptr;
    gui::TextField* m_lblProg = nullptr;
};

class UI_NormalItemView final : public gui::Component {
public:
    static constexpr const char* URL = ui_package::NormalItemView::URL;
    static std::unique_ptr<UI_NormalItemView> CreateInstance();
    void ConstructFromResource() override;

    gui::Loader* m_imgIcon = nullptr;
    gui::TextField* m_lblLevel = nullptr;
    gui::Controller* m_cDrag = nullptr;
    gui::Transition* m_tPop = nullptr;
    gui::Transition* m_tKick = nullptr;
};

class UI_SettingPanel : public gui::Component {
public:
    static constexpr const char* URL = ui_package::SettingPanel::URL;
    static std::unique_ptr<UI_SettingPanel> CreateInstance();
    void ConstructFromResource() override;

    gui::Graph* m_mask = nullptr;
    gui::Slider* m_sGlobal = nullptr;
    gui::Slider* m_sMusic = nullptr;
    gui::Slider* m_sSE = nullptr;
    gui::RichTextField* m_lblDesc = nullptr;
    gui::Button* m_btnFullscreen = nullptr;  // switches: controller "cOn", page 1 on
    gui::Button* m_btnMute = nullptr;
};

class UI_SingleTextTip : public gui::Component {
public:
    static constexpr const char* URL = ui_package::SingleTextTip::URL;
    static std::unique_ptr<UI_SingleTextTip> CreateInstance();
    void ConstructFromResource() override;

    gui::TextField* m_title = nullptr;
    gui::Transition* m_tStart = nullptr;
};

class UI_TipsPanel : public gui::Component {
public:
    static constexpr const char* URL = ui_package::TipsPanel::URL;
    static std::unique_ptr<UI_TipsPanel> CreateInstance();
    void ConstructFromResource() override;

    gui::Graph* m_pSingleTextTip = nullptr;
};
