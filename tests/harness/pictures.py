"""Pictures read back from a screen (a window, a compositor's output, a
browser's canvas) and what can be found in them: RGB pixels, PPM files,
sprites and letterboxing. Nothing here knows the game."""

import re
import subprocess

from tests.harness.checks import check

BLACK = (0, 0, 0)


class Picture:
    """RGB pixels, row by row."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, bytes(rgb)
        check(len(self.rgb) == width * height * 3, "picture data of the wrong length")

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def block(self, left, top, w, h):
        """The pixels of a rectangle (clipped to the picture), None outside."""
        return [[self.at(x, y) if 0 <= x < self.width and 0 <= y < self.height else None
                 for x in range(left, left + w)] for y in range(top, top + h)]

    def scaled(self, z):
        """Each pixel as a z x z block, as the window shows the canvas."""
        rows = []
        for y in range(self.height):
            row = b"".join(self.rgb[(y * self.width + x) * 3:(y * self.width + x) * 3 + 3] * z
                           for x in range(self.width))
            rows.append(row * z)
        return Picture(self.width * z, self.height * z, b"".join(rows))

    def differing(self, other):
        """How many pixels differ, and the first one that does."""
        check((self.width, self.height) == (other.width, other.height),
              f"sizes differ: {self.width}x{self.height} and {other.width}x{other.height}")
        if self.rgb == other.rgb:
            return 0, None
        count, first = 0, None
        for i in range(0, len(self.rgb), 3):
            if self.rgb[i:i + 3] != other.rgb[i:i + 3]:
                count += 1
                if first is None:
                    p = i // 3
                    first = (p % self.width, p // self.width,
                             tuple(self.rgb[i:i + 3]), tuple(other.rgb[i:i + 3]))
        return count, first

    def save_ppm(self, path):
        with open(path, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (self.width, self.height) + self.rgb)


def parse_ppm(data):
    """A binary PPM (P6, maxval 255, no comments, as ImageMagick writes it) as a Picture."""
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    check(header and header.group(3) == b"255", f"not an 8-bit PPM: {data[:20]!r}")
    w, h = int(header.group(1)), int(header.group(2))
    return Picture(w, h, data[header.end():header.end() + w * h * 3])


def read_png(path):
    out = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True, timeout=20, check=True)
    return parse_ppm(out.stdout)


def sprite(rows, colour):
    """A picture drawn from rows of text, X for `colour`, anything else black."""
    return Picture(len(rows[0]), len(rows),
                   b"".join(bytes(colour if c == "X" else BLACK) for row in rows for c in row))


def find_sprite(game, sprite, left, top):
    """Whether `sprite` (a Picture) shows at (left, top) in the picture
    `game`; columns and rows outside the picture are not compared."""
    seen = game.block(left, top, sprite.width, sprite.height)
    for dy in range(sprite.height):
        for dx in range(sprite.width):
            pixel = seen[dy][dx]
            if pixel is not None and pixel != sprite.at(dx, dy):
                return False
    return True


def sprite_positions(game, sprite):
    """Every (left, top) where `sprite` shows whole, or cut by the bottom or
    right edge, with nothing over it."""
    first = next((x, y) for y in range(sprite.height) for x in range(sprite.width)
                 if sprite.at(x, y) != BLACK)
    colour = sprite.at(*first)
    found = set()
    for y in range(game.height):
        for x in range(game.width):
            if game.at(x, y) == colour:
                left, top = x - first[0], y - first[1]
                # At least half of it on the surface, so that a sliver at
                # the edge is not taken for a whole sprite.
                if left > game.width - sprite.width // 2 or top > game.height - sprite.height // 2:
                    continue
                if (left, top) not in found and find_sprite(game, sprite, left, top):
                    found.add((left, top))
    return sorted(found)


def letterboxed(picture, width, height):
    """`picture` at the largest whole zoom that fits width x height (at
    least 1), centred on black and cut at the edges, as the game's window
    shows its canvas."""
    zoom = max(1, min(width // picture.width, height // picture.height))
    big = picture.scaled(zoom)
    left, top = (width - big.width) // 2, (height - big.height) // 2
    if left < 0:  # Python rounds down where the game rounds toward zero
        left = -((big.width - width) // 2)
    if top < 0:
        top = -((big.height - height) // 2)
    rows = []
    for y in range(height):
        sy = y - top
        row = bytearray(width * 3)
        if 0 <= sy < big.height:
            x0, x1 = max(left, 0), min(left + big.width, width)
            start = (sy * big.width + (x0 - left)) * 3
            row[x0 * 3:x1 * 3] = big.rgb[start:start + (x1 - x0) * 3]
        rows.append(bytes(row))
    return Picture(width, height, b"".join(rows)), zoom, left, top


def same_region(a, b, left, top, right, bottom):
    """Whether two pictures agree on every pixel of the rectangle (right and bottom excluded)."""
    return all(a.at(x, y) == b.at(x, y) for y in range(top, bottom) for x in range(left, right))


