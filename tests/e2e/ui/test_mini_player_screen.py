"""The mini player as the user sees it, under a window manager without a
compositor: its window draws the player card of the playing page soon after
it opens (not a plain grey box), and a real click on its own close button
closes it.

The screen is read back from the X server; the song plays after a real click
in its page, as a user starts it."""

import os
import subprocess
import unittest
from collections import Counter

from orvel_ui import ChromeWindowCase, click, show_alone, start_window_manager, tone_wav, wait_until, windows, xdotool
from test_popups_wm import Screen

MINI_CLASS = "orvel-mini"
MINI_W, MINI_H = 384, 132
# The centre of the close button at the card's top right, in points.
CLOSE_AT = (MINI_W - 6 - 11, 6 + 11)

SONG_PAGE = """<!doctype html><meta charset=utf-8><title>Trang nhạc</title>
<body style="margin:0"><audio id=a src="/song.wav" preload=auto loop></audio>
<button id=play style="position:fixed;left:0;top:0;width:100vw;height:100vh;font-size:40px"
 onclick="document.getElementById('a').play()">Phát</button>
<script>
if ('mediaSession' in navigator && window.MediaMetadata)
  navigator.mediaSession.metadata = new MediaMetadata({title: 'Bài hát thử', artist: 'Nghệ sĩ A'});
document.getElementById('a').addEventListener('play',
  () => fetch('/report', {method: 'POST', body: JSON.stringify({ev: 'play'})}));
</script>""".encode()


def geometry(window):
    out = xdotool("getwindowgeometry", "--shell", window)
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return [int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT")]


def drawn(pixels):
    """Whether the pixels show a drawing: many colours, none covering nearly all."""
    counts = Counter(pixels)
    return len(counts) >= 12 and counts.most_common(1)[0][1] < 0.9 * len(pixels)


class MiniPlayerOnScreen(ChromeWindowCase):
    @classmethod
    def setUpClass(cls):
        start_window_manager(cls)
        cls.start_session({"/song": SONG_PAGE, "/song.wav": (tone_wav(20), "audio/wav")})
        cls.screen = Screen()
        cls.addClassCleanup(cls.screen.close)

    def mini_pixels(self, mini):
        x, y, w, h = geometry(mini)
        return self.screen.pixels(x, y, w, h, step=3)

    def test_the_mini_player_draws_its_card_and_closes_from_its_own_button(self):
        show_alone(self, "/song", "Trang nhạc")
        click(self.window, 640, 600)
        self.assertEqual(self.server.wait_report(timeout=20), {"ev": "play"})
        self.send({"cmd": "miniPlayer", "action": "open"})
        mini = wait_until(lambda: windows(classname=MINI_CLASS), timeout=20, what="the mini player")[0]
        wait_until(lambda: geometry(mini)[2:] == [MINI_W, MINI_H], what="the mini player's size")

        # Within a moment, without any input: the card, not a blank window.
        try:
            wait_until(lambda: drawn(self.mini_pixels(mini)), timeout=5, step=0.2, what="the card drawn")
        except AssertionError:
            shot = os.path.join(os.environ.get("TMPDIR", "/tmp"), "mini-player-blank.png")
            subprocess.run(["import", "-window", "root", shot], check=False)
            counts = Counter(self.mini_pixels(mini))
            self.fail(f"the mini player shows {len(counts)} colours, mostly {counts.most_common(2)}; see {shot}")

        xdotool("mousemove", "--window", mini, "--sync", *CLOSE_AT, "click", 1)
        wait_until(lambda: not windows(classname=MINI_CLASS), timeout=10, what="the mini player closed")
        # The browser goes on, and the player can be opened again.
        self.send({"cmd": "miniPlayer", "action": "open"})
        again = wait_until(lambda: windows(classname=MINI_CLASS), timeout=20, what="the mini player again")[0]
        wait_until(lambda: drawn(self.mini_pixels(again)), timeout=5, step=0.2, what="the card drawn on reopening")


if __name__ == "__main__":
    unittest.main()
