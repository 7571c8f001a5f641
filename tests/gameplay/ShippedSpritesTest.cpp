#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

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

// The shape of a picture: its opaque pixels (alpha above one half) within their bounding box,
// sampled at Box x Box points, so that two pictures compare by outline whatever their size.
struct Silhouette {
    static constexpr int Box = 48;
    std::vector<bool> opaque;

    static Silhouette Of(const fs::path& file) {
        Silhouette out;
        SDL_Surface* loaded = IMG_Load(file.string().c_str());
        if (!loaded) return out;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) return out;
        const auto alpha = [&](int x, int y) {
            return static_cast<const Uint8*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3];
        };
        int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
        for (int y = 0; y < rgba->h; ++y) {
            for (int x = 0; x < rgba->w; ++x) {
                if (alpha(x, y) <= 127) continue;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
        if (x1 >= 0) {
            for (int j = 0; j < Box; ++j) {
                for (int i = 0; i < Box; ++i) {
                    const int x = x0 + static_cast<int>((i + 0.5) * (x1 + 1 - x0) / Box);
                    const int y = y0 + static_cast<int>((j + 0.5) * (y1 + 1 - y0) / Box);
                    out.opaque.push_back(alpha(x, y) > 127);
                }
            }
        }
        SDL_FreeSurface(rgba);
        return out;
    }

    // The share of the pixels opaque in either that are opaque in only one.
    double DifferenceFrom(const Silhouette& other) const {
        int either = 0, one = 0;
        for (std::size_t k = 0; k < opaque.size() && k < other.opaque.size(); ++k) {
            either += opaque[k] || other.opaque[k];
            one += opaque[k] != other.opaque[k];
        }
        return either ? static_cast<double>(one) / either : 0;
    }
};

// Two neighbouring levels of a unit are the pair a player confuses when dropping one unit on
// another: their outlines, not only their colours, differ in at least this share of the
// pixels that either covers (measured after both are scaled to one box).
constexpr double MinSilhouetteDifference = 0.15;

// Every level of both kinds (the grid icons of weapons and diggers, and the falling diggers)
// has its own outline.
TEST_F(ShippedSprites, NeighbouringUnitLevelsHaveDifferentOutlines) {
    const auto& data = DataAssetRegistry::Shared().Load<GameDataSO>("data/game/GameData.json");
    struct Series {
        const char* what;
        std::vector<std::string> paths;
    };
    Series series[] = {{"weapon icons", {}}, {"digger icons", {}}, {"falling diggers", {}}};
    for (const auto& weapon : data.weaponBuyDataSO->weaponInfoes)
        series[0].paths.push_back(weapon.SpritePath());
    for (const auto& tool : data.toolBuyDataSO->toolInfoes) {
        series[1].paths.push_back(tool.SpritePath());
        series[2].paths.push_back(tool.DiggerPath());
    }
    for (const auto& s : series) {
        ASSERT_GE(s.paths.size(), 2u) << s.what;
        for (std::size_t k = 0; k + 1 < s.paths.size(); ++k) {
            const Silhouette a = Silhouette::Of(PictureOf(s.paths[k], false));
            const Silhouette b = Silhouette::Of(PictureOf(s.paths[k + 1], false));
            ASSERT_FALSE(a.opaque.empty()) << s.paths[k] << " has no opaque pixel or does not load";
            ASSERT_FALSE(b.opaque.empty()) << s.paths[k + 1] << " has no opaque pixel or does not load";
            EXPECT_GE(a.DifferenceFrom(b), MinSilhouetteDifference)
                << s.what << ": levels " << k << " and " << k + 1 << " (" << s.paths[k] << ", "
                << s.paths[k + 1] << ") have nearly the same outline";
        }
    }
}

}  // namespace
