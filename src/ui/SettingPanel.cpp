#include "ui/SettingPanel.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "audio/SoundManager.h"
#include "framework/GameLocator.h"
#include "framework/LanguageChoice.h"
#include "platform/audio/BackgroundMute.h"
#include "platform/engine/Application.h"
#include "platform/engine/Language.h"
#include "platform/engine/Log.h"
#include "platform/storage/Settings.h"
#include "platform/render/Fullscreen.h"

bool SettingPanel::IsOpenableLink(const std::string& url) {
    std::string lower = url;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const std::size_t scheme = lower.rfind("https://", 0) == 0 ? 8 : lower.rfind("http://", 0) == 0 ? 7 : 0;
    // Control characters and spaces have no place in a link handed to the system.
    const bool clean =
        std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x21 || c == 0x7F; });
    return scheme > 0 && url.size() > scheme && clean;
}

void SettingPanel::OpenLink(const std::string& url) {
    engine::Log::Info(url);
    if (!IsOpenableLink(url)) {
        engine::Log::Error("只能打开 http 或 https 链接，未打开：" + url);
        return;
    }
    // The hook comes before the headless test, so it receives links in headless runs too; its
    // result is ignored.
    if (openLink) {
        openLink(url);
        return;
    }
    if (engine::Application::IsHeadless()) return;
    if (SDL_OpenURL(url.c_str()) != 0) engine::Log::Error(std::string("无法打开链接：") + SDL_GetError());
}

void SettingPanel::OnInit() {
    BaseView::OnInit();
    if (!view) return;
    view->m_mask->onClick.Set([this] { Dispose(); });
    GameLocator* locator = GameLocator::Instance();
    if (SoundManager* sound = locator ? locator->SoundManager : nullptr) {
        view->m_sGlobal->SetValue(sound->globalVolume);
        view->m_sGlobal->SetMax(1);
        view->m_sMusic->SetValue(sound->bgmVolume);
        view->m_sMusic->SetMax(1);
        view->m_sSE->SetValue(sound->soundVolume);
        view->m_sSE->SetMax(1);
        // Every movement stores all three volumes and applies them at once; letting the slider
        // go writes them to the settings file, so a crash after it cannot lose them (a drag
        // writes once, not at every movement).
        auto follow = [sound](gui::Slider* slider, float SoundManager::*volume) {
            slider->onChanged.Add([sound, slider, volume] {
                sound->*volume = slider->Value();
                sound->ApplyVolume();
            });
            slider->onReleased.Add([] { engine::Settings::Flush(); });
        };
        follow(view->m_sGlobal, &SoundManager::globalVolume);
        follow(view->m_sMusic, &SoundManager::bgmVolume);
        follow(view->m_sSE, &SoundManager::soundVolume);
    }
    // The switches show the stored choice and change it at each click.
    auto bindSwitch = [](gui::Button* button, bool (*isOn)(), void (*setOn)(bool)) {
        gui::Controller* page = button ? button->GetController("cOn") : nullptr;
        if (!page) return;
        page->SetSelectedIndex(isOn() ? 1 : 0);
        button->onClick.Set([page, isOn, setOn] {
            setOn(!isOn());
            page->SetSelectedIndex(isOn() ? 1 : 0);
        });
    };
    bindSwitch(view->m_btnFullscreen, &render::Fullscreen::IsChosen, &render::Fullscreen::Choose);
    bindSwitch(view->m_btnMute, &audio::BackgroundMute::IsOn, &audio::BackgroundMute::SetOn);
    view->m_lblDesc->onClickLink.Add([](gui::EventContext& context) {
        if (const auto* url = std::any_cast<std::string>(&context.data)) OpenLink(*url);
    });
    BindLanguageButtons();
    gui::Stage::Instance().SetEscapeAction(*this, [this] { Dispose(); });
}

// Each button switches at once: every open window's texts are drawn in the new language at
// the next frame, this panel's included.
void SettingPanel::BindLanguageButtons() {
    auto bind = [this](const char* button, std::string_view code) {
        if (auto* b = view->GetChild<gui::Button>(button))
            b->onClick.Set([this, code] {
                LanguageChoice::Switch(std::string(code));
                ShowLanguage();
            });
    };
    bind("btnChinese", engine::Language::Chinese);
    bind("btnEnglish", engine::Language::English);
    ShowLanguage();
}

void SettingPanel::ShowLanguage() {
    if (gui::Controller* c = view ? view->GetController("cLanguage") : nullptr)
        c->SetSelectedIndex(engine::Language::Code() == engine::Language::English ? 1 : 0);
}
