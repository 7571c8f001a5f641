#!/usr/bin/env python3
"""Checks that the shipped content lasts: plays HOURS hours (8 when not given) with the built-in
player headless (seed 1) and reads its per-minute report.

It fails (exit code 1, one line per fault) when, after the first hour, an hour passes without a
new cave level or with fewer than MIN_PURCHASES_PER_HOUR purchases, when money or stone sits at
the currency cap in any minute's record, when the player goes past the last cave level of the
table (deeper levels would repeat it), or when both grids are full of top-level units. It also
checks the first hour's figures of README "Balance" (cave 5 by minute 15, cave 10 by minute 60,
a purchase in every minute's record). An 8-hour run takes about half a minute, too long for the
test suite: `make long-game` runs it.

Usage: python3 tools/check_long_game.py [--hours N] [--program build/cave-merge] [--keep DIR]
       python3 tools/check_long_game.py --report r.json   (checks a report already written)
"""
import argparse
import json
import pathlib
import subprocess
import sys
import tempfile

import make_game_data as data

CAP = data.CURRENCY_CAP
MIN_PURCHASES_PER_HOUR = 20
ROOT = pathlib.Path(__file__).resolve().parent.parent


def faults_of(records):
    by_minute = {r["minute"]: r for r in records}
    last = max(by_minute)
    faults = []
    first_hour = [by_minute[m] for m in range(1, min(60, last) + 1) if m in by_minute]
    if by_minute.get(15, {}).get("caveLevel", 0) < 5:
        faults.append("cave level 5 not reached by minute 15")
    if last >= 60 and by_minute[60]["caveLevel"] < 10:
        faults.append("cave level 10 not reached by minute 60")
    for before, now in zip([by_minute[0]] + first_hour, first_hour):
        if now["purchases"] == before["purchases"]:
            faults.append(f"no purchase in minute {now['minute']} of the first hour")
    top_cave = len(data.battle()["mobInfoes"]) - 1
    for hour in range(2, last // 60 + 1):
        start, end = by_minute[60 * (hour - 1)], by_minute[60 * hour]
        if end["caveLevel"] <= start["caveLevel"]:
            faults.append(f"hour {hour}: no new cave level (cave {end['caveLevel']})")
        bought = end["purchases"] - start["purchases"]
        if bought < MIN_PURCHASES_PER_HOUR:
            faults.append(f"hour {hour}: {bought} purchases, fewer than {MIN_PURCHASES_PER_HOUR}")
    for r in records:
        for currency in ("money", "stone"):
            if r[currency] >= CAP:
                faults.append(f"minute {r['minute']}: {currency} at the cap ({r[currency]})")
                break
    end = by_minute[last]
    if end["caveLevel"] > top_cave:
        faults.append(f"cave level {end['caveLevel']} is past the table's last entry ({top_cave})")
    if end["weaponsPerLevel"][-1:] == [18] and end["toolsPerLevel"][-1:] == [18]:
        faults.append("both grids are full of top-level units")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--hours", type=int, default=8)
    parser.add_argument("--program", default=str(ROOT / "build" / "cave-merge"))
    parser.add_argument("--report", help="check this report instead of playing")
    parser.add_argument("--keep", help="play in this data folder and keep the report there")
    args = parser.parse_args()
    if args.report:
        report = pathlib.Path(args.report)
    else:
        folder = pathlib.Path(args.keep or tempfile.mkdtemp(prefix="cave-merge-long-"))
        folder.mkdir(parents=True, exist_ok=True)
        report = folder / "r.json"
        subprocess.run([args.program, "--headless", "--autoplay", "--frames", str(args.hours * 216000),
                        "--report", str(report), "--data-dir", str(folder / "data")], check=True)
    faults = faults_of(json.loads(report.read_text(encoding="utf-8")))
    for fault in faults:
        print(f"check_long_game: {fault}")
    print(f"check_long_game: {report}: " + ("the content lasts" if not faults else f"{len(faults)} faults"))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
