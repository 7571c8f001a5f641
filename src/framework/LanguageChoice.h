#pragma once

#include <string>

// Which language the player's texts are in, chosen once and kept in the settings.
class LanguageChoice {
public:
    // The settings key that keeps the player's language ("zh" or "en").
    static constexpr const char* SettingsKey = "language";

    // At start-up, after the settings are loaded: the language kept in the settings, or on the
    // first start the system's (its preferred locales in a window; LC_ALL, LC_MESSAGES or LANG
    // headless): Chinese for a Chinese locale, English for any other. The choice is kept in
    // the settings, the English table is loaded and the choice is logged ("language en").
    static void Choose(bool headless);
    // The language a first start takes.
    static std::string SystemLanguage(bool headless);
    // Switches the language and keeps the choice (the settings panel); open windows show it at
    // the next frame.
    static void Switch(const std::string& code);
};
