#!/usr/bin/env python3
# How much the backdrop's 32-pixel cell shading shows in a 480 by 480
# screenshot of the bare backdrop (scripts/docs-screenshots.sh writes
# docs/shots/backdrop.png and backdrop-second.png):
#   scripts/backdrop-steps.py FILE...
# For each file: the mean jump in grey level between neighbouring pixels
# across the cell borders at 32, 96, 160, ... (both axes, over the middle of
# the screen), the same inside the cells, and their ratio. A ratio of 1
# means the borders show no more than the picture's own detail. Then the
# dip: how much darker the two pixels either side of every cell border are
# than the two in the middle of the cells, in percent (both axes); on the
# pause screen, where the lighting is even, that dip is the grid one sees.
# Needs ImageMagick's convert.
import subprocess
import sys

SIZE = 480
for path in sys.argv[1:]:
    grey = subprocess.run(['convert', path, '-colorspace', 'gray', '-depth', '8', 'gray:-'],
                          capture_output=True, check=True).stdout
    if len(grey) != SIZE * SIZE:
        sys.exit(f'{path}: not {SIZE} by {SIZE}')

    def at(x, y):
        return grey[y * SIZE + x]

    border = inner = 0.0
    borders = inners = 0
    for y in range(40, 440):
        for x in range(40, 440):
            jump = abs(at(x, y) - at(x - 1, y)) + abs(at(y, x) - at(y, x - 1))
            if x % 64 == 32:
                border += jump
                borders += 1
            elif x % 32 != 0:
                inner += jump
                inners += 1
    border /= borders
    inner /= inners
    # The dip on the picture's own (gamma-encoded) levels, as it is painted.
    rgb = subprocess.run(['convert', path, '-depth', '8', 'rgb:-'],
                         capture_output=True, check=True).stdout

    def luma(x, y):
        i = (y * SIZE + x) * 3
        return 0.299 * rgb[i] + 0.587 * rgb[i + 1] + 0.114 * rgb[i + 2]

    edge = middle = 0.0
    edges = middles = 0
    for y in range(40, 440):
        for x in range(40, 440):
            if x % 32 in (0, 31):
                edge += luma(x, y) + luma(y, x)
                edges += 2
            elif x % 32 in (15, 16):
                middle += luma(x, y) + luma(y, x)
                middles += 2
    edge /= edges
    middle /= middles
    print(f'{path}: border {border:.2f} inside {inner:.2f} ratio {border / inner:.2f}'
          f' dip {100 * (1 - edge / middle):.0f}%')
