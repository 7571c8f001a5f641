#!/usr/bin/env python3
"""Writes the UI package "Game" (assets/ui/Game.json): every window and widget of the game,
laid out for the 750 x 1334 design. Edit the layout here and run it again; the JSON is its
output (plain Python, no packages needed).

Children are listed in index order: the game binds them by index. The same items also give
src/ui/UI_PackageIndex.h, the URL of every item and the index of each of its children,
controllers and transitions by name, which the typed bindings of src/ui/UI_Bindings.cpp use:
an insertion here moves the bindings with it (and the gui tests check every bound kind).
Both outputs are committed, so a build needs no Python; `--check` only compares them with what
this tool would write and exits 1 when either differs (a test runs it).
"""
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "assets" / "ui" / "Game.json"
INDEX = ROOT / "src" / "ui" / "UI_PackageIndex.h"
W, H = 750, 1334

WHITE = "#FFFFFF"
INK = "#1A1426"
GOLD = "#FFD35C"
PANEL = "#2B2440F4"
PANEL_LINE = "#E8B95A"
MASK = "#000000A8"
# A grid cell: touch targets are at least 80 layout units each way. One cell and one gap make
# the width of a block of the dig ground below the digger grid.
CELL = (108, 80)
CELL_GAP = (8, 4)
# Rows of blocks that the dig ground shows.
DIG_ROWS = 3
# The heads-up bar: one row of 80-unit buttons.
HUD_H = 86
# How far the boss reaches above and below its slot: half of its 134 units and 33 of bobbing.
BOSS_REACH = 100
# The five mob slots stand this far apart in the middle of the battle area: a mob is 67 wide and
# never shares the row with the boss (it comes once the wave's mobs are gone), so the sides of
# the area stay free for the cave information, which no mob walks under.
MOB_PITCH = 84
# The cave information boxes in the two side columns: the kills (or the boss's health and
# countdown) on the left, the cave level over the play time on the right.
CAVE_INFO = (160, 96)
CAVE_PILL_W = 160
# Fills over the space the diggers fall through stay faint.
TOOL_GRID_TINT = "#221C3420"
CELL_BG = "#00000028"


def graph(name, xy, size, shape="rect", fill=None, line=None, line_size=0, radius=0, **extra):
    g = {"kind": "graph", "name": name, "xy": xy, "size": size, "shape": shape}
    if fill:
        g["fill"] = fill
    if line and line_size:
        g["line"] = line
        g["lineSize"] = line_size
    if radius:
        g["radius"] = radius
    g.update(extra)
    return g


def placeholder(name, xy, size):
    return {"kind": "graph", "name": name, "xy": xy, "size": size, "shape": "empty", "touchable": False}


def text(name, xy, size, value="", font=28, color=WHITE, align="left", valign="middle", stroke=0, bold=False,
         vars_=False, single=True, kind="text", **extra):
    t = {"kind": kind, "name": name, "xy": xy, "size": size, "text": value, "fontSize": font, "color": color,
         "align": align, "valign": valign, "singleLine": single}
    if stroke:
        t["stroke"] = stroke
        t["strokeColor"] = "#000000D0"
    if bold:
        t["bold"] = True
    if vars_:
        t["vars"] = True
    t.update(extra)
    return t


def instance(src, name, xy, size=None, **extra):
    c = {"src": src, "name": name, "xy": xy}
    if size:
        c["size"] = size
    c.update(extra)
    return c


# A button that buys something shows page 1 of this controller while its price is out of
# reach: a dark veil over the whole face (title included), so that it reads at a glance as
# "not yet", while a press still answers with the tip that says what is missing.
AFFORD = {"name": "cAfford", "pages": ["affordable", "unaffordable"]}


def afford_veil(size, radius, **extra):
    return graph("veil", [0, 0], list(size), fill="#120E1CB0", radius=radius, touchable=False,
                 gear={"cAfford": [1]}, **extra)


def button_item(name, fill, line, size=(160, 84), font=30, kind="button", extra_controllers=(), body=None,
                afford=False):
    w, h = size
    children = body if body is not None else [
        graph("bg", [0, 0], [w, h], fill=fill, line=line, line_size=4, radius=22, relate="size"),
        graph("shade", [0, 0], [w, h], fill="#00000055", radius=22, relate="size", gear={"button": [1]}),
        text("title", [0, 0], [w, h], font=font, align="center", stroke=2, bold=True, relate="size"),
    ]
    controllers = [{"name": "button", "pages": ["up", "down"]}] + list(extra_controllers)
    if afford:
        controllers.append(AFFORD)
        children = children + [afford_veil(size, 22, relate="size")]
    return {"name": name, "kind": kind, "size": [w, h], "controllers": controllers, "children": children}


def progress_item(name, size, bar_fill, track="#120E1CD0", frame=None, title=False, kind="progress"):
    w, h = size
    children = [
        graph("track", [0, 0], [w, h], fill=track, radius=h // 2, **({"line": frame, "lineSize": 3} if frame else {})),
        graph("bar", [3, 3], [w - 6, h - 6], fill=bar_fill, radius=(h - 6) // 2),
    ]
    if title:
        children.append(text("title", [0, 0], [w, h], font=24, align="center", stroke=2))
    return {"name": name, "kind": kind, "size": [w, h], "min": 0, "max": 100, "value": 0, "percent": title,
            "children": children}


def rise(target, start, lift, duration, ease="quadOut"):
    """A child moving up by `lift` from `start` over `duration` seconds, from the start."""
    x, y = start
    return {"target": target, "type": "xy", "time": 0, "duration": duration, "from": [x, y], "to": [x, y - lift],
            "ease": ease}


def fade(target, time, duration, start=1, end=0):
    """A child's alpha going from `start` to `end`, beginning `time` seconds in."""
    return {"target": target, "type": "alpha", "time": time, "duration": duration, "from": start, "to": end}


def helpers():
    """Items that the bound items use; no class of the game is bound to them."""
    return [
        button_item("OrangeButton", "#F0A030", "#7A3E0C"),
        button_item("BlueButton", "#3F7FD8", "#1B3E73", font=30),
        button_item("GreenButton", "#4DB35A", "#1E5E25", afford=True),
        button_item("GreyButton", "#6C6780", "#332F42"),
        # A button used as a text box: the title wraps over several lines.
        {"name": "TextBox", "kind": "button", "size": [560, 200], "children": [
            graph("bg", [0, 0], [560, 200], fill="#00000040", radius=16, relate="size"),
            text("title", [16, 12], [528, 176], font=26, valign="top", single=False, relate="size",
                 color="#F2EBDD"),
        ]},
        progress_item("HealthBar", (CAVE_INFO[0] - 16, 30), "#E0443A", frame="#00000080"),
        progress_item("TimerBar", (CAVE_INFO[0] - 16, 15), "#F0C040"),
        {"name": "VolumeSlider", "kind": "slider", "size": [440, 84], "min": 0, "max": 1, "value": 1, "children": [
            # The slider itself takes every touch on it; its parts only show the value.
            graph("track", [22, 34], [396, 16], fill="#120E1C", radius=8, touchable=False),
            graph("bar", [22, 34], [396, 16], fill="#F0A030", radius=8, touchable=False),
            graph("grip", [0, 20], [44, 44], shape="ellipse", fill="#FFF4DC", line="#7A3E0C", line_size=4,
                  touchable=False),
        ]},
        # An on/off switch: the controller cOn (page 0 off, page 1 on) shows the track's colour and
        # the knob's side; the button takes every touch on it.
        {"name": "SwitchButton", "kind": "button", "size": list(SWITCH),
         "controllers": [{"name": "button", "pages": ["up", "down"]}, {"name": "cOn", "pages": ["off", "on"]}],
         "children": [
             graph("track", [0, 10], [SWITCH[0], 64], fill="#6C6780", line="#332F42", line_size=4, radius=32,
                   touchable=False, gear={"cOn": [0]}),
             graph("trackOn", [0, 10], [SWITCH[0], 64], fill="#4DB35A", line="#1E5E25", line_size=4, radius=32,
                   touchable=False, gear={"cOn": [1]}),
             graph("knob", [6, 16], [52, 52], shape="ellipse", fill="#FFF4DC", line="#332F42", line_size=4,
                   touchable=False, gear={"cOn": [0]}),
             graph("knobOn", [SWITCH[0] - 58, 16], [52, 52], shape="ellipse", fill="#FFF4DC", line="#1E5E25",
                   line_size=4, touchable=False, gear={"cOn": [1]}),
         ]},
    ]


def res_float_text(item_id):
    # Page 0: money (coin), page 1: stone. The icon loaders are shown by page.
    return {"id": item_id, "name": "ResFloatText", "kind": "component", "size": [200, 40], "opaque": False,
            "controllers": [{"name": "cResType", "pages": ["money", "stone"]}],
            "children": [
                text("text", [40, 0], [160, 40], "0", font=26, stroke=2, bold=True, color=WHITE),
                {"kind": "loader", "name": "img", "xy": [0, 2], "size": [36, 36], "url": "sprites/ui/coin.png",
                 "gear": {"cResType": [0]}},
                {"kind": "loader", "name": "imgStone", "xy": [0, 2], "size": [36, 36], "url": "sprites/ui/stone.png",
                 "gear": {"cResType": [1]}},
            ],
            # The amount floats up and fades out.
            "transitions": [{"name": "t0", "items": [
                rise("text", [40, 0], 70, 0.9), rise("img", [0, 2], 70, 0.9), rise("imgStone", [0, 2], 70, 0.9),
            ] + [fade(part, 0.55, 0.35) for part in ("text", "img", "imgStone")]}]}


def buy_button(item_id):
    w, h = 196, 80
    return {"id": item_id, "name": "BuyButton", "kind": "button", "size": [w, h],
            "controllers": [{"name": "button", "pages": ["up", "down"]},
                            {"name": "cImage", "pages": ["stone", "money"]}, AFFORD],
            "children": [
                # Stone buys in a bright teal: a grey-blue face read as a disabled button.
                graph("bg", [0, 0], [w, h], fill="#2FA9B5", line="#0F4A52", line_size=4, radius=20,
                      gear={"cImage": [0]}),
                graph("bgMoney", [0, 0], [w, h], fill="#F0A030", line="#7A3E0C", line_size=4, radius=20,
                      gear={"cImage": [1]}),
                graph("shade", [0, 0], [w, h], fill="#00000055", radius=20, gear={"button": [1]}),
                text("title", [0, 2], [w, 38], font=28, align="center", stroke=2, bold=True),
                afford_veil((w, h), 20),
            ]}


def exp_bar(item_id):
    w, h = 302, 76
    return {"id": item_id, "name": "ExpBar", "kind": "progress", "size": [w, h], "min": 0, "max": 10, "value": 0,
            "children": [
                graph("track", [0, 30], [w, 40], fill="#120E1CD8", line="#00000080", line_size=2, radius=20),
                graph("bar", [4, 34], [w - 8, 32], fill="#56C45E", radius=16),
                graph("shine", [10, 36], [w - 20, 8], fill="#FFFFFF30", radius=4, touchable=False),
                text("lblLevel", [0, 0], [w, 30], "购买等级 Lv.{value=0}", font=24, align="center", stroke=2,
                     vars_=True, color=GOLD),
                text("lblExp", [0, 30], [w, 40], "{value=0}/{max=0}", font=24, align="center", stroke=2,
                     vars_=True),
            ]}


def cave_info_com(item_id):
    # Page 0: the kills of the wave; page 1: the boss's health over its countdown.
    w, h = CAVE_INFO
    return {"id": item_id, "name": "CaveInfoCom", "kind": "component", "size": [w, h], "opaque": False,
            "controllers": [{"name": "cStatus", "pages": ["mobs", "boss"]}],
            "children": [
                graph("bg", [0, 0], [w, h], fill="#00000070", radius=14, touchable=False),
                # Two lines: the caption over the count.
                text("lblNum", [8, 44], [w - 16, 46], "{value=0}/{max=20}", font=32, align="center", stroke=2,
                     bold=True, vars_=True, group="g0"),
                {"kind": "group", "name": "g0", "gear": {"cStatus": [0]}},
                text("lblMobs", [8, 6], [w - 16, 36], "击败怪物", font=26, align="center", stroke=2, group="g0"),
                instance("HealthBar", "barHealth", [8, 40], group="g1"),
                instance("TimerBar", "barTimer", [8, h - 22], group="g1"),
                {"kind": "group", "name": "g1", "gear": {"cStatus": [1]}},
                text("lblBoss", [8, 4], [w - 16, 32], "首领", font=24, align="center", stroke=2, bold=True,
                     group="g1"),
                # The boss's health on its bar, and the seconds left under the box: the row below
                # it is free during a fight, which has no mobs but the boss in the middle.
                text("lblHealth", [8, 40], [w - 16, 30], "{value=0}/{max=0}", font=24, align="center", stroke=2,
                     bold=True, vars_=True, group="g1"),
                text("lblTimer", [0, h + 2], [w, 30], "剩余 {value=0} 秒", font=24, align="center", stroke=2,
                     bold=True, vars_=True, color="#F0C040", group="g1"),
            ]}


def dialog_panel(item_id):
    px, py, pw, ph = 85, 420, 580, 460
    return {"id": item_id, "name": "DialogPanel", "kind": "component", "size": [W, H],
            "controllers": [{"name": "cType", "pages": ["submit", "submitAndCancel"]}],
            "children": [
                graph("mask", [0, 0], [W, H], fill=MASK),
                graph("panel", [px, py], [pw, ph], fill=PANEL, line=PANEL_LINE, line_size=4, radius=28),
                text("title", [px, py + 24], [pw, 56], "提示", font=40, align="center", bold=True, color=GOLD,
                     stroke=2),
                text("lblContent", [px + 40, py + 100], [pw - 80, 220], "", font=30, align="center",
                     single=False, color="#F2EBDD", lineSpacing=10),
                instance("OrangeButton", "btnSubmit", [px + 200, py + 340], [180, 88], title="确定",
                         gearXY={"cType": [[px + 200, py + 340], [px + 330, py + 340]]}),
                instance("GreyButton", "btnCancel", [px + 70, py + 340], [180, 88], title="取消",
                         gear={"cType": [1]}),
            ],
            "transitions": [{"name": "t0", "items": [fade("panel", 0, 0.2, 0, 1)]}]}


def enhance_item_view(item_id):
    w, h = 320, 112
    return {"id": item_id, "name": "EnhanceItemView", "kind": "button", "size": [w, h],
            "controllers": [{"name": "button", "pages": ["up", "down"]}],
            "children": [
                graph("bg", [0, 0], [w, h], fill="#3B3354", line="#6A5E8C", line_size=3, radius=18),
                graph("shade", [0, 0], [w, h], fill="#00000050", radius=18, gear={"button": [1]}),
                {"kind": "loader", "name": "imgIcon", "xy": [12, 12], "size": [88, 88], "fill": "scale"},
                text("lblName", [110, 10], [200, 48], "", font=28, bold=True, stroke=1, color=WHITE),
                text("lblLevelCaption", [110, 58], [80, 44], "等级", font=24, color="#CFC6E6"),
                text("lblNum", [180, 58], [128, 44], "{value=0}/{max=0}", font=26, align="right", vars_=True,
                     color=GOLD),
                # Shown on the card the shop has selected.
                graph("selFrame", [0, 0], [w, h], fill="#00000000", line=GOLD, line_size=5, radius=18, visible=False,
                      touchable=False),
            ]}


def enhancement_rows():
    """Rows of the shop's two-column list: enough for the shipped enhancements and no more, so
    that the detail sits right under the list."""
    data = OUT.parent.parent / "data" / "game" / "EnhanceData.json"
    count = len(json.loads(data.read_text(encoding="utf-8"))["soes"])
    return max(1, (count + 1) // 2)


def enhance_layout():
    """The shop's panel: its corner, size, the list's height and the detail box's top and height."""
    item_h, gap = 112, 12
    list_h = enhancement_rows() * (item_h + gap) - gap
    # The detail box follows the list; the panel is as tall as both and centred.
    detail_h = 444
    dy = 100 + list_h + 20  # top of the detail box within the panel
    pw, ph = 680, dy + detail_h + 20
    return 35, (H - ph) // 2, pw, ph, list_h, dy, detail_h


def enhance_panel(item_id):
    gap = 12
    px, py, pw, ph, list_h, dy, detail_h = enhance_layout()
    return {"id": item_id, "name": "EnhancePanel", "kind": "component", "size": [W, H],
            "children": [
                {"kind": "component", "name": "bg", "xy": [0, 0], "size": [W, H], "children": [      # 0
                    graph("mask", [0, 0], [W, H], fill=MASK),
                    graph("panel", [px, py], [pw, ph], fill=PANEL, line=PANEL_LINE, line_size=4, radius=28),
                    graph("detail", [px + 20, py + dy], [pw - 40, detail_h], fill="#1E1930", radius=20)]},
                instance("ResFloatText", "comStone", [px + 470, py + 34], pages={"cResType": 1},
                         touchable=False),                                                    # 1
                text("title", [px + 30, py + 24], [300, 60], "强化", font=42, bold=True, color=GOLD,
                     stroke=2),                                                               # 2
                text("lblStoneCaption", [px + 350, py + 34], [110, 40], "拥有", font=26, align="right",
                     color="#CFC6E6"),                                                        # 3
                {"kind": "list", "name": "lstItems", "xy": [px + 14, py + 100], "size": [652, list_h],
                 "item": "EnhanceItemView", "columns": 2, "columnGap": 12, "lineGap": gap},   # 4
                # The effect at the current level and at the next one.
                text("lblDescCaption", [px + 40, py + dy + 124], [pw - 80, 40], "", font=26, color=GOLD,
                     stroke=1),                                                               # 5
                instance("TextBox", "lblContent", [px + 40, py + dy + 170], [pw - 80, 120], touchable=False),  # 6
                instance("ResFloatText", "comPrice", [px + 250, py + dy + 300], pages={"cResType": 1},
                         touchable=False),                                                    # 7
                # The shop writes "已满级" here while the price box is hidden.
                text("lblPriceCaption", [px + 40, py + dy + 300], [200, 40], "升级价格", font=26,
                     color="#CFC6E6"),                                                        # 8
                text("lblName", [px + 150, py + dy + 20], [360, 50], "", font=34, bold=True, stroke=1),  # 9
                instance("GreenButton", "btnSubmit", [px + 290, py + dy + 350], [170, 84], title="升级"),  # 10
                instance("GreyButton", "btnCancel", [px + 476, py + dy + 350], [170, 84], title="关闭"),   # 11
                {"kind": "loader", "name": "imgIcon", "xy": [px + 40, py + dy + 20], "size": [96, 96],
                 "fill": "scale"},                                                            # 12
                text("lblLevel", [px + 150, py + dy + 72], [360, 44], "当前等级 {value=0}", font=26, vars_=True,
                     color=GOLD),                                                             # 13
            ]}


def game_main_panel(item_id):
    # Top to bottom: the heads-up bar (money and stone, five buttons), the see-through battle
    # area with the cave information floating over its top, the weapon side, the digger side
    # and the dig ground, which takes the rest of the screen down to its bottom edge. Every row
    # is as low as its touch targets allow, so that three rows of blocks show under the grid.
    cell_w, cell_h = CELL
    gap_x, gap_y = CELL_GAP
    grid_w = 6 * cell_w + 5 * gap_x  # 688
    grid_h = 3 * cell_h + 2 * gap_y  # 248
    grid_x = (W - grid_w) // 2
    pitch = cell_w + gap_x  # a block is one cell pitch wide, so each column has its own cell
    ground_x = grid_x - gap_x // 2
    ground_y = H - DIG_ROWS * pitch
    button_h = 80
    # From the dig ground upwards: the digger grid, its buy row, the weapon grid, its buy row.
    tool_grid = ground_y - 2 - grid_h
    tool_row = tool_grid - 4 - button_h
    weapon_grid = tool_row - 4 - grid_h
    weapon_row = weapon_grid - 4 - button_h
    battle_end = weapon_row - 2
    hud_h = HUD_H
    # The boss stands on mob slot 2 at twice a mob's 67 units and bobs 33 up and down: it
    # reaches 100 units above and below the slot. A mob reaches less (25 off the slot, 33 of
    # bobbing, half of 67). The row sits as high as the boss allows under the heads-up bar.
    mob_y = hud_h + BOSS_REACH + 2
    # Bullets start up to 20 units around the shooting point: it lies that far below the
    # lowest reach of the boss, so that no bullet starts inside it.
    shoot_y = mob_y + BOSS_REACH + 20
    # The cave information floats over the top of the battle area, in the two side columns that
    # the mobs of the middle row leave free: the kills on the left, the cave level and the play
    # time on the right.
    info_y = hud_h + 3
    pill_h = 52
    right_x = W - 10 - CAVE_PILL_W
    mob_x = [W // 2 + MOB_PITCH * (i - 2) for i in range(5)]
    # Floating amounts rise inside these areas, clear of the cave information and the heads-up
    # bar (money) and of the depth readout (stone).
    money_area = (10 + CAVE_INFO[0] + 4, hud_h, right_x - 4, battle_end)
    stone_area = (ground_x, ground_y, ground_x + 6 * pitch, H - 56)

    def side(suffix, row, paid_page, caption):
        return [
            instance("BuyButton", f"btnBuy{suffix}", [16, row], title="购买", pages={"cImage": paid_page}),
            # The price starts near the button's left edge: seven digits and their commas fit.
            instance("ResFloatText", f"lblBuy{suffix}", [22, row + 40], pages={"cResType": 1 - paid_page},
                     touchable=False),
            instance("BuyButton", f"btnLevelUp{suffix}", [538, row], title="升级最低", pages={"cImage": paid_page}),
            instance("ResFloatText", f"lblLevelUp{suffix}", [544, row + 40], pages={"cResType": 1 - paid_page},
                     touchable=False),
            text(f"lblExp{suffix}", [222, row], [306, 30], caption, font=24, align="center", stroke=2,
                 color="#CFE8FF", touchable=False),
            instance("ExpBar", f"barExp{suffix}", [224, row + 2], touchable=False),
        ]

    ground_h = H - ground_y
    children = []
    children += side("0", weapon_row, 0, "")          # 0-5: weapons, paid with stone
    children += side("1", tool_row, 1, "")            # 6-11: diggers, paid with money
    children += [
        # Over the fresh column of blocks while the diggers wait to drop.
        text("lblStoneReady", [0, ground_y + ground_h // 2 - 30], [W, 60], "矿工准备出发！", font=36,
             align="center", stroke=3, bold=True, color=GOLD, gear={"cStoneReady": [1]}, touchable=False),  # 12
        placeholder("playGround", [0, hud_h], [W, battle_end - hud_h]),                      # 13
    ]
    for i in range(5):                                                                        # 14-18
        children.append(placeholder(f"pMob_{i}", [mob_x[i], mob_y], [8, 8]))
    children += [
        graph("hudBg", [0, 0], [W, hud_h], fill="#1A1528EC", touchable=False),                # 19
        placeholder("pShootPoint", [375, shoot_y], [8, 8]),                                   # 20
        {"kind": "group", "name": "gMeta"},                                                   # 21
        # The pill behind the cave level (its caption is the last child: this index is drawn
        # below the texts).
        graph("caveBg", [right_x, info_y], [CAVE_PILL_W, CAVE_INFO[1]], fill="#00000070", radius=14,
              touchable=False),                                                               # 22
        # Wide enough for a three-digit cave level between its caption and "层"; it swells from its
        # middle when a boss is beaten.
        text("lblCaveLevel", [right_x + 60, info_y], [68, pill_h], "0", font=32, align="center", stroke=3,
             bold=True, color=GOLD, group="gMeta2", touchable=False, pivot=[0.5, 0.5]),       # 23
        graph("digGround", [ground_x, ground_y], [6 * pitch, ground_h], shape="empty", touchable=False),  # 24
        {"kind": "group", "name": "gMeta2"},                                                  # 25
        text("lblCaveInfo", [right_x + 130, info_y], [26, pill_h], "层", font=24, stroke=2, color="#E6DEF8",
             group="gMeta2", touchable=False),                                                # 26
        # The depth of the dig, in the bottom corner of the dig ground.
        text("lblDepth", [ground_x + 6 * pitch - 256, H - 50], [244, 44], "深度 {value=0.00}", font=28,
             align="right", stroke=3, bold=True, vars_=True, touchable=False),                # 27
        text("lblPlayTime", [right_x, info_y + pill_h], [CAVE_PILL_W, CAVE_INFO[1] - pill_h - 4],
             "{h=00}:{m=00}:{s=00}", font=24, align="center", stroke=2, vars_=True, group="gMeta",
             color="#CFC6E6", touchable=False),                                               # 28
        graph("weaponGridBg", [grid_x - 8, weapon_grid - 4], [grid_w + 16, grid_h + 8], fill="#221C34D0",
              radius=18, touchable=False),                                                    # 29
        {"kind": "list", "name": "lstItem0", "xy": [grid_x, weapon_grid], "size": [grid_w, grid_h],
         "item": "NormalItemView", "columns": 6, "columnGap": gap_x, "lineGap": gap_y, "numItems": 18},  # 30
        # The diggers fall through this grid into the dig ground: only a faint tint and a frame.
        graph("toolGridBg", [grid_x - 8, tool_grid - 4], [grid_w + 16, grid_h + 6], fill=TOOL_GRID_TINT,
              line="#9C8FC850", line_size=2, radius=18, touchable=False),                     # 31
        {"kind": "list", "name": "lstItem1", "xy": [grid_x, tool_grid], "size": [grid_w, grid_h],
         "item": "NormalItemView", "columns": 6, "columnGap": gap_x, "lineGap": gap_y, "numItems": 18},  # 32
        {"kind": "loader", "name": "imgMoney", "xy": [14, 7], "size": [34, 34], "url": "sprites/ui/coin.png",
         "group": "gMeta", "touchable": False},                                               # 33
        {"kind": "loader", "name": "imgStone", "xy": [14, 46], "size": [34, 34], "url": "sprites/ui/stone.png",
         "group": "gMeta", "touchable": False},                                               # 34
        text("lblRes0", [54, 3], [150, 42], "{value=0}", font=30, stroke=2, bold=True, vars_=True,
             group="gMeta", touchable=False),                                                 # 35
        text("lblRes1", [54, 42], [150, 42], "{value=0}", font=30, stroke=2, bold=True, vars_=True,
             group="gMeta", touchable=False),                                                 # 36
    ]
    labels = [("btnHelp", "帮助", "BlueButton"), ("btnSet", "设置", "BlueButton"),
              ("btnTarget", "目标", "OrangeButton"), ("btnBuff", "强化", "OrangeButton"),
              ("btnQuit", "退出", "GreyButton")]
    # Narrow enough for seven digits of money and stone on their left.
    button_w, button_gap = 98, 4
    buttons_x = W - 14 - 5 * button_w - 4 * button_gap
    for i, (n, title, src) in enumerate(labels):                                              # 37-41
        children.append(instance(src, n, [buttons_x + (button_w + button_gap) * i, (hud_h - button_h) // 2],
                                 [button_w, button_h], title=title))
    children += [
        instance("CaveInfoCom", "caveInfoCom", [10, info_y]),                                 # 42
        graph("battleLine", [0, battle_end - 3], [W, 3], fill="#E8B95A60", touchable=False),  # 43
        {"kind": "component", "name": "conRes", "xy": [0, 0], "size": [W, H], "opaque": False,
         "touchable": False, "batching": True},                                               # 44
        graph("hudLine", [0, hud_h - 3], [W, 3], fill="#E8B95A60", touchable=False),          # 45
        text("lblCaveCaption", [right_x + 4, info_y], [56, pill_h], "洞穴", font=24, stroke=2,
             color="#E6DEF8", group="gMeta2", touchable=False),                               # 46
        # A pulsing glow around the first weapon purchase (it is free) until it is made.
        graph("firstBuyHint", [16 - 9, weapon_row - 9], [196 + 18, 80 + 18], fill="#FFD35C30", line=GOLD,
              line_size=7, radius=28,
              touchable=False, visible=False),                                                # 47
        placeholder("pResArea0", money_area[:2], [money_area[2] - money_area[0], money_area[3] - money_area[1]]),  # 48
        placeholder("pResArea1", stone_area[:2], [stone_area[2] - stone_area[0], stone_area[3] - stone_area[1]]),  # 49
    ]
    return {"id": item_id, "name": "GameMainPanel", "kind": "component", "size": [W, H], "opaque": False,
            "controllers": [{"name": "cStoneReady", "pages": ["digging", "ready"]}],
            "children": children,
            # A beaten boss: the new cave level swells and settles back; the first purchase's
            # glow pulses.
            "transitions": [{"name": "tCaveUp", "items": [
                {"target": "lblCaveLevel", "type": "scale", "time": 0, "duration": 0.18, "from": [1, 1],
                 "to": [1.8, 1.8], "ease": "quadOut"},
                {"target": "lblCaveLevel", "type": "scale", "time": 0.18, "duration": 0.42, "from": [1.8, 1.8],
                 "to": [1, 1], "ease": "backOut"}]},
                {"name": "tFirstBuy", "items": [fade("firstBuyHint", 0, 0.45, 1, 0.25),
                                               fade("firstBuyHint", 0.45, 0.45, 0.25, 1)]}]}


def game_target_panel(item_id):
    px, py, pw, ph = 60, 330, 630, 660
    # The amount due, centred under the text: caption, coin, number.
    due_y = py + 430
    return {"id": item_id, "name": "GameTargetPanel", "kind": "component", "size": [W, H],
            "controllers": [{"name": "cStatus", "pages": ["target", "allCompleted", "achievements"]}],
            "children": [
                graph("mask", [0, 0], [W, H], fill=MASK),                                     # 0
                graph("panel", [px, py], [pw, ph], fill=PANEL, line=PANEL_LINE, line_size=4, radius=28),  # 1
                text("lblContent", [px + 30, py + 180], [pw - 60, 130], "", font=28, single=False, valign="top",
                     color="#F2EBDD", gear={"cStatus": [0]}, lineSpacing=8),                  # 2
                text("lblNum", [px + 326, due_y], [260, 56], "0", font=34, bold=True, stroke=2, color=GOLD,
                     gear={"cStatus": [0]}),                                                  # 3
                text("lblTitle", [px + 40, py + 110], [pw - 80, 56], "", font=34, bold=True, align="center",
                     color=WHITE, gear={"cStatus": [0]}),                                     # 4
                text("lblRemainCaption", [px + 110, due_y], [150, 56], "还需", font=28, color="#CFC6E6",
                     align="right", gear={"cStatus": [0]}),                                   # 5
                # Page 1 (every target done) offers nothing to pay for: no pay button there.
                instance("GreenButton", "btnSubmit", [px + 110, py + 530], [190, 88], title="支付",
                         gear={"cStatus": [0]}),                                              # 6
                instance("GreyButton", "btnCancel", [px + 330, py + 530], [190, 88], title="关闭",
                         gear={"cStatus": [0]}),                                              # 7
                text("header", [px, py + 26], [pw, 60], "目标", font=42, bold=True, align="center", color=GOLD,
                     stroke=2),                                                               # 8
                {"kind": "loader", "name": "imgMoney", "xy": [px + 272, due_y + 6], "size": [44, 44],
                 "url": "sprites/ui/coin.png", "gear": {"cStatus": [0]}},                     # 9
                instance("GreyButton", "btnQuit", [px + 220, py + 530], [190, 88], title="关闭",
                         gear={"cStatus": [1]}),                                              # 10
                text("lblAllContent", [px + 40, py + 130], [pw - 80, 360], "", font=30, single=False,
                     align="center", valign="middle", color="#F2EBDD", gear={"cStatus": [1]}),  # 11
                # How far along the chain the player is, and what the shown target gives.
                text("lblProgress", [px + pw - 190, py + 36], [160, 44], "", font=28, align="right",
                     color="#CFC6E6"),                                                        # 12
                text("lblReward", [px + 30, py + 316], [pw - 60, 100], "", font=26, single=False,
                     valign="top", color=GOLD, gear={"cStatus": [0]}, lineSpacing=6),         # 13
                # Page 2 lists every achievement; the button beside the header opens it.
                instance("BlueButton", "btnAchievements", [px + 24, py + 18], [130, 80], title="成就",
                         gear={"cStatus": [0, 1]}),                                           # 14
                text("lblAchievements", [px + 40, py + 110], [pw - 80, 400], "", font=28, single=False,
                     valign="top", color="#F2EBDD", gear={"cStatus": [2]}, lineSpacing=14),   # 15
                instance("GreyButton", "btnBack", [px + 220, py + 530], [190, 88], title="返回",
                         gear={"cStatus": [2]}),                                              # 16
            ]}


HELP_TEXT = ("1. 点击“购买”把武器或矿工放进空格子，武器花石料，矿工花金钱。\n"
             "2. 把同等级的两个单位拖到一起，合成一个更高等级的单位；拖到别的格子可以交换位置。\n"
             "3. 武器自动射击洞穴里的怪物，击败怪物得到金钱；击败20只后首领出现，限时击败首领进入下一层。\n"
             "4. 矿工定时落到下方的岩层上挖掘，打碎岩块得到石料。\n"
             "5. 用石料在“强化”里永久提升收益和伤害，用金钱完成“目标”。")


def how_to_play_panel(item_id):
    # The content box holds the five steps in either language.
    px, py, pw, ph = 45, 217, 660, 900
    return {"id": item_id, "name": "HowToPlayPanel", "kind": "component", "size": [W, H],
            "children": [
                {"kind": "component", "name": "mask", "xy": [0, 0], "size": [W, H], "children": [
                    graph("dim", [0, 0], [W, H], fill=MASK, touchable=False)]},
                graph("panel", [px, py], [pw, ph], fill=PANEL, line=PANEL_LINE, line_size=4, radius=28,
                      touchable=False),
                text("title", [px, py + 26], [pw, 60], "玩法说明", font=42, bold=True, align="center", color=GOLD,
                     stroke=2, touchable=False),
                text("content", [px + 40, py + 120], [pw - 80, 690], HELP_TEXT, font=28, single=False,
                     valign="top", color="#F2EBDD", lineSpacing=12, touchable=False),
                text("hint", [px, py + ph - 80], [pw, 50], "点击任意处关闭", font=26, align="center",
                     color="#A89FC4", touchable=False),
            ]}


def label_panel(item_id):
    return {"id": item_id, "name": "LabelPanel", "kind": "component", "size": [600, 300], "children": [
        graph("shadow", [8, 8], [600, 300], fill="#00000060", radius=24),
        {"kind": "image", "name": "bg", "xy": [0, 0], "size": [600, 300], "color": "#2B2440"},
        instance("PanelTitle", "panel", [0, 0]),
    ]}


def panel_title(item_id):
    return {"id": item_id, "name": "PanelTitle", "kind": "component", "size": [600, 72], "children": [
        graph("bg", [0, 0], [600, 72], fill="#E8B95A", radius=20),
        text("title", [0, 0], [600, 72], "", font=34, bold=True, align="center", color=INK),
    ]}


def loading_panel(item_id):
    return {"id": item_id, "name": "LoadingPanel", "kind": "component", "size": [W, H], "children": [
        graph("bg", [0, 0], [W, H], fill="#14101F"),
        text("lblTitle", [0, 600], [W, 60], "加载中…", font=40, align="center", bold=True, color=WHITE),
        text("lblProg", [0, 680], [W, 50], "0.00%", font=32, align="center", color=GOLD),
        text("gameName", [0, 380], [W, 100], "洞穴合成", font=72, align="center", bold=True, color=GOLD,
             stroke=3),
    ]}


def normal_item_view(item_id):
    w, h = CELL
    return {"id": item_id, "name": "NormalItemView", "kind": "component", "size": [w, h], "children": [
        graph("bg", [0, 0], [w, h], fill=CELL_BG, line="#9C8FC870", line_size=2, radius=14),
        {"kind": "loader", "name": "imgIcon", "xy": [(w - h) // 2 + 2, 2], "size": [h - 4, h - 4], "fill": "scale",
         "pivot": [0.5, 0.5]},
        # While a unit is dragged: the cell under the pointer says what a drop does (merge with
        # a unit of the same level, or swap), and the cell it came from is dimmed.
        graph("hlMerge", [0, 0], [w, h], fill="#5CE06A38", line="#7CF08A", line_size=5, radius=14,
              touchable=False, gear={"cDrag": [1]}),
        graph("hlSwap", [0, 0], [w, h], fill="#8FC8FF20", line="#A8D4FF", line_size=4, radius=14,
              touchable=False, gear={"cDrag": [2]}),
        graph("dim", [0, 0], [w, h], fill="#120E1CB8", radius=14, touchable=False, gear={"cDrag": [3]}),
        # The unit's level, numbered as the buy bar numbers it.
        text("lblLevel", [w - 60, h - 30], [56, 28], "", font=24, align="right", stroke=2, bold=True, color=GOLD,
             touchable=False),
    ], "controllers": [{"name": "cDrag", "pages": ["none", "merge", "swap", "source"]}],
        # A merge or level-up pops the new unit; a shot kicks the weapon back.
        "transitions": [
            {"name": "tPop", "items": [{"target": "imgIcon", "type": "scale", "time": 0, "duration": 0.25,
                                        "from": [1.4, 1.4], "to": [1, 1], "ease": "backOut"}]},
            {"name": "tKick", "items": [{"target": "imgIcon", "type": "scale", "time": 0, "duration": 0.14,
                                         "from": [0.84, 0.84], "to": [1, 1], "ease": "quadOut"}]}]}


SETTING_DESC = ("[b]洞穴合成[/b] 是一款合成放置游戏。\n"
                "隐私政策：[url=https://example.com/cave-merge/privacy]点击查看[/url]\n"
                "用户协议：[url=https://example.com/cave-merge/terms]点击查看[/url]")


SWITCH = (124, 84)


def setting_panel(item_id):
    px, pw, ph = 55, 640, 1100
    py = (H - ph) // 2
    sx = px + 170
    # The language row under the volumes and the two switches; the about section below it.
    lang_y = py + 620
    about = py + 730

    def row(y, caption, name):
        return [text(f"lbl{name}", [px + 30, y], [150, 84], caption, font=30, color=WHITE, touchable=False),
                instance("VolumeSlider", name, [sx, y])]

    children = [
        graph("mask", [0, 0], [W, H], fill=MASK),                                             # 0
        graph("panel", [px, py], [pw, ph], fill=PANEL, line=PANEL_LINE, line_size=4, radius=28),  # 1
        text("title", [px, py + 26], [pw, 60], "设置", font=42, bold=True, align="center", color=GOLD,
             stroke=2, touchable=False),                                                      # 2
    ]
    children += row(py + 120, "总音量", "sGlobal")                                            # 3, 4
    children += row(py + 220, "音乐", "sMusic")                                               # 5, 6
    children += row(py + 320, "音效", "sSE")                                                  # 7, 8
    children += [
        text("hint", [px, py + ph - 64], [pw, 44], "点击空白处关闭", font=24, align="center", color="#A89FC4",
             touchable=False),                                                                # 9
        graph("line", [px + 30, about], [pw - 60, 3], fill="#E8B95A60", touchable=False),     # 10
        text("lblAbout", [px + 30, about + 16], [200, 44], "关于", font=28, color="#CFC6E6", touchable=False),  # 11
        # Lines 81 units apart: a link takes the touches of its whole line, spacing included, so
        # each link is a touch target of 80 units or more.
        text("lblDesc", [px + 30, about + 66], [pw - 60, 230], SETTING_DESC, font=28, single=False, valign="top",
             color="#F2EBDD", lineSpacing=40, kind="richtext"),                               # 12
    ]
    # The switches come after the children bound by index above, so those keep their indexes.
    switch_x = px + pw - 30 - SWITCH[0]
    for y, caption, name in ((py + 420, "全屏", "btnFullscreen"), (py + 520, "后台时静音", "btnMute")):
        children += [text(f"lbl{name[3:]}", [px + 30, y], [switch_x - px - 40, 84], caption, font=30, color=WHITE,
                          touchable=False),
                     instance("SwitchButton", name, [switch_x, y])]                          # 13, 14; 15, 16
    # Each language's button shows its own name; a gold frame marks the language in use.
    zh_x, en_x, button_w = sx, sx + 220, 200
    children += [
        text("lblLanguage", [px + 30, lang_y], [150, 84], "语言", font=30, color=WHITE, touchable=False),  # 17
        graph("languageMark", [zh_x - 6, lang_y - 6], [button_w + 12, 96], line=GOLD, line_size=4, radius=26,
              touchable=False, gearXY={"cLanguage": [[zh_x - 6, lang_y - 6], [en_x - 6, lang_y - 6]]}),  # 18
        instance("BlueButton", "btnChinese", [zh_x, lang_y], [button_w, 84], title="中文"),    # 19
        instance("BlueButton", "btnEnglish", [en_x, lang_y], [button_w, 84], title="English"),  # 20
    ]
    return {"id": item_id, "name": "SettingPanel", "kind": "component", "size": [W, H],
            "controllers": [{"name": "cLanguage", "pages": ["zh", "en"]}], "children": children}


def single_text_tip(item_id):
    w, h = 520, 72
    return {"id": item_id, "name": "SingleTextTip", "kind": "component", "size": [w, h], "opaque": False,
            "touchable": False, "children": [
                graph("bg", [0, 0], [w, h], fill="#14101FE0", line="#E8B95A", line_size=2, radius=36),
                text("title", [0, 0], [w, h], "", font=30, align="center", bold=True, color=WHITE),
            ],
            # Fades in, rises for 1.6 s and fades out over its last 0.4 s: a tip stays 1.6 s.
            "transitions": [{"name": "tStart", "items":
                [fade(part, 0, 0.15, 0, 1) for part in ("bg", "title")] +
                [rise(part, [0, 0], 160, 1.6) for part in ("bg", "title")] +
                [fade(part, 1.2, 0.4) for part in ("bg", "title")]}]}


def tips_panel(item_id):
    # While the shop is open its tips rise over its detail box, clear of the cards above it.
    _, py, _, _, _, dy, _ = enhance_layout()
    shop_tip_y = py + dy + 160 + 10
    return {"id": item_id, "name": "TipsPanel", "kind": "component", "size": [W, H], "opaque": False,
            "touchable": False, "children": [placeholder("pSingleTextTip", [115, 600], [520, 72]),
                                             placeholder("pShopTip", [115, shop_tip_y], [520, 72])]}


def package():
    """The package document and the items the game binds a class to (the helpers excluded)."""
    items = [
        buy_button("np8y4q"), cave_info_com("ktig4s"), dialog_panel("auoo1k"), enhance_item_view("9j6i4z"),
        enhance_panel("9j6i4y"), exp_bar("ktig4u"), game_main_panel("ks6c4b"), game_target_panel("poud59"),
        how_to_play_panel("l14g5u"), label_panel("bzkg41"), loading_panel("e3252d"), normal_item_view("qkk34g"),
        panel_title("bzkg42"), res_float_text("yxwk4h"), setting_panel("l7n152"), single_text_tip("ufg42i"),
        tips_panel("ufg42h"),
    ]
    bound = list(items)
    for n, item in enumerate(helpers()):
        item["id"] = f"hlp{n:03d}"
        items.append(item)
    return {"name": "Game", "id": "rbgts20i", "items": items}, bound


def index_struct(package_id, item):
    """The C++ constants of one item: its name, its URL and an index per named part."""
    lines = [f"struct {item['name']} {{",
             f"    static constexpr const char* Name = \"{item['name']}\";",
             f"    static constexpr const char* URL = \"ui://{package_id}{item['id']}\";"]
    for struct, key in (("Child", "children"), ("Controller", "controllers"), ("Transition", "transitions")):
        names = [part["name"] for part in item.get(key, [])]
        if len(set(names)) != len(names):
            raise SystemExit(f"make_ui_package: item {item['name']} has two {key} of one name: {names}")
        if not names:
            lines.append(f"    struct {struct} {{}};")
            continue
        lines.append(f"    struct {struct} {{")
        lines += [f"        static constexpr int {name} = {k};" for k, name in enumerate(names)]
        lines.append("    };")
    return lines + ["};"]


def index_header(doc, bound):
    out = ["// Written by tools/make_ui_package.py from the items of the UI package \"Game\"; change the",
           "// tool and run it again rather than editing this file. Per item the typed bindings bind:",
           "// its name, its URL, and the index of each child, controller and transition by its name.",
           "#pragma once", "", "namespace ui_package {", ""]
    for item in sorted(bound, key=lambda i: i["name"]):
        out += index_struct(doc["id"], item) + [""]
    return "\n".join(out + ["}  // namespace ui_package", ""])


def outputs():
    doc, bound = package()
    return {OUT: json.dumps(doc, ensure_ascii=False, indent=1) + "\n", INDEX: index_header(doc, bound)}


def main():
    if "--check" in sys.argv:
        stale = [path for path, text in outputs().items()
                 if not path.exists() or path.read_text(encoding="utf-8") != text]
        for path in stale:
            print(f"make_ui_package: {path.relative_to(ROOT)} is not what the tool writes: run it again")
        sys.exit(1 if stale else 0)
    for path, text in outputs().items():
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
        print(f"make_ui_package: wrote {path.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
