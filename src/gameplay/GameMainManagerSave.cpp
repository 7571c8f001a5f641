#include "gameplay/GameMainManager.h"
#include "gameplay/PlayerProfile.h"

// Stub: starting, loading, saving and ending a game are filled in next.

void GameMainManager::StartGame() {}
void GameMainManager::LoadGame() {}
void GameMainManager::SaveGame() {}
void GameMainManager::EndGame() {}
std::string GameMainManager::ProfilePath() {
    return {};
}
void GameMainManager::GetDataFromUI() {}
void GameMainManager::ApplyProfile(const PlayerProfile&) {}
void GameMainManager::ResetGameState() {}

std::string PlayerProfile::Write(bool) const {
    return "{}";
}
std::optional<PlayerProfile> PlayerProfile::Read(const std::string&, std::string*) {
    return std::nullopt;
}
