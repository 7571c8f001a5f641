#pragma once

#include <functional>
#include <string>

#include "ui/BaseView.h"
#include "ui/UI_Bindings.h"

// The three sound volumes (master, music, effects), the language of the texts and the links of
// the description text. Escape closes it.
class SettingPanel : public BaseView<SettingPanel, UI_SettingPanel> {
public:
    // Opens a link with the system's link handler. Only http and https links are opened; a link
    // is never handed to a shell. Replaceable so that tests open nothing.
    static inline std::function<bool(const std::string& url)> openLink;
    // Whether a link target may be handed to the system (an http or https URL).
    static bool IsOpenableLink(const std::string& url);

protected:
    void OnInit() override;

private:
    static void OpenLink(const std::string& url);
    void BindLanguageButtons();
    // Marks the button of the language in use.
    void ShowLanguage();
};
