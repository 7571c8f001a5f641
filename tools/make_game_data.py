#!/usr/bin/env python3
"""Writes the gameplay data assets (assets/data/game/*.json, assets/data/enhance/*.json).

The tables follow a few growth rules kept together here, so that balancing is a matter of
changing a number below and running the tool again (then play, or run the autoplayer with a
report, README "Balance"). Plain Python, no packages; the output is deterministic.
`main(root)` writes the tables under another folder, for trying numbers on a copy of the assets.

How the numbers hang together (the reasons behind the values below):
- A boss is the gate of a cave level: it must be killed within FIGHT_BOSS_TIME, so the level a
  grid reaches is set by its damage per second against the boss's health. Weapon damage doubles
  per level (the last levels grow faster) and boss health grows by MOB_HEALTH's factor per cave
  level, so a full grid of level 11 weapons beats the last table entry (cave 14) and then goes
  on, as deeper levels repeat it, while a grid of level 10 does not.
- Purchases and level-ups cost a tier price that grows faster (about 3x per level) than the
  income that a level brings (money per kill grows by MOB_CASH's factor per cave level; stone
  grows with the diggers' hit), so each level takes longer than the one before: many cheap
  purchases in the first minutes, fewer and larger ones later, and still things to buy after
  some hours.
- Stone comes from the dig column, where the diggers' hits per minute are bounded by the
  physics (about a thousand blocks a minute for a full grid of high levels), so deeper block
  kinds are much tougher and pay more: what grows the stone income beyond that is the damage of
  a digger's hit.
- Enhancements add a whole number per kill, block or hit; their values grow geometrically like
  the bases they are added to, and their prices slower than the tier prices, so that a player
  buys one now and then all through the game; they reach their top level only in long games.
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "data"

CAVE_LEVELS = 30
WEAPON_LEVELS = 16
TOOL_LEVELS = 16
# Purchase tiers per side: fewer than the unit levels, so the levels above the last tier come
# from merges and level-ups only, and the tier prices stay well below the currency cap.
BUY_TIERS = 12
CURRENCY_CAP = 9999999


def grow(base, factor, k, minimum=1):
    return max(minimum, int(round(base * factor ** k)))


def grow_late(base, factor, k, late_from, late_factor):
    """`grow` up to index late_from - 1, then by late_factor per step from that value on."""
    if k < late_from:
        return grow(base, factor, k)
    return grow(base * factor ** (late_from - 1), late_factor, k - late_from + 1)


# ---- battle: mobs and bosses get tougher and pay more with every cave level ----
NUM_OF_FIGHT_BOSS = 20  # the main panel shows the wave count as "n/20": keep them equal
FIGHT_BOSS_TIME = 30
SPAWN_INTERVAL = 1.2
MOB_HEALTH = (15, 1.67)  # (cave level 0, growth per level)
# The first cave is an easy one: its mobs fall to a single free weapon within seconds, and its
# boss (BOSS_HEALTH_TIMES of them) within the first minutes.
FIRST_CAVE_MOB_HEALTH = 5
MOB_CASH = (3, 1.75)
# A boss is this many mobs of its level: mobs die in a few shots, so money flows from the first
# minute, while the boss is the gate.
BOSS_HEALTH_TIMES = 45
BOSS_CASH_TIMES = 12
# The deep caves, hours into a game (from LATE_CAVE on): boss health grows with the late weapon
# levels' damage, so that each merge of the weapon grid brings a cave or two nearer rather than
# a run through the rest of the table, and the last boss's health stays within 2^24, the largest
# whole number the game's float health holds exactly (the data loader refuses more); money per
# kill grows slowly, so that a boss's reward and the price of what it buys stay within the
# currency cap.
LATE_CAVE = 15
LATE_MOB_HEALTH = 1.19
LATE_MOB_CASH = 1.2


def battle():
    mobs, bosses = [], []
    for c in range(CAVE_LEVELS):
        health = FIRST_CAVE_MOB_HEALTH if c == 0 else grow_late(*MOB_HEALTH, c, LATE_CAVE, LATE_MOB_HEALTH)
        cash = grow_late(*MOB_CASH, c, LATE_CAVE, LATE_MOB_CASH)
        mobs.append({"level": c, "spriteUrl": f"mob_{c:02d}", "cash": cash, "health": health})
        bosses.append({"level": c, "spriteUrl": f"boss_{c:02d}", "cash": cash * BOSS_CASH_TIMES,
                       "health": health * BOSS_HEALTH_TIMES})
    return {"assetType": "BattleCaveDataSO", "numOfFightBoss": NUM_OF_FIGHT_BOSS, "fightBossTime": FIGHT_BOSS_TIME,
            "spawnItval": SPAWN_INTERVAL, "prefabRoot": "templates/Mob.json", "mobInfoes": mobs, "bossInfoes": bosses}


# ---- dig: (name, health, reward); each kind is about 3x tougher than the one above it and
# pays about half a stone per point of health ----
BLOCKS = [("泥土", 2, 1), ("黏土", 5, 2), ("岩石", 14, 6), ("煤矿", 40, 18), ("铁矿", 110, 50), ("金矿", 300, 140)]
# (rows below this height, weights per block kind): the tougher kinds lie deeper
PRIORITIES = [(6, [10, 2, 0, 0, 0, 0]), (16, [4, 6, 2, 0, 0, 0]), (30, [1, 4, 5, 2, 0, 0]),
              (50, [0, 2, 5, 4, 1, 0]), (80, [0, 1, 3, 5, 3, 1]), (100000, [0, 0, 2, 4, 5, 3])]


AUTO_DIG_TIME = 3.0
WAIT_AFTER_DIG_TIME = 1.0


def dig():
    return {"assetType": "DigDataSO", "prefabRoot": "templates/DigBlock.json",
            "toolPrefabRoot": "templates/Digger.json", "depthValueModifier": 1.0,
            "autoDigTime": AUTO_DIG_TIME, "waitAfterDigTime": WAIT_AFTER_DIG_TIME,
            "digBlockInfoes": [{"displayName": n, "spriteUrl": f"block_{i}", "health": h, "reward": r}
                               for i, (n, h, r) in enumerate(BLOCKS)],
            "digBlockPriorities": [{"height": h, "priorities": w} for h, w in PRIORITIES]}


# ---- purchase tiers: tier 0 is free on both sides, so a new game can always start ----
# (price of tier 1, growth per tier, experience for tier 0, added per tier)
WEAPON_TIERS = (12, 3.25, 3, 2)  # paid in stone
TOOL_TIERS = (12, 3.35, 3, 2)  # paid in money


def tiers(count, first_cost, factor, first_next, next_step):
    out = []
    for k in range(count):
        cost = 0 if k == 0 else grow(first_cost, factor, k - 1)
        out.append({"level": k, "nextLevelNum": first_next + next_step * k, "cost": cost, "exp": 1})
    return out


# (level 0, growth per level, from this level on, growth from there): up to there a merge keeps
# the damage of its two units; the last levels, hours into a game, grow faster, so that a full
# grid of them beats the last boss of the table.
WEAPON_DAMAGE = (1, 2.0, 9, 2.5)
# (from this level on, growth from there): the deepest levels, many hours into a game, grow by
# about what the deep caves' boss health grows over the caves a merge should open, so that boss
# health stays within what a float holds exactly while the cave levels still come one by one.
WEAPON_DEEP_DAMAGE = (12, 1.9)


def weapon_damage(level):
    base, factor, late_from, late_factor = WEAPON_DAMAGE
    deep_from, deep_factor = WEAPON_DEEP_DAMAGE
    if level < late_from:
        return grow(base, factor, level)
    if level < deep_from:
        return grow(base * factor ** (late_from - 1), late_factor, level - late_from + 1)
    return grow(base * factor ** (late_from - 1) * late_factor ** (deep_from - late_from), deep_factor,
                level - deep_from + 1)
TOOL_HEALTH = (6, 1.9)  # a digger's durability
# Past the last purchase tier a digger's durability grows slowly: a grid of them still wears out
# within a dig cycle of a few minutes, while the hit keeps growing.
TOOL_LATE_HEALTH = 1.2
TOOL_DAMAGE = (1, 1.7)  # its largest hit


def weapons():
    infos = [{"level": L, "spriteUrl": f"weapon_{L:02d}", "bulletUrl": f"bullet_{L:02d}",
              "damage": weapon_damage(L)} for L in range(WEAPON_LEVELS)]
    return {"assetType": "WeaponBuyDataSO", "prefabRoot": "templates/Weapon.json",
            "bulletRoot": "templates/Bullet.json", "bulletSpeed": 6.0,
            "weaponBuyInfos": tiers(BUY_TIERS, *WEAPON_TIERS), "weaponInfoes": infos}


def tools():
    infos = [{"level": L, "spriteUrl": f"tool_{L:02d}", "bulletUrl": f"digger_{L:02d}",
              "health": grow_late(*TOOL_HEALTH, L, BUY_TIERS, TOOL_LATE_HEALTH), "damage": grow(TOOL_DAMAGE[0], TOOL_DAMAGE[1], L)}
             for L in range(TOOL_LEVELS)]
    return {"assetType": "ToolBuyDataSO", "prefabRoot": "templates/Tool.json",
            "toolBuyInfoes": tiers(BUY_TIERS, *TOOL_TIERS), "toolInfoes": infos}


# ---- enhancements, paid in stone: (field, save key, name, icon, description) ----
ENHANCEMENTS = [
    ("addCash", "enhance_cash", "财源滚滚", "ui/enhance_cash.png", "击败怪物时额外获得金币。"),
    ("addStone", "enhance_stone", "点石成金", "ui/enhance_stone.png", "挖碎石块时额外获得石料。"),
    ("addWeaponDamage", "enhance_weapon", "利刃强化", "ui/enhance_weapon.png", "所有武器的每次攻击造成更多伤害。"),
    ("addToolDamage", "enhance_tool", "钻头强化", "ui/enhance_tool.png", "所有矿工的每次挖掘造成更多伤害。"),
]
# Per save key: (top level, price of level 1, price growth per level, value of level 1, value
# growth per level). Values are whole-number bonuses added to a base (money per kill, stone
# per block, damage per hit), so level 1 is worth at least 1 and the values grow geometrically
# like the bases they are added to.
ENHANCE_LEVELS = {key: (30, 40, 1.9, 1.0, 1.4) for _, key, *_ in ENHANCEMENTS}
# From this level on (hours into a game) prices and values grow by these factors instead: a
# level costs about what a unit of the top purchase tier costs, so that the stone of the deep
# caves goes to the weapon grid as well and a new cave level still comes every hour; the last
# level stays within the currency cap, and the values grow no faster than what they add to.
ENHANCE_LATE = (16, 1.22, 1.15)
# Level 1 of every enhancement costs only this, so that a new player finds the shop in the
# first minutes; the rule above prices the levels after it.
ENHANCE_FIRST_PRICE = 15


def enhancement(save_key, name, icon, desc):
    top, price, price_growth, value, value_growth = ENHANCE_LEVELS[save_key]
    levels, last = [], 0
    for k in range(top):
        late_from, late_price, late_value = ENHANCE_LATE
        # every level adds at least 1
        last = max(last + 1, grow_late(value, value_growth, k, late_from, late_value))
        cost = ENHANCE_FIRST_PRICE if k == 0 else grow_late(price, price_growth, k, late_from, late_price)
        levels.append({"level": k + 1, "price": cost, "value": float(last)})
    return {"assetType": "EnhanceSO", "saveKey": save_key, "displayName": name, "icon": icon, "desc": desc,
            "maxLevel": top, "levelInfo": levels}


# The paid targets, in order; the costs are money. (name, description, cost, completion text)
TARGETS = [
    ("修缮营地", "为矿工们修好漏雨的营地，让大家安心过夜。", 300, "营地修好了！矿工们终于能睡个好觉。"),
    ("打造矿车", "铺设轨道并打造一辆矿车，把石料运出洞穴。", 2000, "矿车轰隆隆地跑起来了！"),
    ("点亮洞穴", "在洞穴的每条通道挂上油灯，驱散黑暗。", 10000, "洞穴被照亮了，怪物们无处可藏。"),
    ("建造铁匠铺", "请来铁匠，在洞口建一座铁匠铺。", 50000, "铁匠铺开张了！叮叮当当响个不停。"),
    ("修建城墙", "用坚固的石料修建城墙，守护营地。", 250000, "城墙拔地而起，营地固若金汤。"),
    ("探索地底王国", "传说洞穴深处有一座失落的王国，组织探险队去寻找它。", 1500000,
     "你们找到了失落的地底王国！"),
]
TARGET_COSTS = [cost for _, _, cost, _ in TARGETS]


def targets():
    return {"assetType": "GTargetSO", "allCompletedContent": "所有目标都已完成！\n你已成为洞穴之王，继续挖掘吧！",
            "items": [{"name": n, "desc": d, "cost": c, "completedContent": t}
                      for (n, d, _, t), c in zip(TARGETS, TARGET_COSTS)]}


def game_data():
    return {"assetType": "GameDataSO",
            "battleCaveDataSO": "data/game/BattleCaveData.json", "digDataSO": "data/game/DigData.json",
            "weaponBuyDataSO": "data/game/WeaponBuyData.json", "toolBuyDataSO": "data/game/ToolBuyData.json",
            "enhanceDataSO": "data/game/EnhanceData.json", "gTargetSO": "data/game/TargetData.json",
            "soundCatalogs": {
                "agSlimeDeath": ["Sfx/slime_death"], "agStoneDeath": ["Sfx/stone_break"],
                "agMerge": ["Sfx/merge"], "agBGM": ["Music/cave_loop"], "agSlimeHit": ["Sfx/slime_hit"],
                "agTargetPay": ["Sfx/target_pay"], "agTargetCompleted": ["Sfx/target_completed"],
                "agTargetAllCompleted": ["Sfx/target_all_completed"],
                "agBuy": ["Sfx/buy"], "agButton": ["Sfx/button"]}}


def write(path, document):
    path.write_text(json.dumps(document, ensure_ascii=False, indent=2) + "\n", encoding="utf-8")


def main(root=ROOT):
    game, enhance = root / "game", root / "enhance"
    game.mkdir(parents=True, exist_ok=True)
    enhance.mkdir(parents=True, exist_ok=True)
    write(game / "BattleCaveData.json", battle())
    write(game / "DigData.json", dig())
    write(game / "WeaponBuyData.json", weapons())
    write(game / "ToolBuyData.json", tools())
    write(game / "TargetData.json", targets())
    write(game / "GameData.json", game_data())
    names = {}
    for field, key, name, icon, desc in ENHANCEMENTS:
        file = f"{key}.json"
        write(enhance / file, enhancement(key, name, icon, desc))
        names[field] = f"data/enhance/{file}"
    write(game / "EnhanceData.json", {"assetType": "EnhanceSOData", "soes": list(names.values()), **names})


if __name__ == "__main__":
    main()
