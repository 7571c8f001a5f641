#include "framework/LanguageChoice.h"

#include <SDL.h>

#include "platform/engine/Assets.h"
#include "platform/engine/Language.h"
#include "platform/engine/Log.h"
#include "platform/storage/Settings.h"

std::string LanguageChoice::SystemLanguage(bool headless) {
    // SDL reads the desktop's list of languages (on Linux LANGUAGE as well); its first entry
    // is the one the player prefers.
    if (!headless) {
        if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
            const std::string first = locales[0].language ? locales[0].language : "";
            SDL_free(locales);
            if (!first.empty()) return std::string(engine::Language::FromLocaleName(first));
        }
    }
    return std::string(engine::Language::FromLocaleName(engine::Language::LocaleFromEnvironment()));
}

void LanguageChoice::Choose(bool headless) {
    std::string code = engine::Settings::GetString(SettingsKey);
    if (!engine::Language::IsKnown(code)) {
        if (engine::Settings::HasKey(SettingsKey))
            engine::Log::Error(std::string("settings.json: ") + SettingsKey + " '" + code +
                               "' is neither zh nor en; the system's language is used");
        code = SystemLanguage(headless);
        engine::Settings::SetString(SettingsKey, code);
    }
    const auto table = engine::Assets::Path(engine::Language::EnglishTable);
    if (const engine::Status loaded = engine::Language::LoadTable(table); !loaded)
        engine::Log::Error(loaded.Message() + "; the texts stay in Chinese");
    engine::Language::Set(code);
    engine::Log::Info("language " + code);
}

void LanguageChoice::Switch(const std::string& code) {
    if (!engine::Language::Set(code)) return;
    engine::Settings::SetString(SettingsKey, code);
    engine::Settings::Flush();
}
