"""From opening the design page to its first plot drawn, in headless Chromium on a blueprint:
the median of several loads, the browser's cache off. Not a test: it prints the figure.
Usage: /usr/bin/python3 bench/page_first_plot.py VELMORA BLUEPRINT [LOADS]"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "page"))
from pagedriver import Browser, Server  # noqa: E402


def first_plot_ms(driver, url):
    """The page's "first-plot" mark, in ms from the start of its navigation."""
    driver.get(url)
    end = time.monotonic() + 20
    while time.monotonic() < end:
        mark = driver.execute_script(
            "const m = performance.getEntriesByName('first-plot'); return m.length ? m[0].startTime : null")
        if mark is not None:
            return mark
        time.sleep(0.01)
    raise TimeoutError("no plot was drawn")


def main():
    velmora, blueprint = sys.argv[1:3]
    loads = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    server = Server(velmora, blueprint)
    browser = Browser(1280, 800)
    try:
        browser.driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
        # The first load also pays for the browser's own start-up: reported apart.
        cold = first_plot_ms(browser.driver, server.url)
        times = [first_plot_ms(browser.driver, server.url) for _ in range(loads)]
    finally:
        browser.quit()
        server.stop()
    print(f"page to first plot: median {statistics.median(times):.0f} ms, "
          f"min {min(times):.0f} ms, max {max(times):.0f} ms over {loads} loads; "
          f"first load of a new browser {cold:.0f} ms")


if __name__ == "__main__":
    main()
