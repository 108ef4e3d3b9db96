#!/usr/bin/env python3
"""A guest's phone in headless Chromium, driven by Selenium.

  songbook_browser.py ROOM_ADDRESS READING TITLE MARKUP_READING MARKUP_TITLE SCREENSHOT

Opens the room's address at a phone's size (390 x 844), types a reading,
taps the song with TITLE, requests it, and prints "REQUESTED". Then waits
until the page shows the request as sent (the staff approve it meanwhile),
checks that a title holding markup shows as its text, and saves a
screenshot of the page. Exits 0 when all went as described, 77 (with a line
that begins with "SKIP:") when Chromium, its driver or Selenium is missing,
anything else on a failure.

The browser reaches only loopback: every other address goes to a proxy at
127.0.0.1:9, where nothing listens, and Chromium's background services are
off.
"""

import shutil
import signal
import sys
import time

SKIP = 77
WAIT_SECONDS = 60

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.common.exceptions import StaleElementReferenceException
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    print("SKIP: python3-selenium is not installed", flush=True)
    sys.exit(SKIP)


def find_program(*names):
    for name in names:
        path = shutil.which(name)
        if path:
            return path
    return None


def browser():
    chromium = find_program("chromium", "chromium-browser")
    driver_path = find_program("chromedriver")
    if not chromium or not driver_path:
        print("SKIP: chromium or chromium-driver is not installed", flush=True)
        sys.exit(SKIP)
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for argument in [
        "--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
        "--window-size=390,844", "--lang=ja", "--no-first-run", "--no-default-browser-check",
        "--disable-extensions", "--disable-sync", "--disable-background-networking",
        "--disable-component-update", "--disable-default-apps", "--disable-domain-reliability",
        "--disable-client-side-phishing-detection", "--metrics-recording-only", "--no-pings",
        "--disable-features=Translate,OptimizationHints,MediaRouter,AutofillServerCommunication",
        "--proxy-server=http://127.0.0.1:9", "--proxy-bypass-list=127.0.0.1",
    ]:
        options.add_argument(argument)
    driver = webdriver.Chrome(service=Service(executable_path=driver_path), options=options)
    driver.set_page_load_timeout(WAIT_SECONDS)
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True})
    return driver


def song_item(driver, title):
    for item in driver.find_elements(By.CSS_SELECTOR, "#songs li"):
        if item.find_element(By.CSS_SELECTOR, ".song-title").text == title:
            return item
    return None


def markup_tags(driver, title):
    """The tag names of the elements markup made inside the song with title
    (a tuple, possibly empty), or None while that song is not shown."""
    item = song_item(driver, title)
    if item is None:
        return None
    return tuple(element.tag_name for element in item.find_elements(By.CSS_SELECTOR, "script, b"))


def tap_song(driver, title):
    """Taps the song with title; False while it is not shown."""
    item = song_item(driver, title)
    if item is None:
        return False
    item.click()
    return True


def search(driver, reading):
    field = driver.find_element(By.ID, "query")
    field.clear()
    field.send_keys(reading)


def end_on_terminate():
    """SIGTERM (the test giving up) ends the script through its finally
    blocks, so that the browser and its driver are quit, not left behind."""
    signal.signal(signal.SIGTERM, lambda signum, frame: sys.exit(128 + signum))


def main():
    end_on_terminate()
    address, reading, title, markup_reading, markup_title, screenshot = sys.argv[1:7]
    driver = browser()
    try:
        # The list is rebuilt as results come in: an element found a moment
        # ago may be gone, and the wait then looks again.
        wait = WebDriverWait(driver, WAIT_SECONDS,
                             ignored_exceptions=[StaleElementReferenceException])
        driver.get(address)

        # A catalogue title that holds markup shows as text and makes no
        # element of its own.
        search(driver, markup_reading)
        # Found and looked into in one step of the wait, so that a list
        # rebuilt in between is simply looked at again.
        # (The wait ends on a truthy value, hence the list around the tags.)
        [tags] = wait.until(lambda d: [tags] if (tags := markup_tags(d, markup_title)) is not None else None)
        assert not tags, "markup became elements: %s" % (tags,)

        search(driver, reading)
        wait.until(lambda d: tap_song(d, title))
        wait.until(lambda d: d.find_element(By.ID, "detail").is_displayed())
        assert driver.find_element(By.ID, "detail-title").text == title
        driver.find_element(By.ID, "detail-name").send_keys("ゆうこ")
        driver.find_element(By.ID, "detail-request").click()
        wait.until(lambda d: d.find_elements(By.CSS_SELECTOR, "#mine .state[data-state=waiting]"))
        print("REQUESTED", flush=True)

        wait.until(lambda d: d.find_elements(By.CSS_SELECTOR, "#mine .state[data-state=sent]"))
        state = driver.find_element(By.CSS_SELECTOR, "#mine .state[data-state=sent]")
        assert state.text == "送信済み", state.text
        # The list as a guest sees it after a search, for the picture.
        search(driver, reading[:1])
        time.sleep(1)
        driver.save_screenshot(screenshot)
        print("SENT", flush=True)
    finally:
        driver.quit()


if __name__ == "__main__":
    main()
