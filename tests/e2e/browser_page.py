#!/usr/bin/env python3
"""The visitor's side of browser_page.sh: headless Chromium, through ChromeDriver, on the page of
a sender's QR code. The sender's side (approving, comparing the bytes) is the shell script's.

    browser_page.py files DRIVER_URL PAGE_URL PROFILE_DIR SINGLE_DIR ALL_DIR EXPECTED_JSON
        asks for access, checks the listed names and sizes against EXPECTED_JSON
        ([[name, size text], ...] in the sender's order), downloads the first file by its own
        link into SINGLE_DIR and then everything with "Download all" into ALL_DIR.
    browser_page.py text DRIVER_URL PAGE_URL PROFILE_DIR TEXT_FILE
        asks for access and is denied, asks again and is approved, and checks that the page
        shows the text of TEXT_FILE exactly, as text.
    browser_page.py upload DRIVER_URL PAGE_URL PROFILE_DIR FILE...
        on the upload page of `dravnel-cli receive --browser`: asks for access, picks every
        FILE at once, sends them and waits until each row says it is done.
"""

import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from webdriver import WebDriver, WebDriverError, chrome_options, ref  # noqa: E402

VISITOR = "Tester"


def fail(message):
    print("browser: " + message, file=sys.stderr)
    sys.exit(1)


def downloads_done(folder, count):
    """The names in folder once count files are there and none is still being written; Chromium
    writes a download as "NAME.crdownload" (or a hidden temporary) and renames it when done."""
    names = [name for name in os.listdir(folder) if not name.startswith(".")]
    if len(names) == count and not any(name.endswith(".crdownload") for name in names):
        return sorted(names)
    return None


def download_to(driver, folder):
    driver.cdp("Browser.setDownloadBehavior",
               {"behavior": "allow", "downloadPath": folder, "eventsEnabled": False})


def ask_for_access(driver):
    field = driver.wait_visible("#visitor-name")
    driver.clear(field)
    driver.send_keys(field, VISITOR)
    driver.click(driver.find("#ask-button"))


def status_text(driver):
    element = driver.find("#status")
    return driver.text(element) if driver.is_displayed(element) else ""


def sender_shown(driver, what):
    driver.wait_for(lambda: driver.text(driver.find("#sender-details")).startswith(what),
                    f"the sender's details to say {what!r}")


def files_case(driver, page_url, single_dir, all_dir, expected):
    driver.navigate(page_url)
    sender_shown(driver, f"Sharing {len(expected)} files")
    if driver.find_all("#file-list li"):
        fail("files are listed before approval")
    ask_for_access(driver)
    rows = driver.wait_for(lambda: driver.find_all("#file-list li"), "the file list", 60)
    listed = [[driver.text(driver.find_all(f"#file-list li:nth-child({i + 1}) .{part}")[0])
               for part in ("name", "size")] for i in range(len(rows))]
    if listed != expected:
        fail(f"the page lists {listed}, expected {expected}")
    if driver.is_displayed(driver.find("#ask")):
        fail("the access form is still shown after approval")

    # Without the link's download attribute the saved name can come only from the answer's
    # Content-Disposition.
    download_to(driver, single_dir)
    first = driver.find("#file-list li:first-child a.download")
    driver.execute("arguments[0].removeAttribute('download')", ref(first))
    driver.click(first)
    driver.wait_for(lambda: downloads_done(single_dir, 1), "the first file's download", 60)

    download_to(driver, all_dir)
    driver.click(driver.find("#download-all"))
    names = driver.wait_for(lambda: downloads_done(all_dir, len(expected)),
                            "every download of Download all", 120)
    print("downloaded: " + ", ".join(names))


def text_case(driver, page_url, text):
    driver.navigate(page_url)
    sender_shown(driver, "Sharing a text")
    ask_for_access(driver)
    driver.wait_for(lambda: status_text(driver) == "The sender denied access.",
                    "the page to say access was denied", 60)
    if driver.is_displayed(driver.find("#text")):
        fail("the text is shown after a denial")
    ask_for_access(driver)
    area = driver.wait_visible("#shared-text", 60)
    shown = driver.property(area, "value")
    if shown != text:
        fail(f"the page shows {shown!r}, expected {text!r}")
    if driver.execute("return document.querySelector('main b, main script') !== null"):
        fail("the shared text was inserted as markup")
    copy = driver.find("#copy")
    driver.click(copy)
    driver.wait_for(lambda: driver.text(copy) == "Copied", "the Copy button to say Copied")
    print("text shown")


def upload_case(driver, page_url, paths):
    driver.navigate(page_url)
    driver.wait_visible("#access")
    if driver.is_displayed(driver.find("#pick")):
        fail("the file picker is shown before approval")
    field = driver.find("#visitor-name")
    driver.clear(field)
    driver.send_keys(field, VISITOR)
    driver.click(driver.find("#ask"))
    driver.wait_visible("#pick", 60)
    if driver.is_displayed(driver.find("#access")):
        fail("the access form is still shown after approval")
    send = driver.find("#send")
    if driver.property(send, "disabled") is not True:
        fail("Send is enabled before files are chosen")
    # ChromeDriver takes several files for one <input multiple> as paths joined by newlines.
    driver.send_keys(driver.find("#files"), "\n".join(paths))
    driver.wait_for(lambda: driver.property(send, "disabled") is False, "Send to be enabled")
    driver.click(send)
    driver.wait_for(lambda: len(driver.find_all("#uploads li.upload")) == len(paths),
                    "a row for each file")

    def states():
        return [driver.attribute(row, "data-state")
                for row in driver.find_all("#uploads li.upload")]

    # A 1 GiB file through a veth pair: minutes under load are allowed, the condition decides.
    driver.wait_for(lambda: all(state in ("done", "failed") for state in states()),
                    "every upload to end", 900)
    rows = driver.find_all("#uploads li.upload")
    names = [driver.text(driver.find_all(f"#uploads li:nth-child({i + 1}) .name")[0])
             for i in range(len(rows))]
    if names != [os.path.basename(path) for path in paths]:
        fail(f"the rows name {names}")
    if states() != ["done"] * len(paths):
        fail(f"the rows end as {states()}")
    bars = [driver.property(bar, "value") for bar in driver.find_all("#uploads progress")]
    if bars != [100] * len(paths):
        fail(f"the progress bars end at {bars}")
    driver.wait_for(lambda: status_text(driver) == "All files sent.",
                    "the page to say all files were sent")
    print("uploaded: " + ", ".join(names))


def main():
    if len(sys.argv) < 5:
        fail(__doc__)
    case, driver_url, page_url, profile = sys.argv[1:5]
    driver = WebDriver(driver_url)
    driver.wait_until_ready()
    first_download_dir = sys.argv[5] if case == "files" and len(sys.argv) > 5 else None
    driver.start_session(chrome_options(profile, first_download_dir))
    try:
        if case == "files":
            single_dir, all_dir, expected = sys.argv[5:8]
            with open(expected, encoding="utf-8") as table:
                files_case(driver, page_url, single_dir, all_dir, json.load(table))
        elif case == "text":
            with open(sys.argv[5], encoding="utf-8") as source:
                text_case(driver, page_url, source.read())
        elif case == "upload":
            upload_case(driver, page_url, sys.argv[5:])
        else:
            fail(f"unknown case {case}")
    except WebDriverError as error:
        fail(str(error))
    finally:
        driver.quit()


if __name__ == "__main__":
    main()
