// Written by tools/make_ui_package.py from the items of the UI package "Game"; change the
// tool and run it again rather than editing this file. Per item the typed bindings bind:
// its name, its URL, and the index of each child, controller and transition by its name.
#pragma once

namespace ui_package {

struct BuyButton {
    static constexpr const char* Name = "BuyButton";
    static constexpr const char* URL = "ui://rbgts20inp8y4q";
    struct Child {
        static constexpr int bg = 0;
        static constexpr int bgMoney = 1;
        static constexpr int shade = 2;
        static constexpr int title = 3;
        static constexpr int veil = 4;
    };
    struct Controller {
        static constexpr int button = 0;
        static constexpr int cImage = 1;
        static constexpr int cAfford = 2;
    };
    struct Transition {};
};

struct CaveInfoCom {
    static constexpr const char* Name = "CaveInfoCom";
    static constexpr const char* URL = "ui://rbgts20iktig4s";
    struct Child {
        static constexpr int bg = 0;
        static constexpr int lblNum = 1;
        static constexpr int g0 = 2;
        static constexpr int lblMobs = 3;
        static constexpr int barHealth = 4;
        static constexpr int barTimer = 5;
        static constexpr int g1 = 6;
        static constexpr int lblBoss = 7;
        static constexpr int lblHealth = 8;
        static constexpr int lblTimer = 9;
    };
    struct Controller {
        static constexpr int cStatus = 0;
    };
    struct Transition {};
};

struct DialogPanel {
    static constexpr const char* Name = "DialogPanel";
    static constexpr const char* URL = "ui://rbgts20iauoo1k";
    struct Child {
        static constexpr int mask = 0;
        static constexpr int panel = 1;
        static constexpr int title = 2;
        static constexpr int lblContent = 3;
        static constexpr int btnSubmit = 4;
        static constexpr int btnCancel = 5;
    };
    struct Controller {
        static constexpr int cType = 0;
    };
    struct Transition {
        static constexpr int t0 = 0;
    };
};

struct EnhanceItemView {
    static constexpr const char* Name = "EnhanceItemView";
    static constexpr const char* URL = "ui://rbgts20i9j6i4z";
    struct Child {
        static constexpr int bg = 0;
        static constexpr int shade = 1;
        static constexpr int imgIcon = 2;
        static constexpr int lblName = 3;
        static constexpr int lblLevelCaption = 4;
        static constexpr int lblNum = 5;
        static constexpr int selFrame = 6;
    };
    struct Controller {
        static constexpr int button = 0;
    };
    struct Transition {};
};

struct EnhancePanel {
    static constexpr const char* Name = "EnhancePanel";
    static constexpr const char* URL = "ui://rbgts20i9j6i4y";
    struct Child {
        static constexpr int bg = 0;
        static constexpr int comStone = 1;
        static constexpr int title = 2;
        static constexpr int lblStoneCaption = 3;
        static constexpr int lstItems = 4;
        static constexpr int lblDescCaption = 5;
        static constexpr int lblContent = 6;
        static constexpr int comPrice = 7;
        static constexpr int lblPriceCaption = 8;
        static constexpr int lblName = 9;
        static constexpr int btnSubmit = 10;
        static constexpr int btnCancel = 11;
        static constexpr int imgIcon = 12;
        static constexpr int lblLevel = 13;
    };
    struct Controller {};
    struct Transition {};
};

struct ExpBar {
    static constexpr const char* Name = "ExpBar";
    static constexpr const char* URL = "ui://rbgts20iktig4u";
    struct Child {
        static constexpr int track = 0;
        static constexpr int bar = 1;
        static constexpr int shine = 2;
        static constexpr int lblLevel = 3;
        static constexpr int lblExp = 4;
    };
    struct Controller {};
    struct Transition {};
};

struct GameMainPanel {
    static constexpr const char* Name = "GameMainPanel";
    static constexpr const char* URL = "ui://rbgts20iks6c4b";
    struct Child {
        static constexpr int btnBuy0 = 0;
        static constexpr int lblBuy0 = 1;
        static constexpr int btnLevelUp0 = 2;
        static constexpr int lblLevelUp0 = 3;
        static constexpr int lblExp0 = 4;
        static constexpr int barExp0 = 5;
        static constexpr int btnBuy1 = 6;
        static constexpr int lblBuy1 = 7;
        static constexpr int btnLevelUp1 = 8;
        static constexpr int lblLevelUp1 = 9;
        static constexpr int lblExp1 = 10;
        static constexpr int barExp1 = 11;
        static constexpr int lblStoneReady = 12;
        static constexpr int playGround = 13;
        static constexpr int pMob_0 = 14;
        static constexpr int pMob_1 = 15;
        static constexpr int pMob_2 = 16;
        static constexpr int pMob_3 = 17;
        static constexpr int pMob_4 = 18;
        static constexpr int hudBg = 19;
        static constexpr int pShootPoint = 20;
        static constexpr int gMeta = 21;
        static constexpr int caveBg = 22;
        static constexpr int lblCaveLevel = 23;
        static constexpr int digGround = 24;
        static constexpr int gMeta2 = 25;
        static constexpr int lblCaveInfo = 26;
        static constexpr int lblDepth = 27;
        static constexpr int lblPlayTime = 28;
        static constexpr int weaponGridBg = 29;
        static constexpr int lstItem0 = 30;
        static constexpr int toolGridBg = 31;
        static constexpr int lstItem1 = 32;
        static constexpr int imgMoney = 33;
        static constexpr int imgStone = 34;
        static constexpr int lblRes0 = 35;
        static constexpr int lblRes1 = 36;
        static constexpr int btnHelp = 37;
        static constexpr int btnSet = 38;
        static constexpr int btnTarget = 39;
        static constexpr int btnBuff = 40;
        static constexpr int btnQuit = 41;
        static constexpr int caveInfoCom = 42;
        static constexpr int battleLine = 43;
        static constexpr int conRes = 44;
        static constexpr int hudLine = 45;
        static constexpr int lblCaveCaption = 46;
        static constexpr int firstBuyHint = 47;
        static constexpr int pResArea0 = 48;
        static constexpr int pResArea1 = 49;
    };
    struct Controller {
        static constexpr int cStoneReady = 0;
    };
    struct Transition {
        static constexpr int tCaveUp = 0;
        static constexpr int tFirstBuy = 1;
    };
};

struct GameTargetPanel {
    static constexpr const char* Name = "GameTargetPanel";
    static constexpr const char* URL = "ui://rbgts20ipoud59";
    struct Child {
        static constexpr int mask = 0;
        static constexpr int panel = 1;
        static constexpr int lblContent = 2;
        static constexpr int lblNum = 3;
        static constexpr int lblTitle = 4;
        static constexpr int lblRemainCaption = 5;
        static constexpr int btnSubmit = 6;
        static constexpr int btnCancel = 7;
        static constexpr int header = 8;
        static constexpr int imgMoney = 9;
        static constexpr int btnQuit = 10;
        static constexpr int lblAllContent = 11;
        static constexpr int lblProgress = 12;
        static constexpr int lblReward = 13;
        static constexpr int btnAchievements = 14;
        static constexpr int lblAchievements = 15;
        static constexpr int btnBack = 16;
    };
    struct Controller {
        static constexpr int cStatus = 0;
    };
    struct Transition {};
};

struct HowToPlayPanel {
    static constexpr const char* Name = "HowToPlayPanel";
    static constexpr const char* URL = "ui://rbgts20il14g5u";
    struct Child {
        static constexpr int mask = 0;
        static constexpr int panel = 1;
        static constexpr int title = 2;
        static constexpr int content = 3;
        static constexpr int hint = 4;
    };
    struct Controller {};
    struct Transition {};
};

struct LabelPanel {
    static constexpr const char* Name = "LabelPanel";
    static constexpr const char* URL = "ui://rbgts20ibzkg41";
    struct Child {
        static constexpr int shadow = 0;
        static constexpr int bg = 1;
        static constexpr int panel = 2;
    };
    struct Controller {};
    struct Transition {};
};

struct LoadingPanel {
    static constexpr const char* Name = "LoadingPanel";
    static constexpr const char* URL = "ui://rbgts20ie3252d";
    struct Child {
        static constexpr int bg = 0;
        static constexpr int lblTitle = 1;
        static constexpr int lblProg = 2;
        static constexpr int gameName = 3;
    };
    struct Controller {};
    struct Transition {};
};

struct NormalItemView {
    static constexpr const char* Name = "NormalItemView";
    static constexpr const char* URL = "ui://rbgts20iqkk34g";
    struct Child {
        static constexpr int bg = 0;
        static constexpr int imgIcon = 1;
        static constexpr int hlMerge = 2;
        static constexpr int hlSwap = 3;
        static constexpr int dim = 4;
        static constexpr int lblLevel = 5;
    };
    struct Controller {
        static constexpr int cDrag = 0;
    };
    struct Transition {
        static constexpr int tPop = 0;
        static constexpr int tKick = 1;
    };
};

struct PanelTitle {
    static constexpr const char* Name = "PanelTitle";
    static constexpr const char* URL = "ui://rbgts20ibzkg42";
    struct Child {
        static constexpr int bg = 0;
        static constexpr int title = 1;
    };
    struct Controller {};
    struct Transition {};
};

struct ResFloatText {
    static constexpr const char* Name = "ResFloatText";
    static constexpr const char* URL = "ui://rbgts20iyxwk4h";
    struct Child {
        static constexpr int text = 0;
        static constexpr int img = 1;
        static constexpr int imgStone = 2;
    };
    struct Controller {
        static constexpr int cResType = 0;
    };
    struct Transition {
        static constexpr int t0 = 0;
    };
};

struct SettingPanel {
    static constexpr const char* Name = "SettingPanel";
    static constexpr const char* URL = "ui://rbgts20il7n152";
    struct Child {
        static constexpr int mask = 0;
        static constexpr int panel = 1;
        static constexpr int title = 2;
        static constexpr int lblsGlobal = 3;
        static constexpr int sGlobal = 4;
        static constexpr int lblsMusic = 5;
        static constexpr int sMusic = 6;
        static constexpr int lblsSE = 7;
        static constexpr int sSE = 8;
        static constexpr int hint = 9;
        static constexpr int line = 10;
        static constexpr int lblAbout = 11;
        static constexpr int lblDesc = 12;
        static constexpr int lblFullscreen = 13;
        static constexpr int btnFullscreen = 14;
        static constexpr int lblMute = 15;
        static constexpr int btnMute = 16;
        static constexpr int lblLanguage = 17;
        static constexpr int languageMark = 18;
        static constexpr int btnChinese = 19;
        static constexpr int btnEnglish = 20;
    };
    struct Controller {
        static constexpr int cLanguage = 0;
    };
    struct Transition {};
};

struct SingleTextTip {
    static constexpr const char* Name = "SingleTextTip";
    static constexpr const char* URL = "ui://rbgts20iufg42i";
    struct Child {
        static constexpr int bg = 0;
        static constexpr int title = 1;
    };
    struct Controller {};
    struct Transition {
        static constexpr int tStart = 0;
    };
};

struct TipsPanel {
    static constexpr const char* Name = "TipsPanel";
    static constexpr const char* URL = "ui://rbgts20iufg42h";
    struct Child {
        static constexpr int pSingleTextTip = 0;
        static constexpr int pShopTip = 1;
    };
    struct Controller {};
    struct Transition {};
};

}  // namespace ui_package
