#include "ui/SettingPanel.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

bool SettingPanel::IsOpenableLink(const std::string& url) {
    std::string lower = url;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const bool web = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    // Control characters and spaces have no place in a link handed to the system.
    const bool clean =
        std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x21 || c == 0x7F; });
    return web && clean && url.size() > 8;
}

void SettingPanel::OpenLink(const std::string& url) {
    engine::Log::Info(url);
    if (!IsOpenableLink(url)) {
        engine::Log::Error("只能打开 http 或 https 链接，未打开：" + url);
        return;
    }
    if (openLink) {
        openLink(url);
        return;
    }
    if (engine::Application::IsHeadless())
        return;
    if (SDL_OpenURL(url.c_str()) != 0)
        engine::Log::Error(std::string("无法打开链接：") + SDL_GetError());
}

void SettingPanel::OnInit() {
    BaseView::OnInit();
    if (!view)
        return;
    view->m_mask->onClick.Set([this] { Dispose(); });
    view->m_lblDesc->onClickLink.Add([](gui::EventContext& context) {
        if (const auto* url = std::any_cast<std::string>(&context.data))
            OpenLink(*url);
    });
}
