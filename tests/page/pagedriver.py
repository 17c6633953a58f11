"""The design page in headless Chromium: the server started on a blueprint, the browser started
on a fresh profile. Shared by the page's tests, its screenshot and its speed measurement."""

import os
import shutil
import subprocess
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def found(setting, names):
    """The program the setting names, else the first of names on PATH; None when absent."""
    wanted = [os.environ[setting]] if os.environ.get(setting) else names
    return next(filter(None, map(shutil.which, wanted)), None)


def browser_paths():
    """Chromium and its driver (settings VELMORA_CHROMIUM, VELMORA_CHROMEDRIVER); None for one
    that is absent."""
    return (found("VELMORA_CHROMIUM", ["chromium", "chromium-browser", "google-chrome"]),
            found("VELMORA_CHROMEDRIVER", ["chromedriver"]))


class Server:
    """`velmora serve --port 0 --blueprint FILE`, its address read from its first line."""

    def __init__(self, velmora, blueprint):
        self.process = subprocess.Popen([velmora, "serve", "--port", "0", "--blueprint", blueprint],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        first = self.process.stdout.readline().strip()
        prefix = "velmora serve: "
        if not first.startswith(prefix):
            self.stop()
            raise RuntimeError(f"velmora serve said {first!r}")
        self.url = first[len(prefix):]

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()


class Browser:
    """Headless Chromium on a new empty profile (in the folder `profile`, else a temporary one it
    removes), saving downloads into `downloads`."""

    def __init__(self, width, height, downloads=None, profile=None):
        chromium, driver = browser_paths()
        self.owned = profile is None
        self.profile = tempfile.mkdtemp(prefix="velmora-page-profile-") if self.owned else profile
        os.makedirs(self.profile, exist_ok=True)
        options = webdriver.ChromeOptions()
        options.binary_location = chromium
        for argument in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                         "--disable-background-networking", "--disable-component-update",
                         "--disable-sync", "--disable-dev-shm-usage", f"--user-data-dir={self.profile}",
                         f"--window-size={width},{height}"):
            options.add_argument(argument)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
        if downloads:
            options.add_experimental_option("prefs", {
                "download.default_directory": downloads,
                "download.prompt_for_download": False,
            })
        # Whatever the browser keeps outside its profile (caches, settings) goes into it too.
        home = {name: self.profile for name in ("HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME")}
        self.driver = webdriver.Chrome(service=Service(driver, env={**os.environ, **home}), options=options)
        # The window's inner size is what the page gets: set it, not the outer frame's.
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        if downloads:
            self.driver.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})

    def quit(self):
        self.driver.quit()
        if self.owned:
            shutil.rmtree(self.profile, ignore_errors=True)
