#!/usr/bin/env python3
# How bright the aliens' tiers are and what their explosions are cut from,
# measured on the picture the generator wrote:
#   scripts/sprite-levels.py [DATA_DIR]      (default build/data)
# For each alien sprite: the mean brightness (Rec. 601 luma, 0..255) of its
# ink, the count of its white-hot pixels (opaque, every channel 235 or
# more), and its particle patch (the 3 by 3 pixels 20 in from its corner):
# the middle pixel, and the ring's brightest and dimmest channels at their
# worst (a fully saturated ring has 0 for its dimmest).
# Reads the rectangles from data/atlas.txt; needs ImageMagick's convert.
import subprocess
import sys

data = sys.argv[1] if len(sys.argv) > 1 else 'build/data'
rects = []
for line in open(f'{data}/atlas.txt'):
    fields = line.rstrip('\n').split('\t')
    if (len(fields) == 3 and fields[0] == 'sprites.tga' and fields[1].startswith('alien ')
            and not fields[1].startswith('alien shot')):
        box = tuple(int(v) for v in fields[2].split())
        if all(r[1] != box for r in rects):  # kinds 9 and 10 share a sprite
            rects.append((fields[1], box))

raw = subprocess.run(['convert', f'{data}/sprites.tga', '-depth', '8', 'rgba:-'],
                     capture_output=True, check=True).stdout
WIDTH = 512


def pixel(x, y):
    i = (y * WIDTH + x) * 4
    return raw[i], raw[i + 1], raw[i + 2], raw[i + 3]


def luma(p):
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]


print(f'{"sprite":20} {"ink luma":>8} {"white":>5}  patch middle   ring top/bottom')
for name, (x1, y1, x2, y2) in rects:
    ink = [pixel(x, y) for y in range(y1, y2) for x in range(x1, x2)]
    # Ink as the asset tests count it: enough alpha and colour to show.
    ink = [p for p in ink if p[3] >= 24 and max(p[:3]) * p[3] >= 40 * 255]
    white = sum(1 for p in ink if p[3] == 255 and min(p[:3]) >= 235)
    middle = pixel(x1 + 21, y1 + 21)
    ring = [pixel(x1 + 20 + dx, y1 + 20 + dy) for dy in range(3) for dx in range(3)
            if (dx, dy) != (1, 1)]
    top = min(max(p[:3]) for p in ring)
    bottom = max(min(p[:3]) for p in ring)
    print(f'{name:20} {sum(map(luma, ink)) / len(ink):8.0f} {white:5d}  '
          f'{middle[0]:3d},{middle[1]:3d},{middle[2]:3d}    {top:3d}/{bottom:3d}')
