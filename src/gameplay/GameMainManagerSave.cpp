// Starting, loading, saving and ending a game.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include "framework/GameLocator.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/MobEntity.h"
#include "gameplay/PlayerProfile.h"
#include "gameplay/ProfileBackups.h"
#include "gameplay/ToolEntity.h"
#include "gameplay/WeaponEntity.h"
#include "gameplay_framework/AchievementManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"
#include "ui/GameMainPanel.h"

namespace {

// The data folder as text, without a trailing separator (the platform's folder may end in one).
std::string FolderText() {
    std::string folder = engine::DataFolder::Path().string();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

bool IsBlank(const std::string& text) {
    for (unsigned char c : text) {
        if (!std::isspace(c)) return false;
    }
    return true;
}

// "profile.txt.broken-20240131-235959", with "-2", "-3", ... added when that name is taken.
std::filesystem::path BrokenName(const std::filesystem::path& file) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return engine::Files::FreeName(file.string() + ".broken-" + stamp);
}

// A file's read error without the file name that the platform puts in front of it.
std::string WithoutPath(const engine::Status& failure, const std::filesystem::path& file) {
    const bool plain = failure.Path() == file && failure.Line() == 0 && failure.LinkTarget().empty();
    return plain ? failure.Reason() : failure.Message();
}

template <class Unit, std::size_t N>
void DestroyAll(std::array<engine::Handle<Unit>, N>& cells) {
    for (auto& cell : cells) {
        if (Unit* unit = cell.Get()) engine::Destroy(unit->Owner());
        cell.Reset();
    }
}

// One log line per backup that could not be used either.
void LogSkippedBackups(const std::vector<engine::Status>& skipped) {
    for (const auto& bad : skipped)
        engine::Log::Error("存档 " + bad.Path().string() + " 也无法使用（" + WithoutPath(bad, bad.Path()) +
                           "）");
}

}  // namespace

std::string GameMainManager::ProfilePath() {
    return FolderText() + "/profile.txt";
}

void GameMainManager::StartGame() {
    LoadGame();
    playing = true;
    // Switching away from the window saves: a player may never come back to quit properly. The
    // subscription goes with the manager; a second start replaces the first one's.
    focusLossSave = engine::Application::SubscribeFocus([](bool focused) {
        GameMainManager* m = GameLocator::LiveMainManager();
        if (!focused && m && m->playing) m->SaveGame();
    });
    GetDataFromUI();
    if (GameLocator* locator = GameLocator::Instance(); locator && locator->AchievementManager)
        locator->AchievementManager->AfterAchievementLoaded();

    // The dig column's root: one kinematic body, so the blocks' box colliders under it form one
    // body that moves with the column.
    if (engine::SceneObject* old = digBlockRoot.Get()) engine::Destroy(*old);
    engine::SceneObject& root = engine::Engine::Instance().CreateObject("digBlockRoot");
    root.SetPosition(worldData->blockSpawnPos);
    root.AddComponent<physics::Rigidbody2D>().SetType(physics::BodyType::Kinematic);
    digBlockRoot = &root;

    RegisterEvents();

    stoneMachine = std::make_unique<StateMachine>();
    readyState = std::make_unique<StoneMachineStates::ReadyState>();
    startDig = std::make_unique<StoneMachineStates::StartDig>();
    stoneMachine->AddState("ReadyState", *readyState);
    stoneMachine->AddState("StartDig", *startDig);
    // Entered by the machine's first update, which is the first game tick.
    stoneMachine->ChangeState("ReadyState", {}, false);

    GameMainPanel::Instance()->Refresh();
    if (so) so->soundCatalogs.agBGM.PlayAsBGM(0, true, true);
    PayTimeAway();
}

void GameMainManager::GetDataFromUI() {
    worldData = std::make_unique<WorldData>();
    GameMainPanel::Instance()->InjectData(*worldData);
}

void GameMainManager::ResetGameState() {
    // Units and mobs of an earlier game of this run go with it (normally the scene change has
    // removed them already).
    DestroyAll(weapons);
    DestroyAll(tools);
    DestroyAll(mobs);
    if (MobEntity* boss = mobBoss.Get()) engine::Destroy(boss->Owner());
    mobBoss.Reset();
    availableMobs.clear();

    enhanceItems.clear();
    enhanceOrder.clear();
    if (so && so->enhanceDataSO) {
        for (const EnhanceSO* enhance : so->enhanceDataSO->soes) {
            if (!enhance) continue;
            auto item = std::make_unique<EnhanceItem>();
            item->so = enhance;
            // A repeated key replaces the earlier item and keeps its place in the order.
            if (!enhanceItems.count(enhance->saveKey)) enhanceOrder.push_back(enhance->saveKey);
            enhanceItems[enhance->saveKey] = std::move(item);
        }
    }
    weaponBuyInfo = so && so->weaponBuyDataSO ? SafeGetRef(so->weaponBuyDataSO->weaponBuyInfos, 0) : nullptr;
    toolBuyInfo = so && so->toolBuyDataSO ? SafeGetRef(so->toolBuyDataSO->toolBuyInfoes, 0) : nullptr;

    // The saved counters as a new profile has them, the rest as a new manager has it: a new
    // game, and no wave or boss carried over.
    CopyCounters(PlayerProfile{});
    secondTimer = 0;
    beatMobCount = 0;
    spawnMobCount = 0;
    hasSpawnBoss = false;
    spawnMobTimer = 0;
    blockHeight = 0;
    bossTimer = 0;
    autosaveTimer = 0;
    earnings.Clear();
    awayRecord.reset();
    lastAwayPay = {};
}

void GameMainManager::LoadGame() {
    ResetGameState();
    keepBrokenProfile = false;
    const std::string file = ProfilePath();
    if (!engine::Files::Exists(file)) {
        // A profile deleted or lost (a sync tool, a slip of the hand) with good backups beside
        // it: the newest of them is the game, as for a broken profile.
        std::vector<engine::Status> skipped;
        const std::optional<ProfileBackups::Found> backup = ProfileBackups::Newest(file, skipped);
        LogSkippedBackups(skipped);
        if (!backup) {
            engine::Log::Info("没有存档");
            return;
        }
        engine::Log::Info("没有存档 " + file + "，改为载入最新的完好存档 " + backup->file.string());
        ApplyProfile(backup->profile);
        return;
    }
    std::string problem;
    // A file too large to be a profile is not read at all: it would take its size in memory
    // several times over.
    const std::optional<std::string> oversize = PlayerProfile::OversizeProblem(file);
    std::optional<PlayerProfile> profile;
    if (oversize) {
        problem = *oversize;
    } else if (engine::Result<std::string> text = engine::Files::ReadAllText(file); !text) {
        problem = "无法读取：" + WithoutPath(text.Error(), file);
    } else if (IsBlank(*text)) {
        problem = "文件为空";
    } else if (engine::Result<PlayerProfile> read = PlayerProfile::Read(*text); !read) {
        problem = read.Reason();
    } else {
        profile = std::move(*read);
    }
    if (!profile) {
        std::vector<engine::Status> skipped;
        std::optional<ProfileBackups::Found> backup = ProfileBackups::Newest(file, skipped);
        SetBrokenProfileAside(problem, !backup);
        LogSkippedBackups(skipped);
        if (backup) {
            engine::Log::Info("改为载入最新的完好存档 " + backup->file.string());
            ApplyProfile(backup->profile);
        }
        return;
    }
    engine::Log::Info("存档加载成功");
    ApplyProfile(*profile);
    LoadAwayRecord();
}

void GameMainManager::SetBrokenProfileAside(const std::string& problem, bool newGame) {
    const std::filesystem::path file = ProfilePath();
    const std::filesystem::path aside = BrokenName(file);
    const std::string then = newGame ? "，开始新游戏" : "";
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        keepBrokenProfile = true;
        engine::Log::Error("存档 " + file.string() + " 无法使用（" + problem + "），也无法改名保留（" +
                           ec.message() + "）" + then + "；本次运行不会覆盖它");
        return;
    }
    engine::Log::Error("存档 " + file.string() + " 无法使用（" + problem + "），已改名保留为 " +
                       aside.filename().string() + then);
}

void GameMainManager::ApplyProfile(const PlayerProfile& fromFile) {
    // Numbers the game never writes (negative, or near the 32-bit limit where the next increment
    // would overflow) are read as the nearest value in range.
    PlayerProfile profile = fromFile;
    std::vector<std::string> clamped = profile.ClampCounters();
    if (so && so->toolBuyDataSO)
        toolBuyInfo = GetInRangeRef(so->toolBuyDataSO->toolBuyInfoes, profile.toolInfoLevel);
    if (so && so->weaponBuyDataSO)
        weaponBuyInfo = GetInRangeRef(so->weaponBuyDataSO->weaponBuyInfos, profile.weaponInfoLevel);

    // A stored level past the end of the table keeps its unit, at the top level: the game only
    // writes levels that exist, so such a file comes from other data, and a player never loses
    // a unit over it.
    const auto restore = [](const std::vector<int>& stored, const auto& levels, const char* kind,
                            auto&& place) {
        const std::size_t count = std::min<std::size_t>(stored.size(), GridSize);
        for (std::size_t i = 0; i < count; ++i) {
            const int v = stored[i];
            if (v < 0) continue;
            auto* info = SafeGetRef(levels, v);
            if (!info) {
                info = GetInRangeRef(levels, v);
                if (!info) continue;
                engine::Log::Error(std::string("存档中") + kind + "格子 " + std::to_string(i) + " 的等级 " +
                                   std::to_string(v) + " 超出等级表，按最高等级 " +
                                   std::to_string(info->level) + " 载入");
            }
            place(i, info);
        }
    };
    if (so && so->weaponBuyDataSO) {
        restore(profile.weapons, so->weaponBuyDataSO->weaponInfoes, "武器",
                [this](std::size_t i, const WeaponInfo* info) { weapons[i] = NewWeapon(info); });
    }
    if (so && so->toolBuyDataSO) {
        restore(profile.tools, so->toolBuyDataSO->toolInfoes, "工具",
                [this](std::size_t i, const ToolInfo* info) { tools[i] = NewTool(info); });
    }

    // Taken as stored, even above the cap (which applies from the next change), and without an
    // event: the panel is drawn once the game has started.
    CopyCounters(profile);
    for (std::size_t i = 0; i < profile.enhanceSavePairs.size(); ++i) {
        const EnhanceSavePair& pair = profile.enhanceSavePairs[i];
        auto it = enhanceItems.find(pair.saveKey);
        if (it == enhanceItems.end()) continue;
        // Past its last level an enhancement would go on selling levels that change nothing.
        const int top = std::max(0, it->second->so->maxLevel);
        it->second->level = std::min(pair.level, top);
        const std::string key = "enhanceSavePairs[" + std::to_string(i) + "].level";
        if (pair.level > top && std::find(clamped.begin(), clamped.end(), key) == clamped.end())
            clamped.push_back(key);
    }
    if (!clamped.empty()) {
        std::string keys;
        for (const std::string& key : clamped)
            keys += (keys.empty() ? "" : "、") + key;
        engine::Log::Error("存档中 " + keys + " 的数值超出范围，已按范围内最近的值载入");
    }
}

void GameMainManager::CopyCounters(const PlayerProfile& profile) {
    for (const ProfileField& field : ProfileFields())
        if (field.state) this->*field.state = profile.*field.number;
}

PlayerProfile GameMainManager::MakeProfile() const {
    PlayerProfile profile;
    profile.toolInfoLevel = toolBuyInfo ? toolBuyInfo->level : 0;
    profile.weaponInfoLevel = weaponBuyInfo ? weaponBuyInfo->level : 0;
    for (const auto& cell : weapons) {
        const WeaponEntity* unit = cell.Get();
        profile.weapons.push_back(unit && unit->info ? unit->info->level : -1);
    }
    for (const auto& cell : tools) {
        const ToolEntity* unit = cell.Get();
        profile.tools.push_back(unit && unit->info ? unit->info->level : -1);
    }
    for (const ProfileField& field : ProfileFields())
        if (field.state) profile.*field.number = this->*field.state;
    for (const std::string& key : enhanceOrder) {
        auto it = enhanceItems.find(key);
        if (it != enhanceItems.end()) profile.enhanceSavePairs.push_back({key, it->second->level});
    }
    return profile;
}

void GameMainManager::TickAutosave(float dt) {
    autosaveTimer += dt;
    if (playing && autosaveTimer >= autosaveInterval) SaveGame();
}

bool GameMainManager::SaveGame() {
    autosaveTimer = 0;
    const PlayerProfile profile = MakeProfile();
    const std::string file = ProfilePath();
    // The folder first: the stored settings live in it too, and flushing them into a folder
    // that is gone would fail.
    const engine::Status haveFolder = engine::Files::CreateDirectory(FolderText());
    // The sound volumes live in the stored settings; a save persists them too (a failure there
    // is logged by the settings and does not stop the save of the game).
    engine::Settings::Flush();
    if (keepBrokenProfile) {
        engine::Log::Error("保存存档失败 " + file + "：无法使用的旧存档未能改名保留，不覆盖它");
        return false;
    }
    if (!haveFolder) {
        engine::Log::Error("保存存档失败 " + file + "：" + haveFolder.Message());
        return false;
    }
    // The profile about to be replaced becomes the newest backup. Without it the save still
    // goes ahead: the game in progress matters more than an older copy.
    if (const engine::Status kept = ProfileBackups::Keep(file); !kept)
        engine::Log::Error("保留旧存档失败 " + file + "：" + WithoutPath(kept, file));
    // Written through a temporary file renamed over the old one: a failed save leaves the
    // previous file as it was.
    if (const engine::Status written = engine::Files::WriteAllTextAtomic(file, profile.Write(prettyPrint));
        !written) {
        engine::Log::Error("保存存档失败 " + file + "：" + WithoutPath(written, file));
        return false;
    }
    engine::Log::Info("保存存档 " + file);
    SaveAwayRecord();
    return true;
}

void GameMainManager::EndGame() {
    playing = false;
    // The save as the game quits is the last one: a run that loses it must not end as a success.
    if (!SaveGame() && engine::Application::IsQuitRequested()) engine::Application::FailedWrite();
}
