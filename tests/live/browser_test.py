#!/usr/bin/env python3
"""The live panel in a real browser: headless Chromium, driven over its
DevTools protocol, clicks, drags and types on the page that `gauge-bench
serve` gives, and reads back what the panel did.

usage: browser_test.py BENCH_OUT_DIR SCREENSHOT_DIR
"""
import base64
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

import websocket  # python3-websocket

OUT, SHOTS = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(what, check, seconds=20.0):
    end = time.time() + seconds
    last = None
    while time.time() < end:
        last = check()
        if last:
            return last
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what + f" (last: {last!r})")


def modules_copy(work):
    """The build's modules folder, with a simulator folder of the test's own
    so the settings file the run writes is this run's and nobody else's."""
    mods = os.path.join(work, "modules")
    os.makedirs(mods)
    for name in os.listdir(OUT):
        if name == "sim":
            continue
        os.symlink(os.path.join(OUT, name), os.path.join(mods, name))
    # Folders of links: writing a new file there never reaches the build.
    subprocess.run(["cp", "-rs", os.path.join(OUT, "sim"), os.path.join(mods, "sim")], check=True)
    ini = os.path.join(mods, "sim", "gauges", "MH409.ini")
    if os.path.lexists(ini):
        os.remove(ini)
    return mods, ini


class Page:
    def __init__(self, ws_url):
        self.ws = websocket.create_connection(ws_url, timeout=30)
        self.next_id = 0

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == self.next_id:
                if "error" in msg:
                    raise AssertionError(f"{method}: {msg['error']}")
                return msg.get("result", {})

    def js(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                      awaitPromise=True)
        if "exceptionDetails" in r:
            raise AssertionError(f"{expression}: {r['exceptionDetails']}")
        return r["result"].get("value")

    def mouse(self, kind, x, y, button="left", buttons=1):
        self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button,
                  buttons=buttons, clickCount=1)

    def screen_point(self, window, wx, wy):
        """Where a point of a window's picture is on the page."""
        box = self.js(f"""(() => {{
          const img = document.querySelector('img[data-window="{window}"]');
          if (!img || !img.dataset.width) return null;
          const r = img.getBoundingClientRect();
          return [r.left, r.top, r.width / img.dataset.width, r.height / img.dataset.height];
        }})()""")
        assert box, f"window {window} is not drawn"
        return box[0] + (wx + 0.5) * box[2], box[1] + (wy + 0.5) * box[3]

    def shot(self, name, clip=None):
        params = {"format": "png"}
        if clip:
            params["clip"] = dict(clip, scale=1)
        data = self.call("Page.captureScreenshot", **params)["data"]
        path = os.path.join(SHOTS, name + ".png")
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        return data

    def picture(self, window):
        """The window's picture as the page shows it now, as data."""
        return self.js(f"""(() => {{
          const img = document.querySelector('img[data-window="{window}"]');
          const c = document.createElement('canvas');
          c.width = img.naturalWidth; c.height = img.naturalHeight;
          c.getContext('2d').drawImage(img, 0, 0);
          return c.toDataURL();
        }})()""")

    def region(self, window, x, y, w, h):
        return self.js(f"""(() => {{
          const img = document.querySelector('img[data-window="{window}"]');
          const c = document.createElement('canvas');
          c.width = {w}; c.height = {h};
          c.getContext('2d').drawImage(img, {x}, {y}, {w}, {h}, 0, 0, {w}, {h});
          return c.toDataURL();
        }})()""")

    def log_text(self):
        return self.js("document.getElementById('log').textContent")


def state(port):
    with urllib.request.urlopen(f"http://127.0.0.1:{port}/api/state", timeout=5) as r:
        return json.loads(r.read())


def gauge_point(port, window, name, gx, gy):
    """A point of a gauge in its own pixels, in its window's pixels."""
    for w in state(port)["windows"]:
        if w["id"] != window:
            continue
        for g in w["gauges"]:
            if g["name"] == name:
                return (g["x"] + (gx + 0.5) * g["width"] / g["gauge_width"],
                        g["y"] + (gy + 0.5) * g["height"] / g["gauge_height"])
    raise AssertionError(f"no gauge {name} on window {window}")


def token(port, number):
    for t in state(port)["tokens"]:
        if t["token"] == number:
            return t["value"]
    return None


def main():
    os.makedirs(SHOTS, exist_ok=True)
    work = tempfile.mkdtemp(prefix="live-browser-")
    server = browser = None
    failures = []

    def check(ok, what):
        print(("ok   " if ok else "FAIL ") + what, flush=True)
        if not ok:
            failures.append(what)

    try:
        mods, ini = modules_copy(work)
        port = free_port()
        server = subprocess.Popen([os.path.join(OUT, "gauge-bench"), "serve", "--modules", mods,
                                   "--port", str(port)],
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        first = server.stdout.readline()
        check(f"http://127.0.0.1:{port}/" in first, "the bench says its loopback address: " +
              first.strip())

        devtools = free_port()
        browser = subprocess.Popen([CHROMIUM, "--headless=new", "--no-sandbox", "--disable-gpu",
                                    "--no-first-run", f"--user-data-dir={work}/profile",
                                    f"--remote-debugging-port={devtools}",
                                    "--remote-allow-origins=*", "--window-size=1400,1300",
                                    "about:blank"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def targets():
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{devtools}/json/list",
                                            timeout=2) as r:
                    return [t for t in json.loads(r.read()) if t.get("type") == "page"]
            except OSError:
                return None

        page = Page(wait_for("the browser", targets)[0]["webSocketDebuggerUrl"])
        page.call("Page.enable")
        page.call("Page.navigate", url=f"http://127.0.0.1:{port}/")
        wait_for("window 30 drawn", lambda: page.js(
            "(() => { const i = document.querySelector('img[data-window=\"30\"]');"
            " return !!(i && i.complete && i.naturalWidth > 0); })()"))
        wait_for("the log", lambda: "panel load" in page.log_text())
        page.shot("live_panel_start")

        # Sound stays off until the person clicks its switch.
        check(page.js("document.getElementById('sound').getAttribute('aria-pressed')") ==
              "false", "sound is off before the first click")
        r = page.js("(() => { const r = document.getElementById('sound')"
                    ".getBoundingClientRect(); return [r.left + r.width / 2,"
                    " r.top + r.height / 2]; })()")
        page.mouse("mousePressed", r[0], r[1])
        page.mouse("mouseReleased", r[0], r[1], buttons=0)
        check(page.js("document.getElementById('sound').getAttribute('aria-pressed')") ==
              "true", "a click switches sound on")

        # The battery master: on the pilot's window at 24,242, its switch at 27,20.
        before = page.region(30, 24, 242, 60, 50)
        x, y = page.screen_point(30, 51, 262)
        page.mouse("mouseMoved", x, y, buttons=0)
        tooltip = wait_for("the pointer line", lambda: page.js(
            "document.getElementById('pointer').textContent"))
        check(tooltip.startswith("MSTR"), "the pointer names the gauge under it: " + tooltip)
        page.mouse("mousePressed", x, y)
        page.mouse("mouseReleased", x, y, buttons=0)
        wait_for("the battery on", lambda: token(port, 364) == 1)
        changed = wait_for("the switch picture to change",
                           lambda: page.region(30, 24, 242, 60, 50) != before)
        check(bool(changed), "the battery switch's picture changed")
        check(wait_for("the event in the log",
                       lambda: "MSTR: event" in page.log_text()) is True,
              "the battery switch's event is in the page's log")
        page.shot("live_panel_battery_on")
        played = wait_for("a clip played in the browser",
                          lambda: page.js("window.liveSound.started") or None)
        check(bool(played), f"what the switch played reached the browser ({played} clips)")

        # The throttle: a press on the lever, then a drag upwards.
        start = token(port, 128)
        x0, y0 = page.screen_point(30, 440, 390)
        page.mouse("mousePressed", x0, y0)
        for step in range(1, 6):
            xs, ys = page.screen_point(30, 440, 390 - 6 * step)
            page.mouse("mouseMoved", xs, ys)
            time.sleep(0.05)
        page.mouse("mouseReleased", xs, ys, buttons=0)
        moved = wait_for("the throttle to move", lambda: token(port, 128) not in (None, start))
        check(bool(moved), f"the throttle lever dragged: token 128 {start} -> {token(port, 128)}")

        # A click spot: the pedestal's (500,435, 120 x 35) opens window 36.
        x, y = page.screen_point(30, 560, 452)
        page.mouse("mousePressed", x, y)
        page.mouse("mouseReleased", x, y, buttons=0)
        opened = wait_for("window 36 on the page", lambda: page.js(
            "(() => { const b = document.querySelector('#windows [data-window=\"36\"] input');"
            " const i = document.querySelector('#panel img[data-window=\"36\"]');"
            " return !!(b && b.checked && i && i.naturalWidth); })()"))
        check(bool(opened), "the pedestal's click spot opened window 36 on the page")
        page.shot("live_panel_pedestal")

        # Typing into the simulator's window, which the navigator's keyboard
        # library listens to while an identifier entry is open: the avionics
        # bus live, the GPS window opened by its click spot, the unit powered
        # and its self test over, then the direct-to key.
        def click(window, wx, wy, button="left"):
            x, y = page.screen_point(window, wx, wy)
            page.mouse("mousePressed", x, y, button=button)
            page.mouse("mouseReleased", x, y, button=button, buttons=0)

        page.js("""(() => {
          const f = document.querySelector('#tokens input[data-token="773"]');
          if (f) { f.value = '1'; f.dispatchEvent(new Event('change')); }
          else fetch('/api/message', {method: 'POST',
                     body: JSON.stringify({kind: 'token', token: 773, value: 1})});
        })()""")
        click(30, 690, 282)  # the GPS panel's click spot
        wait_for("window 225 on the page", lambda: page.js(
            "!!document.querySelector('#panel img[data-window=\"225\"][data-width]')"))
        wait_for("window 225's picture", lambda: page.js(
            "document.querySelector('img[data-window=\"225\"]').naturalWidth > 0"))
        def wait_bench_ms(ms):
            """Until the bench's clock has moved `ms` on (a busy machine runs
            frames late, so wall time says nothing)."""
            start = state(port)["tick"]
            wait_for(f"{ms} ms of the bench's clock",
                     lambda: (state(port)["tick"] - start) % 2**32 >= ms, seconds=60)

        click(225, *gauge_point(port, 225, "GAR", 20, 110))  # power
        wait_bench_ms(5000)  # the title and the self test
        click(225, *gauge_point(port, 225, "GAR", 345, 25))  # direct-to: the entry opens
        wait_bench_ms(300)
        page.js("document.getElementById('typed').value = 'KSMO'")
        page.js("document.querySelector('#typing button').click()")
        typed = wait_for("the typed text in the log", lambda: next(
            (l for l in page.log_text().splitlines() if l.startswith('typed "KSMO"')), None))
        check("nobody listening" not in typed,
              "the typed text reached the navigator's keyboard library: " + typed)
        time.sleep(0.5)
        page.shot("live_panel_gps_entry")

        # A token edited on the page: the airspeed needle moves.
        before = page.region(30, 100, 10, 100, 100)
        page.js("""(() => {
          const f = document.querySelector('#tokens input[data-token="61"]');
          f.focus(); f.value = '120'; f.dispatchEvent(new Event('change')); f.blur();
        })()""")
        wait_for("token 61 at 120", lambda: token(port, 61) == 120)
        moved = wait_for("the airspeed needle to move",
                         lambda: page.region(30, 100, 10, 100, 100) != before)
        check(bool(moved), "the airspeed needle moved with token 61")
        page.shot("live_panel_airspeed")

        # The engine model's box, and a ranged token's slider.
        page.js("document.getElementById('engine').click()")
        wait_for("the engine running", lambda: state(port)["flight"].get("engine") is True)
        slider = page.js("""(() => {
          const s = document.querySelector('#tokens input[type=range][data-slider="128"]');
          return s ? [Number(s.min), Number(s.max)] : null;
        })()""")
        check(slider == [0, 16383], f"the throttle token has a slider over its range: {slider}")

        # A bad message is refused with its reason.
        bad = json.dumps({"kind": "press", "gauge": "NOSUCH", "x": 1, "y": 1, "button": "left"})
        def post(body, content_type):
            return page.js(
                f"fetch('/api/message', {{method: 'POST', body: {json.dumps(body)},"
                f" headers: {{'Content-Type': '{content_type}'}}}})"
                ".then(async r => [r.status, (await r.json()).error])")

        refused = post(bad, "application/json")
        check(refused[0] == 400 and "unknown gauge" in refused[1],
              f"an unknown gauge is refused: {refused}")
        # What a form or another site could send without asking first.
        good = json.dumps({"kind": "window", "op": "close", "id": 30})
        refused = post(good, "text/plain")
        check(refused[0] == 415 and token(port, 364) == 1 and
              next(w for w in state(port)["windows"] if w["id"] == 30)["open"],
              f"a message that is not application/json is refused and changes nothing: {refused}")
        big = json.dumps({"kind": "type", "text": "A" * 40000})
        refused = post(big, "application/json")
        check(refused[0] == 413, f"an oversized body is refused: {refused[0]}")

        server.send_signal(signal.SIGINT)
        rest, _ = server.communicate(timeout=30)
        check(server.returncode == 0, f"the bench stopped cleanly (status {server.returncode})")
        check("unloaded" in rest, "the bench said it unloaded")
        settings = open(ini).read() if os.path.exists(ini) else ""
        check("[Enginemeter]" in settings and "[Hobbsmeter]" in settings,
              "the hour meters' settings file was written at unload")
    finally:
        if browser:
            browser.kill()
            browser.wait()
        if server and server.poll() is None:
            server.kill()
            server.wait()
        shutil.rmtree(work, ignore_errors=True)
    print(f"screenshots in {SHOTS}")
    if failures:
        print(f"{len(failures)} checks failed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
