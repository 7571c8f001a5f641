#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "gameplay/EnhanceSO.h"
#include "gameplay/GameDataSO.h"
#include "platform/engine/Assets.h"
#include "platform/render/Sprite.h"
#include "support/game/GameTest.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The sprites that the shipped content names, each with where it is named.
using Named = std::multimap<std::string, std::string>;

// The entries of the gameplay tables, through the paths the entities and cells load.
Named TableSprites(const GameDataSO& data) {
    Named named;
    for (const auto& mob : data.battleCaveDataSO->mobInfoes)
        named.emplace(mob.SpritePath(), "mobInfoes level " + std::to_string(mob.level));
    for (const auto& boss : data.battleCaveDataSO->bossInfoes)
        named.emplace(boss.SpritePath(), "bossInfoes level " + std::to_string(boss.level));
    for (const auto& block : data.digDataSO->digBlockInfoes)
        named.emplace(block.SpritePath(), "digBlockInfoes " + block.displayName);
    for (const auto& weapon : data.weaponBuyDataSO->weaponInfoes) {
        named.emplace(weapon.SpritePath(), "weaponInfoes level " + std::to_string(weapon.level));
        named.emplace(weapon.BulletPath(), "weaponInfoes bullet level " + std::to_string(weapon.level));
    }
    for (const auto& tool : data.toolBuyDataSO->toolInfoes) {
        named.emplace(tool.SpritePath(), "toolInfoes level " + std::to_string(tool.level));
        named.emplace(tool.DiggerPath(), "toolInfoes digger level " + std::to_string(tool.level));
    }
    for (const EnhanceSO* so : data.enhanceDataSO->soes)
        named.emplace(so->iconPath, "enhancement " + so->saveKey);
    return named;
}

// Every value of `key` anywhere in the JSON files under `folder` of the assets.
void CollectField(const std::string& folder, const std::string& key, Named& named) {
    std::function<void(const json&, const std::string&)> walk = [&](const json& node,
                                                                    const std::string& file) {
        if (node.is_object()) {
            for (auto it = node.begin(); it != node.end(); ++it) {
                if (it.key() == key && it->is_string() && !it->get<std::string>().empty())
                    named.emplace(it->get<std::string>(), file);
                walk(*it, file);
            }
        } else if (node.is_array()) {
            for (const auto& element : node)
                walk(element, file);
        }
    };
    for (const auto& entry : fs::recursive_directory_iterator(engine::Assets::Path(folder))) {
        if (entry.path().extension() != ".json") continue;
        const std::string file = fs::relative(entry.path(), engine::Assets::Root()).generic_string();
        walk(json::parse(engine::Assets::ReadText(file)), file);
    }
}

// The picture a sprite path loads (see Sprite::Load), or a UI package URL under assets/.
fs::path PictureOf(const std::string& path, bool packageUrl) {
    if (packageUrl) return engine::Assets::Path(path);
    return engine::Assets::Path("sprites/" + render::Sprite::NormalisePath(path) + ".png");
}

class ShippedSprites : public testsupport::GameTest {};

// A table entry, template, scene, data asset or window that names a picture finds it: the art
// tool draws every sprite the data tables name, and nothing else points at a missing file.
TEST_F(ShippedSprites, EverySpriteTheContentNamesIsAPictureInTheAssets) {
    const auto& data = DataAssetRegistry::Shared().Load<GameDataSO>("data/game/GameData.json");
    struct Source {
        const char* what;
        Named named;
        bool packageUrls;
        bool mayNameNone;  // items and achievements: an empty icon means "no icon"
    };
    Source sources[] = {{"the gameplay tables", TableSprites(data), false, false},
                        {"the templates", {}, false, true},
                        {"the scenes", {}, false, false},
                        {"the items and achievements", {}, false, true},
                        {"the UI package's loaders", {}, true, false}};
    CollectField("templates", "sprite", sources[1].named);
    CollectField("scenes", "sprite", sources[2].named);
    CollectField("data", "icon", sources[3].named);
    CollectField("ui", "url", sources[4].named);
    for (const auto& source : sources) {
        // The collection itself must find the names it is meant to check.
        if (!source.mayNameNone) {
            EXPECT_FALSE(source.named.empty())
                << source.what << " name no sprite: the test reads the wrong field";
        }
        for (const auto& [path, where] : source.named) {
            EXPECT_TRUE(fs::is_regular_file(PictureOf(path, source.packageUrls)))
                << where << " (" << source.what << ") names the sprite '" << path << "', which is not "
                << PictureOf(path, source.packageUrls);
        }
    }
}

}  // namespace
