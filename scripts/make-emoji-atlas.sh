#!/usr/bin/env bash
# Draws resources/images/emojiAtlas.png, the pictures of the browser's reactions, from Debian's Noto Color
# Emoji font (SIL Open Font License 1.1, whose text lies beside the picture as emojiAtlas-LICENSE.txt).
#
# The atlas is a grid of 64 x 64 pixel cells, row by row from the top left; the browser draws the inner
# 48 x 48 square of a cell. A reaction is stored on the server as its cell's index, so the order of the list
# below is fixed: a new emoji may only be added at its end. Index 1 is the heart.
#
# Needed only to draw the picture again, not to build: Debian's python3-pil and fonts-noto-color-emoji.
set -euo pipefail
cd "$(dirname "$0")/.."

font=/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf
python=/usr/bin/python3
if [ ! -f "$font" ] || ! "$python" -c "import PIL" 2>/dev/null; then
    apt-get install -y fonts-noto-color-emoji python3-pil
fi

"$python" - "$font" resources/images/emojiAtlas.png <<'EOF'
import sys
from PIL import Image, ImageDraw, ImageFont

fontPath, atlasPath = sys.argv[1], sys.argv[2]

emojis = [
    "\U0001F602",  # 0 face with tears of joy
    "\u2764\ufe0f",  # 1 red heart
    "\U0001F600",  # 2 grinning face
    "\U0001F603",  # 3 grinning face with big eyes
    "\U0001F604",  # 4 grinning face with smiling eyes
    "\U0001F601",  # 5 beaming face
    "\U0001F606",  # 6 grinning squinting face
    "\U0001F605",  # 7 grinning face with sweat
    "\U0001F642",  # 8 slightly smiling face
    "\U0001F609",  # 9 winking face
    "\U0001F60A",  # 10 smiling face with smiling eyes
    "\U0001F60D",  # 11 smiling face with heart-eyes
    "\U0001F970",  # 12 smiling face with hearts
    "\U0001F60E",  # 13 smiling face with sunglasses
    "\U0001F914",  # 14 thinking face
    "\U0001F62E",  # 15 face with open mouth
    "\U0001F632",  # 16 astonished face
    "\U0001F622",  # 17 crying face
    "\U0001F631",  # 18 face screaming in fear
    "\U0001F44C",  # 19 OK hand
    "\u270C\ufe0f",  # 20 victory hand
    "\U0001F91E",  # 21 crossed fingers
    "\U0001F64C",  # 22 raising hands
    "\U0001F64F",  # 23 folded hands
    "\U0001F4AA",  # 24 flexed biceps
    "\U0001F440",  # 25 eyes
    "\U0001F9E1",  # 26 orange heart
    "\U0001F49B",  # 27 yellow heart
    "\U0001F49A",  # 28 green heart
    "\U0001F499",  # 29 blue heart
    "\U0001F49C",  # 30 purple heart
    "\u2B50",  # 31 star
    "\u2728",  # 32 sparkles
    "\U0001F44D",  # 33 thumbs up
    "\U0001F929",  # 34 star-struck
    "\U0001F9A0",  # 35 microbe
    "\U0001F9EC",  # 36 DNA
    "\U0001F52C",  # 37 microscope
    "\U0001F331",  # 38 seedling
    "\U0001F41B",  # 39 bug
    "\U0001F419",  # 40 octopus
    "\U0001F30A",  # 41 water wave
    "\U0001F4A1",  # 42 light bulb
    "\U0001F389",  # 43 party popper
    "\U0001F44F",  # 44 clapping hands
    "\U0001F92F",  # 45 exploding head
    "\U0001F680",  # 46 rocket
    "\U0001F525",  # 47 fire
    "\U0001F3C6",  # 48 trophy
]

cellSize, pictureSize, columns = 64, 48, 7
rows = (len(emojis) + columns - 1) // columns
# The font's colour bitmaps exist at this size only.
font = ImageFont.truetype(fontPath, 109)

atlas = Image.new("RGBA", (columns * cellSize, rows * cellSize), (0, 0, 0, 0))
for index, emoji in enumerate(emojis):
    glyph = Image.new("RGBA", (160, 160), (0, 0, 0, 0))
    ImageDraw.Draw(glyph).text((0, 0), emoji, font=font, embedded_color=True)
    box = glyph.getbbox()
    if box is None:
        sys.exit(f"the font has no picture for emoji {index}")
    glyph = glyph.crop(box)
    scale = pictureSize / max(glyph.size)
    glyph = glyph.resize((max(1, round(glyph.width * scale)), max(1, round(glyph.height * scale))), Image.LANCZOS)
    margin = (cellSize - pictureSize) // 2
    left = (index % columns) * cellSize + margin + (pictureSize - glyph.width) // 2
    top = (index // columns) * cellSize + margin + (pictureSize - glyph.height) // 2
    atlas.alpha_composite(glyph, (left, top))

# 256 colours keep the file a fifth of its size and look the same at 48 pixels.
atlas.quantize(256, method=Image.FASTOCTREE).save(atlasPath, optimize=True)
print(f"{atlasPath}: {len(emojis)} emojis, {atlas.width} x {atlas.height} pixels")
EOF
