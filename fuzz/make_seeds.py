#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (fuzz/corpus/<target>/) from the real content:
the data assets, scenes and templates as they are, the UI package cut into one small package
per item (with the items it uses), and profiles, settings, tables, scripts and command lines
in the forms the game reads. Run it again after the content changes; the fuzzers add what
they find to a working copy, never to these folders."""

import json
import pathlib
import shutil

ROOT = pathlib.Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"
CORPUS = ROOT / "fuzz" / "corpus"


def reset(target):
    folder = CORPUS / target
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    return folder


def write_all(target, seeds):
    folder = reset(target)
    for name, text in seeds.items():
        (folder / name).write_bytes(text.encode() if isinstance(text, str) else text)


def copy_files(target, files):
    folder = reset(target)
    for f in files:
        shutil.copy(f, folder / (f.parent.name + "_" + f.name))


def ui_seeds():
    package = json.loads((ASSETS / "ui" / "Game.json").read_text())
    items = {item["name"]: item for item in package["items"]}

    def uses(item, found):
        def walk(spec):
            for child in spec.get("children", []):
                for key in ("src", "item"):
                    name = child.get(key)
                    if name in items and name not in found:
                        found.add(name)
                        uses(items[name], found)
                walk(child)
            name = spec.get("item")
            if name in items and name not in found:
                found.add(name)
                uses(items[name], found)
        walk(item)
        return found

    seeds = {}
    for name, item in items.items():
        needed = uses(item, {name})
        cut = dict(package, items=[i for i in package["items"] if i["name"] in needed])
        text = json.dumps(cut, ensure_ascii=False, separators=(",", ":"))
        if len(text) <= 16384:
            seeds[name + ".json"] = text
    return seeds


JSON_TOKENS = ["{", "}", "[", "]", ":", ",", '""', '"\\u0000"', '"\\ud800"', "\\", "true", "false", "null",
               "0", "-1", "1e999", "-1e999", "1e39", "2147483648", "-2147483649", "4294967295",
               "18446744073709551615", "18446744073709551616", "0.1", "-0", "1E-50", "/*", "*/", "//"]


def dictionary(name, words):
    def quoted(word):
        out = ""
        for byte in word.encode():
            c = chr(byte)
            out += "\\" + c if c in '"\\' else c if 32 <= byte < 127 else f"\\x{byte:02X}"
        return '"' + out + '"'
    (ROOT / "fuzz" / "dict" / name).write_text("\n".join(quoted(w) for w in words) + "\n")


def json_keys():
    keys = set()

    def walk(value):
        if isinstance(value, dict):
            for k, v in value.items():
                keys.add(k)
                if k in ("type", "assetType", "kind", "src", "item") and isinstance(v, str):
                    keys.add(v)  # the names of types, kinds and items
                walk(v)
        elif isinstance(value, list):
            for v in value:
                walk(v)
        elif isinstance(value, str) and value.endswith(".json"):
            keys.add(value)  # a reference to another asset
    for f in ASSETS.rglob("*.json"):
        walk(json.loads(f.read_text()))
    return sorted(k for k in keys if all(32 <= ord(c) < 127 for c in k))


def main():
    (ROOT / "fuzz" / "dict").mkdir(exist_ok=True)
    dictionary("json.dict", JSON_TOKENS + ['"' + k + '"' for k in json_keys()] +
               ['"stone"', '"money"', '"weapons"', '"tools"', '"weaponExp"', '"toolExp"', '"weaponInfoLevel"',
                '"toolInfoLevel"', '"caveIndex"', '"seconds"', '"targetIndex"', '"targetPay"',
                '"enhanceSavePairs"', '"saveKey"', '"level"', '"globalVolume"', '"soundVolume"', '"bgmVolume"',
                '"privacy_cooldown"'])
    dictionary("script.dict", ["wait ", "frames ", "click ", "drag ", "screenshot ", "quit", "#", "\r\n", "/",
                               "GameMainPanel", "99999999999999999999", "1e39", "-0", "nan", "inf", "0x10"])
    dictionary("options.dict", ["--headless", "--frames", "--data-dir", "--seed", "--screenshot", "--script",
                                "--autoplay", "--report", "--record", "--help", "-h", "--version", "--",
                                "18446744073709551616", "9223372036854775808", "-1", "+1"])
    dictionary("table.dict", ["\t", "\r\n", "none", "1,000", "1e39", "-1e-50", "+", "2147483648", "inf", "nan",
                              "0x1p3", "."])
    copy_files("data_assets", sorted(p for p in (ASSETS / "data").rglob("*.json") if p.stat().st_size <= 4096))
    copy_files("scene", sorted(list((ASSETS / "scenes").glob("*.json")) + list((ASSETS / "templates").glob("*.json"))))
    write_all("ui_package", ui_seeds())
    profile = {
        "stone": 120, "money": 3400, "weapons": [1, 2, -1, 3, -1, -1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 4],
        "tools": [1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2], "weaponExp": 7,
        "toolExp": 3, "weaponInfoLevel": 2, "toolInfoLevel": 1, "caveIndex": 4, "seconds": 615,
        "targetIndex": 1, "targetPay": 250,
        "enhanceSavePairs": [{"saveKey": "enhance_cash", "level": 3}, {"saveKey": "enhance_weapon", "level": 1}],
    }
    write_all("profile", {
        "profile.txt": json.dumps(profile, separators=(",", ":")),
        "pretty.txt": json.dumps(profile, indent=4),
        "new.txt": json.dumps({"stone": 0, "money": 0, "weapons": [], "tools": [], "enhanceSavePairs": []}),
    })
    write_all("settings", {
        "settings.json": json.dumps({"bgmVolume": 1.0, "globalVolume": 0.5, "privacy_cooldown": "1766541600",
                                     "soundVolume": 0.75}, indent=2) + "\n",
        "empty.json": "{}\n",
    })
    write_all("table", {
        "three.tsv": "1\t2.5\tabc\r\n\n3\t4\n",
        "five.tsv": "1\t-2\t1,250.5\tnone\t7\n+3\t0\t1e3\t\t-8\n",
        "floats.tsv": "0.5\n-1.25e-3\n12,345\n",
    })
    write_all("script", {
        "help.txt": "wait 0.5\nclick GameMainPanel/btnHelp\nframes 2\nscreenshot help.png\n"
                    "click HowToPlayPanel/mask\nquit\n",
        "drag.txt": "# merge two weapons\r\nframes 30\r\ndrag GameMainPanel/lstItem0/0 GameMainPanel/lstItem0/1\r\n"
                    "wait 1.25\r\nquit\r\n",
    })
    write_all("options", {
        "headless.txt": "--headless\n--frames\n600\n--data-dir\n/tmp/play\n--seed\n7\n",
        "autoplay.txt": "--headless\n--autoplay\n--frames\n216000\n--report\nr.json\n--record\nr.txt\n",
        "script.txt": "--script\nhelp.txt\n--screenshot\nout.png\n",
        "help.txt": "--help\n--version\n",
    })


if __name__ == "__main__":
    main()
