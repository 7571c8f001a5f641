#!/usr/bin/env bash
# Cuts the game's font, assets/fonts/NotoSansCJKsc-Game.otf, out of Noto Sans CJK SC (SIL Open
# Font License; face index 2 of NotoSansCJK-Regular.ttc from the Debian package fonts-noto-cjk).
#
# The subset holds printable ASCII, the common CJK punctuation and full-width forms, the 3755
# most common Chinese characters (level 1 of GB 2312) and every other character that appears in
# the texts of src/ and assets/. Run it again after adding texts with rarer characters; the gui
# tests fail while a text of the code or the assets has a character that the font lacks.
#
# Players never need these tools: they are installed here, when the tool runs, not by scripts/deps.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
source_font=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
output="$root/assets/fonts/NotoSansCJKsc-Game.otf"
py=/usr/bin/python3

need=()
[[ -f "$source_font" ]] || need+=(fonts-noto-cjk)
"$py" -c 'import fontTools.subset' 2>/dev/null || need+=(python3-fonttools)
if [[ ${#need[@]} -gt 0 ]]; then
  if [[ $(id -u) -eq 0 ]]; then apt=(apt-get); else apt=(sudo apt-get); fi
  echo "make_font_subset: installing ${need[*]}" >&2
  DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y --no-install-recommends "${need[@]}" ||
    { "${apt[@]}" update && DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y --no-install-recommends "${need[@]}"; }
fi

chars="$(mktemp)"
trap 'rm -f "$chars"' EXIT
"$py" - "$root" >"$chars" <<'PY'
import pathlib, sys

root = pathlib.Path(sys.argv[1])
wanted = set(chr(c) for c in range(0x20, 0x7F))
# CJK symbols and punctuation, full-width forms, general punctuation (quotes, dashes, ellipsis).
for lo, hi in ((0x3000, 0x303F), (0xFF01, 0xFF5E), (0x2010, 0x2027), (0x00B7, 0x00B7), (0x00D7, 0x00D7)):
    wanted.update(chr(c) for c in range(lo, hi + 1))
# Level 1 of GB 2312: rows 16 to 55, the most common characters of written Chinese.
for row in range(0xB0, 0xD8):
    for cell in range(0xA1, 0xFF):
        try:
            wanted.add(bytes([row, cell]).decode("gb2312"))
        except UnicodeDecodeError:
            pass
texts = (".h", ".cpp", ".json", ".txt", ".tsv", ".md")
for folder in ("src", "assets"):
    for path in (root / folder).rglob("*"):
        if path.is_file() and path.suffix in texts:
            wanted.update(c for c in path.read_text(encoding="utf-8", errors="ignore") if ord(c) > 0x7F)
wanted.discard("\n")
print("".join(sorted(c for c in wanted if c.isprintable())))
PY

"$py" -m fontTools.subset "$source_font" --font-number=2 --text-file="$chars" \
  --layout-features='*' --no-hinting --output-file="$output"
echo "make_font_subset: wrote $output ($(stat -c %s "$output") bytes)" >&2
