"""Saves a screenshot of the design page on a blueprint, once its plots are drawn.
Usage: screenshot.py VELMORA BLUEPRINT OUTPUT.png [WIDTHxHEIGHT]"""

import sys
import time

from pagedriver import Browser, Server


def wait_for_plots(driver, timeout=60):
    """Until every channel card's plot has drawn its envelope and its figures are in."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        ready = driver.execute_script("""
            const cards = [...document.querySelectorAll('#design .card:not(.added)')];
            return cards.length > 0 && cards.every((card) =>
                card.querySelector('.plot canvas') && card.querySelector('.plot').dataset.envelopes &&
                !card.textContent.includes('computing'));""")
        if ready:
            return
        time.sleep(0.05)
    raise TimeoutError("the plots were not drawn")


def main():
    velmora, blueprint, output = sys.argv[1:4]
    width, height = map(int, (sys.argv[4] if len(sys.argv) > 4 else "1280x800").split("x"))
    server = Server(velmora, blueprint)
    browser = Browser(width, height)
    try:
        browser.driver.get(server.url)
        wait_for_plots(browser.driver)
        time.sleep(0.3)
        browser.driver.save_screenshot(output)
    finally:
        browser.quit()
        server.stop()


if __name__ == "__main__":
    main()
