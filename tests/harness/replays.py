"""Replay tokens for the tests of every host: a good one, the table of bad
ones that each host refuses with the fault it names, and the picture the
headless driver ends a replay in."""

from tests.harness.game_view import headless_frames

# Seed 1, 4 draws before the game, Down held from tick 3 to tick 6: made by
# the core's encoder (platform/replay_token.h).
GOOD = "1.AAo2AQAAAAAAAAAEG2pIVyQ"
ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"


def one_changed(token, at=None):
    """The token with one character (the middle one, or `at`) changed to another of the alphabet."""
    at = len(token) // 2 if at is None else at
    other = ALPHABET[(ALPHABET.index(token[at]) + 1) % len(ALPHABET)]
    return token[:at] + other + token[at + 1:]


def bad_tokens(good=GOOD):
    """(name, token, the start of the line that refuses it), built from `good`."""
    return [
        ("empty", "", "malformed replay token (empty)"),
        ("cut", good[:-3], "cut replay token (it ends before its last character)"),
        ("one character changed", one_changed(good), "altered replay token (its checksum does not match)"),
        ("another version", "2" + good[1:], "replay token of an unknown version (version 2; this program reads version 1)"),
        ("too long", "1." + "A" * 4095, "malformed replay token (longer than 4096 characters)"),
    ]


def driver_end(args, token):
    """The picture the headless driver shows at the end of the token's game."""
    return headless_frames(args, f"load\nreplay {token}\nframe {{dir}}/end.png\n", ["end.png"])[0]


def driver_title(args):
    return headless_frames(args, "load\nframe {dir}/title.png\n", ["title.png"])[0]


def page_ends_alike(args, token, want, game_seconds):
    """Opens the page (args.page) with #replay=TOKEN and waits for the end
    of the replay: it must show `want`. Chromium headless, as the page's tests."""
    import os
    from tests.web import browser
    os.makedirs(args.out, exist_ok=True)
    with browser.Session(args) as s:
        s.emulate(1280, 800, 0)
        s.page.navigate(f"{s.server.url}#replay={token}")
        s.poll("the page's replay ending in the same picture", lambda sh: sh.game.differing(want)[0] == 0,
               within=game_seconds + 10)
