#!/usr/bin/env python3
"""Writes the gameplay data assets (assets/data/game/*.json, assets/data/enhance/*.json).

The tables follow a few growth rules kept together here, so that balancing is a matter of
changing a number below and running the tool again (then play, or run the autoplayer with a
report). Plain Python, no packages; the output is deterministic.
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "data"
GAME = ROOT / "game"
ENHANCE = ROOT / "enhance"

CAVE_LEVELS = 15
WEAPON_LEVELS = 12
TOOL_LEVELS = 12


def grow(base, factor, k, minimum=1):
    return max(minimum, int(round(base * factor ** k)))


def battle():
    mobs, bosses = [], []
    for c in range(CAVE_LEVELS):
        health = grow(4, 1.75, c)
        cash = grow(3, 1.55, c)
        mobs.append({"level": c, "spriteUrl": f"mob_{c:02d}", "cash": cash, "health": health})
        bosses.append({"level": c, "spriteUrl": f"boss_{c:02d}", "cash": cash * 12, "health": health * 14})
    return {"assetType": "BattleCaveDataSO", "numOfFightBoss": 20, "fightBossTime": 30, "spawnItval": 1.2,
            "prefabRoot": "templates/Mob.json", "mobInfoes": mobs, "bossInfoes": bosses}


BLOCKS = [("泥土", 2, 1), ("黏土", 4, 2), ("岩石", 8, 4), ("煤矿", 14, 8), ("铁矿", 24, 15), ("金矿", 40, 28)]
# (rows below this height, weights per block kind)
PRIORITIES = [(8, [10, 3, 0, 0, 0, 0]), (20, [6, 6, 3, 1, 0, 0]), (40, [2, 5, 5, 3, 1, 0]),
              (70, [0, 3, 5, 4, 3, 1]), (120, [0, 1, 4, 4, 4, 2]), (100000, [0, 0, 3, 4, 4, 3])]


def dig():
    return {"assetType": "DigDataSO", "prefabRoot": "templates/DigBlock.json",
            "toolPrefabRoot": "templates/Digger.json", "depthValueModifier": 1.0,
            "autoDigTime": 3.0, "waitAfterDigTime": 1.0,
            "digBlockInfoes": [{"displayName": n, "spriteUrl": f"block_{i}", "health": h, "reward": r}
                               for i, (n, h, r) in enumerate(BLOCKS)],
            "digBlockPriorities": [{"height": h, "priorities": w} for h, w in PRIORITIES]}


def tiers(count, first_cost, factor, first_next):
    out = []
    for k in range(count):
        cost = 0 if k == 0 else grow(first_cost, factor, k - 1)
        out.append({"level": k, "nextLevelNum": first_next + 2 * k, "cost": cost, "exp": 1})
    return out


def weapons():
    infos = [{"level": L, "spriteUrl": f"weapon_{L:02d}", "bulletUrl": f"bullet_{L:02d}",
              "damage": grow(1, 1.85, L)} for L in range(WEAPON_LEVELS)]
    return {"assetType": "WeaponBuyDataSO", "prefabRoot": "templates/Weapon.json",
            "bulletRoot": "templates/Bullet.json", "bulletSpeed": 9.0,
            "weaponBuyInfos": tiers(WEAPON_LEVELS, 6, 2.3, 3), "weaponInfoes": infos}


def tools():
    infos = [{"level": L, "spriteUrl": f"tool_{L:02d}", "bulletUrl": f"digger_{L:02d}",
              "health": grow(6, 1.9, L), "damage": grow(1, 1.7, L)} for L in range(TOOL_LEVELS)]
    return {"assetType": "ToolBuyDataSO", "prefabRoot": "templates/Tool.json",
            "toolBuyInfoes": tiers(TOOL_LEVELS, 10, 2.3, 3), "toolInfoes": infos}


ENHANCEMENTS = [
    ("addCash", "enhance_cash", "财源滚滚", "ui/coin.png", "击败怪物时额外获得金币。", 1.0),
    ("addStone", "enhance_stone", "点石成金", "ui/stone.png", "挖碎石块时额外获得石料。", 1.0),
    ("addWeaponDamage", "enhance_weapon", "利刃强化", "ui/coin.png", "所有武器的每次攻击造成更多伤害。", 1.0),
    ("addToolDamage", "enhance_tool", "钻头强化", "ui/stone.png", "所有矿工的每次挖掘造成更多伤害。", 1.0),
]
ENHANCE_MAX = 10


def enhancement(save_key, name, icon, desc, step):
    levels = [{"level": k + 1, "price": grow(15, 1.9, k), "value": round(step * (k + 1) * (1 + 0.25 * k), 2)}
              for k in range(ENHANCE_MAX)]
    return {"assetType": "EnhanceSO", "saveKey": save_key, "displayName": name, "icon": icon, "desc": desc,
            "maxLevel": ENHANCE_MAX, "levelInfo": levels}


TARGETS = [
    ("修缮营地", "为矿工们修好漏雨的营地，让大家安心过夜。", 300, "营地修好了！矿工们终于能睡个好觉。"),
    ("打造矿车", "铺设轨道并打造一辆矿车，把石料运出洞穴。", 2000, "矿车轰隆隆地跑起来了！"),
    ("点亮洞穴", "在洞穴的每条通道挂上油灯，驱散黑暗。", 10000, "洞穴被照亮了，怪物们无处可藏。"),
    ("建造铁匠铺", "请来铁匠，在洞口建一座铁匠铺。", 50000, "铁匠铺开张了！叮叮当当响个不停。"),
    ("修建城墙", "用坚固的石料修建城墙，守护营地。", 200000, "城墙拔地而起，营地固若金汤。"),
    ("探索地底王国", "传说洞穴深处有一座失落的王国，组织探险队去寻找它。", 800000,
     "你们找到了失落的地底王国！"),
]


def targets():
    return {"assetType": "GTargetSO", "allCompletedContent": "所有目标都已完成！\n你已成为洞穴之王，继续挖掘吧！",
            "items": [{"name": n, "desc": d, "cost": c, "completedContent": t} for n, d, c, t in TARGETS]}


def game_data():
    return {"assetType": "GameDataSO",
            "battleCaveDataSO": "data/game/BattleCaveData.json", "digDataSO": "data/game/DigData.json",
            "weaponBuyDataSO": "data/game/WeaponBuyData.json", "toolBuyDataSO": "data/game/ToolBuyData.json",
            "enhanceDataSO": "data/game/EnhanceData.json", "gTargetSO": "data/game/TargetData.json",
            "soundCatalogs": {
                "agSlimeDeath": ["Sfx/slime_death"], "agStoneDeath": ["Sfx/stone_break"],
                "agMerge": ["Sfx/merge"], "agBGM": ["Music/cave_loop"], "agSlimeHit": ["Sfx/slime_hit"],
                "agTargetPay": ["Sfx/target_pay"], "agTargetCompleted": ["Sfx/target_completed"],
                "agTargetAllCompleted": ["Sfx/target_all_completed"]}}


def write(path, document):
    path.write_text(json.dumps(document, ensure_ascii=False, indent=2) + "\n", encoding="utf-8")


def main():
    GAME.mkdir(parents=True, exist_ok=True)
    ENHANCE.mkdir(parents=True, exist_ok=True)
    write(GAME / "BattleCaveData.json", battle())
    write(GAME / "DigData.json", dig())
    write(GAME / "WeaponBuyData.json", weapons())
    write(GAME / "ToolBuyData.json", tools())
    write(GAME / "TargetData.json", targets())
    write(GAME / "GameData.json", game_data())
    names = {}
    for field, key, name, icon, desc, step in ENHANCEMENTS:
        file = f"{key}.json"
        write(ENHANCE / file, enhancement(key, name, icon, desc, step))
        names[field] = f"data/enhance/{file}"
    write(GAME / "EnhanceData.json", {"assetType": "EnhanceSOData", "soes": list(names.values()), **names})


if __name__ == "__main__":
    main()
