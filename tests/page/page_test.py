"""The design page in headless Chromium against the velmora command's own answers.
Usage: page_test.py VELMORA BLUEPRINT [unittest arguments]; exits 77 (skipped) when Chromium or
its driver is absent."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request
from urllib.parse import urlsplit

from pagedriver import Browser, Server, browser_paths
from selenium.webdriver.support.select import Select

VELMORA = BLUEPRINT = None
SKIPPED = 77
WIDTH, HEIGHT = 1280, 800


def wait_until(condition, timeout=60, what="the page"):
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.05)


class PageCase(unittest.TestCase):
    """A server on the bundled example and a browser on its page, both new for each test."""

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="velmora-page-test-")
        self.addCleanup(shutil.rmtree, self.scratch, True)
        self.downloads = os.path.join(self.scratch, "downloads")
        os.mkdir(self.downloads)
        self.server = Server(VELMORA, BLUEPRINT)
        self.addCleanup(self.server.stop)
        self.browser = Browser(WIDTH, HEIGHT, self.downloads, os.path.join(self.scratch, "profile"))
        self.addCleanup(self.browser.quit)
        self.driver = self.browser.driver
        self.driver.get(self.server.url)
        self.wait_status("can be designed")

    # What the page shows
    def js(self, script, *arguments):
        return self.driver.execute_script(script, *arguments)

    def status(self):
        return self.js("return document.getElementById('status').textContent")

    def wait_status(self, text):
        wait_until(lambda: self.status() == text and not self.js(
            "return document.getElementById('status').classList.contains('pending')"), what=f"status {text!r}")

    def items(self, list_id):
        return self.js(f"return [...document.querySelectorAll('#{list_id} li')].map((li) => li.textContent)")

    def plot_data(self, channel):
        return self.js(f"const plot = document.getElementById('plot-{channel}');"
                       "return plot ? Object.assign({}, plot.dataset) : {}")

    def wait_plots(self, channels):
        for channel in channels:
            wait_until(lambda: self.plot_data(channel).get("envelopes"), what=f"the {channel} plot")

    def drawn_pixels(self, channel):
        """Pixels of the plot's canvas in the response's blue (its line and band), not the grey
        grid, the black axes or the orange marks."""
        return self.js("""
            const canvas = document.querySelector(arguments[0] + ' canvas');
            const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            let drawn = 0;
            for (let i = 0; i < data.length; i += 4)
                if (data[i + 3] > 0 && data[i + 2] > data[i] + 40 && data[i + 2] > data[i + 1] + 20) drawn++;
            return drawn;""", f"#plot-{channel}")

    # Edits
    def set_field(self, pointer, value):
        control = self.driver.find_element("css selector", f'[data-key="{pointer}"]')
        control.clear()
        control.send_keys(str(value))

    def set_text(self, text):
        self.js("const area = document.getElementById('blueprint-json'); area.value = arguments[0];"
                "area.dispatchEvent(new Event('input'));", text)

    def text(self):
        return self.js("return document.getElementById('blueprint-json').value")

    # The command's own answers
    def velmora(self, *arguments):
        return subprocess.run([VELMORA, *arguments], check=False, capture_output=True, cwd=self.scratch)

    def opening_request(self):
        with urllib.request.urlopen(self.server.url + "api/blueprint") as answer:
            return answer.read()

    def verdict_of(self, request):
        path = os.path.join(self.scratch, "request.json")
        with open(path, "w") as file:
            json.dump(request, file, indent=4)
        return json.loads(self.velmora("check", path, "--json").stdout)[0]


class OpeningTest(PageCase):
    def test_opens_without_console_errors_or_foreign_requests(self):
        self.wait_plots(["Rx1", "Tx1"])
        errors = [entry for entry in self.driver.get_log("browser") if entry["level"] == "SEVERE"]
        self.assertEqual(errors, [])
        origin = "{0.scheme}://{0.netloc}".format(urlsplit(self.server.url))
        asked = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            # What the page's documents ask for, not the browser's own start page.
            if message["method"] == "Network.requestWillBeSent" and \
                    message["params"].get("documentURL", "").startswith(origin + "/"):
                asked.append(message["params"]["request"]["url"])
        self.assertTrue(asked)
        foreign = [url for url in asked if not url.startswith((origin + "/", "data:", "blob:" + origin))]
        self.assertEqual(foreign, [])

    def test_example_shows_its_design_figures_and_plots(self):
        self.assertEqual(self.items("messages"), [])
        clock = wait_until(lambda: self.js("return document.querySelector('#design .clock').textContent"),
                           what="the system clock")
        self.assertIn("184320000 Hz", clock)
        self.wait_plots(["Rx1", "Tx1"])
        for channel in ("Rx1", "Tx1"):
            summary = json.loads(self.velmora("response", BLUEPRINT, "--channel", channel, "--json").stdout)
            card = wait_until(lambda: (lambda text: "computing" not in text and text)(
                self.js(f"return document.getElementById('channel-{channel}').textContent")), what=f"{channel} figures")
            self.assertIn(f"{summary['samplingRate_Hz']} Hz", card)
            self.assertIn(f"{summary['rfChannelBandwidth_Hz']} Hz", card)
            figures = self.js(f"""return Object.fromEntries([...document.querySelectorAll(
                '#channel-{channel} .figures dt')].map((dt) => [dt.textContent, dt.nextSibling.textContent]))""")
            rejection = "image rejection" if channel == "Tx1" else "alias rejection"
            for name, key in (("pass-band ripple", "passbandRipple_dB"), ("edge magnitude", "edgeMagnitude_dB"),
                              (rejection, "aliasRejection_dB")):
                shown = float(figures[name].split()[0])
                self.assertAlmostEqual(shown, summary[key], delta=abs(summary[key]) * 5e-3, msg=name)
            self.assertGreater(self.drawn_pixels(channel), 2000, f"{channel} plot is empty")
        for absent in ("Rx2", "Tx2"):
            self.assertEqual(self.js(f"return document.getElementById('plot-{absent}')"), None)

    def test_every_control_has_its_key_and_a_label(self):
        unlabelled = self.js("""
            return [...document.querySelectorAll('input, select, textarea, button')]
                .filter((c) => getComputedStyle(c).display !== 'none')  // dygraphs' unused roller
                .filter((c) => !(c.labels && c.labels.length) && !c.getAttribute('aria-label') && !c.textContent.trim())
                .map((c) => c.outerHTML.slice(0, 80));""")
        self.assertEqual(unlabelled, [])
        keys = self.js("return [...document.querySelectorAll('#blueprint-form [data-key]')].map((c) => c.dataset.key)")
        for pointer in ("/rxChannel1/samplingRate_Hz", "/duplex", "/loExternal2/loDivisor", "/txChannel2/enabled",
                        "/rxChannel1/channelFilter/127", "/txChannel1/dataPath"):
            self.assertIn(pointer, keys)
        self.assertEqual(len(keys), len(set(keys)))


    def test_fits_both_windows_and_keyboard_reaches_every_control(self):
        for width, height in ((1280, 800), (1920, 1080)):
            with self.subTest(window=f"{width}x{height}"):
                self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
                self.wait_plots(["Rx1", "Tx1"])
                size = self.js("return [document.documentElement.scrollWidth, document.documentElement.scrollHeight]")
                self.assertLessEqual(size[0], width)
                self.assertLessEqual(size[1], height)
        unreachable = self.js("""
            return [...document.querySelectorAll('input, select, textarea, button, summary')]
                .filter((c) => c.tabIndex < 0 || c.disabled && !c.hasAttribute('data-designed'))
                .map((c) => c.outerHTML.slice(0, 80));""")
        self.assertEqual(unreachable, [])


    def test_form_follows_the_schema(self):
        js = self.js
        self.assertEqual(js("""return [...document.querySelectorAll('[data-key="/duplex"] option')]
                               .map((o) => o.textContent)"""), ["0: TDD", "1: FDD", "2: TDM_FDD"])
        open_code = self.driver.find_element("css selector", '[data-key="/clockPllPower"]')
        self.assertEqual(open_code.get_attribute("type"), "number")
        self.assertIn("named: 2: default", js("return arguments[0].parentNode.parentNode.textContent", open_code))
        self.assertEqual(js("""return document.querySelector('[data-key="/rxChannel1/samplingRate_Hz"]')
                               .parentNode.querySelector('output').textContent"""), "1.92 MHz")
        folds = "return [...document.querySelectorAll('[aria-label=\"channel ' + arguments[0] + '\"] details')]" \
                ".map((d) => d.open)"
        self.assertIn(True, js(folds, "Rx1"))
        self.assertEqual(set(js(folds, "Rx2")), {False})
        coefficients = 'return document.querySelector(\'[data-key="/rxChannel1/channelFilter/0"]\').closest(".field").hidden'
        self.assertTrue(js(coefficients))
        Select(self.driver.find_element("css selector", '[data-key="/rxChannel1/channelFilterType"]')).select_by_value("1")
        self.assertFalse(js(coefficients))
        self.assertEqual(json.loads(self.text())["rxChannel1"]["channelFilterType"], 1)
        self.driver.find_element("css selector", '[data-key="/rxChannel2/enabled"]').click()
        self.assertIn(True, js(folds, "Rx2"))
        self.assertTrue(json.loads(self.text())["rxChannel2"]["enabled"])

    def test_opens_a_blueprint_file_that_leaves_keys_out(self):
        with open(BLUEPRINT) as file:
            sparse = json.load(file)
        self.assertNotIn("loExternal1", sparse)
        sparse["rxChannel1"]["samplingRate_Hz"] = 1234567
        failing = os.path.join(self.scratch, "failing.json")
        with open(failing, "w") as file:
            json.dump(sparse, file, indent=2)
        for path, status in ((failing, "cannot be designed"), (BLUEPRINT, "can be designed")):
            with self.subTest(path=path):
                self.driver.find_element("id", "open-file").send_keys(path)
                self.wait_status(status)
                with open(path) as file:
                    self.assertEqual(self.text(), file.read())
                self.assertEqual(self.items("messages"), self.verdict_of(json.loads(self.text()))["messages"])
        self.assertEqual(self.js('return document.querySelector(\'[data-key="/loExternal1/loDivisor"]\').value'), "0")
        self.wait_plots(["Rx1", "Tx1"])
        self.assertEqual([e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"], [])


class FailingRequestTest(PageCase):
    """A request that cannot be designed shows the engine's messages and hints word for word."""

    CASES = [
        # (how, key of rxChannel1, value, a hint expected)
        ("form", "samplingRate_Hz", 1234567, False),
        ("text", "samplingRate_Hz", 1000000, False),
        ("form", "rfChannelBandwidth_Hz", 1900000, True),
    ]

    def test_failing_edits_show_messages_and_hints(self):
        opening = json.loads(self.opening_request())
        for how, key, value, hinted in self.CASES:
            with self.subTest(how=how, key=key, value=value):
                request = json.loads(json.dumps(opening))
                request["rxChannel1"][key] = value
                expected = self.verdict_of(request)
                self.assertFalse(expected["ok"])
                if how == "form":
                    self.set_field(f"/rxChannel1/{key}", value)
                else:
                    self.set_text(json.dumps(request, indent=4))
                self.wait_status("cannot be designed")
                self.assertEqual(self.items("messages"), expected["messages"])
                self.assertEqual(self.items("hints"), expected["hints"])
                if hinted:
                    self.assertTrue(self.items("hints"))
                self.assertEqual(json.loads(self.text()), request)
                self.set_text(json.dumps(opening, indent=4))
                self.wait_status("can be designed")
                self.assertEqual(self.items("messages"), [])

    def test_syntax_error_shows_its_line_and_keeps_the_last_good_request(self):
        lines = self.text().split("\n")
        broken = lines[:4] + [lines[4].rstrip(",")] + lines[5:]  # line 5 loses its comma
        self.set_text("\n".join(broken))
        shown = wait_until(lambda: self.js(
            "const e = document.getElementById('json-error'); return !e.hidden && e.textContent"), what="the error")
        self.assertTrue(shown.startswith("line 6, column"), shown)
        self.assertEqual(self.status(), "can be designed")
        # The form edits the last good request, whose text then replaces the broken one.
        self.set_field("/rxChannel1/samplingRate_Hz", 1234567)
        self.wait_status("cannot be designed")
        self.assertTrue(self.js("return document.getElementById('json-error').hidden"))
        self.assertEqual(json.loads(self.text())["rxChannel1"]["samplingRate_Hz"], 1234567)

    def test_limits_follow_the_command(self):
        limits = json.loads(self.velmora("limits", BLUEPRINT, "--channel", "Rx1", "--json").stdout)
        shares = wait_until(lambda: self.js(
            "const t = document.getElementById('limits-Rx1');"
            "return t && [...t.querySelectorAll('tr')].slice(1).map((r) => r.cells[r.cells.length - 1].textContent)"))
        self.assertEqual(shares, [f"{100 * limit['maxBandwidth_Hz'] / limit['samplingRate_Hz']:.1f}%" for limit in limits])


class PlotTest(PageCase):
    def test_drag_zooms_into_a_finer_envelope_and_double_click_goes_back(self):
        from selenium.webdriver.common.action_chains import ActionChains

        self.wait_plots(["Rx1"])
        before = self.plot_data("Rx1")
        canvas = self.driver.find_element("css selector", "#plot-Rx1 canvas")
        ActionChains(self.driver).move_to_element_with_offset(canvas, -100, 0).click_and_hold() \
            .move_by_offset(120, 0).release().perform()
        zoomed = wait_until(lambda: (lambda d: d["envelopes"] != before["envelopes"] and d)(self.plot_data("Rx1")),
                            what="the zoomed envelope")
        width = float(zoomed["toHz"]) - float(zoomed["fromHz"])
        self.assertLess(width, (float(before["toHz"]) - float(before["fromHz"])) / 3)
        area = self.js("return document.querySelector('#plot-Rx1 canvas').width")
        self.assertLessEqual(int(zoomed["columns"]), area)
        self.assertGreater(self.drawn_pixels("Rx1"), 500)
        ActionChains(self.driver).double_click(canvas).perform()
        back = wait_until(lambda: (lambda d: d["envelopes"] != zoomed["envelopes"] and d)(self.plot_data("Rx1")))
        self.assertEqual((back["fromHz"], back["toHz"]), (before["fromHz"], before["toHz"]))

    def test_view_buttons(self):
        self.wait_plots(["Tx1"])
        csv = self.velmora("response", BLUEPRINT, "--channel", "Tx1", "--csv", "two.csv", "--points", "2")
        self.assertEqual(csv.returncode, 0)
        with open(os.path.join(self.scratch, "two.csv")) as file:
            first, middle = (float(line.split(",")[0]) for line in file.read().split()[1:])
        step = (middle - first) / 2097152
        for view, expected in (("whole axis", (first, first + 4194303 * step)), ("pass band", (0, 504000)),
                               ("0 to fs", (0, 1920000))):
            before = self.plot_data("Tx1")["envelopes"]
            self.driver.find_element("css selector", f'#channel-Tx1 [data-view="{view}"]').click()
            shown = wait_until(lambda: (lambda d: d["envelopes"] != before and d)(self.plot_data("Tx1")))
            self.assertAlmostEqual(float(shown["fromHz"]), expected[0], delta=1e-3)
            self.assertAlmostEqual(float(shown["toHz"]), expected[1], delta=1e-3)


class DownloadTest(PageCase):
    def test_each_download_saves_the_commands_bytes(self):
        self.assertEqual(self.velmora("develop", BLUEPRINT, "-o", "developed").returncode, 0)
        expected = {name: os.path.join(self.scratch, "developed", name)
                    for name in ("profile.json", "stream_image.bin", "stream_settings.json")}
        for channel in ("Rx1", "Tx1"):
            for kind in ("csv", "svg"):
                name = f"{channel.lower()}-response.{kind}"
                self.assertEqual(self.velmora("response", BLUEPRINT, "--channel", channel, f"--{kind}", name).returncode, 0)
                expected[name] = os.path.join(self.scratch, name)
        self.wait_plots(["Rx1", "Tx1"])
        for name, path in expected.items():
            with self.subTest(name=name), open(path, "rb") as file:
                self.assertEqual(self.download(name), file.read())
        self.assertEqual(self.download("blueprint.json"), self.opening_request())

    def download(self, name):
        self.driver.find_element("css selector", f'[data-download="{name}"]').click()
        path = os.path.join(self.downloads, name)
        # Chromium writes NAME.crdownload and renames it to NAME when it is complete.
        wait_until(lambda: os.path.exists(path), what=name)
        with open(path, "rb") as file:
            return file.read()


def main():
    global VELMORA, BLUEPRINT
    VELMORA, BLUEPRINT = (os.path.abspath(path) for path in sys.argv[1:3])
    if None in browser_paths():
        print("skipped: chromium or chromedriver is absent")
        return SKIPPED
    program = unittest.main(argv=[sys.argv[0], *sys.argv[3:]], exit=False)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
