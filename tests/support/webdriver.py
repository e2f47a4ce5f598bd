"""A small client of the W3C WebDriver HTTP API (ChromeDriver), on the standard library only.

    driver = WebDriver("http://127.0.0.1:9515")
    driver.start_session(chrome_options(user_data_dir, download_dir))
    driver.navigate("http://192.168.79.10:4040/dravnel-server")
    driver.send_keys(driver.find("#visitor-name"), "Tester")
    driver.click(driver.find("#ask-button"))
    driver.wait_for(lambda: driver.find_all("#file-list li"), "the file list")
    driver.screenshot("page.png")
    driver.quit()

Every call raises WebDriverError with the driver's own message when the driver refuses it.
"""

import base64
import json
import os
import time
import urllib.error
import urllib.request

# The key under which W3C WebDriver names an element in its answers.
ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf"


class WebDriverError(Exception):
    pass


def ref(element):
    """An element as an argument of execute()."""
    return {ELEMENT_KEY: element}


def chrome_options(user_data_dir, download_dir=None, extra_args=()):
    """Capabilities for headless Chromium with its own profile; downloads go to download_dir
    without asking, several from one page included."""
    args = [
        "--headless=new",
        "--disable-dev-shm-usage",
        "--disable-gpu",
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-features=Translate,MediaRouter,OptimizationHints",
        "--user-data-dir=" + user_data_dir,
    ]
    if os.geteuid() == 0:
        args.append("--no-sandbox")  # Chromium refuses to run as root with its sandbox
    args.extend(extra_args)
    prefs = {}
    if download_dir:
        prefs.update({
            "download.default_directory": download_dir,
            "download.prompt_for_download": False,
            "download.directory_upgrade": True,
            "safebrowsing.enabled": False,
            "profile.default_content_setting_values.automatic_downloads": 1,
        })
    return {"browserName": "chrome", "goog:chromeOptions": {"args": args, "prefs": prefs}}


class WebDriver:
    def __init__(self, driver_url, timeout=30):
        self.base = driver_url.rstrip("/")
        self.timeout = timeout
        self.session = None

    # --- the HTTP exchange -------------------------------------------------------------------

    def _call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=self.timeout + 30) as answer:
                reply = json.load(answer)
        except urllib.error.HTTPError as error:
            try:
                value = json.load(error).get("value", {})
                raise WebDriverError(f"{method} {path}: {value.get('error')}: "
                                     f"{value.get('message', '').splitlines()[0:1]}") from None
            except (ValueError, AttributeError):
                raise WebDriverError(f"{method} {path}: HTTP {error.code}") from None
        return reply.get("value")

    def _session_call(self, method, path, body=None):
        if not self.session:
            raise WebDriverError("no session")
        return self._call(method, f"/session/{self.session}{path}", body)

    # --- sessions ----------------------------------------------------------------------------

    def wait_until_ready(self, timeout=30):
        """Waits for the driver to answer its status."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                if self._call("GET", "/status").get("ready"):
                    return
            except (OSError, WebDriverError):
                pass
            if time.monotonic() > deadline:
                raise WebDriverError("the driver did not become ready")
            time.sleep(0.1)

    def start_session(self, capabilities):
        value = self._call("POST", "/session",
                           {"capabilities": {"alwaysMatch": capabilities}})
        self.session = value["sessionId"]
        return value["capabilities"]

    def quit(self):
        if self.session:
            try:
                self._session_call("DELETE", "")
            finally:
                self.session = None

    def cdp(self, command, params=None):
        """A DevTools command through ChromeDriver's own endpoint."""
        return self._session_call("POST", "/goog/cdp/execute",
                                  {"cmd": command, "params": params or {}})

    # --- the window and the page -------------------------------------------------------------

    def navigate(self, url):
        self._session_call("POST", "/url", {"url": url})

    def set_window_size(self, width, height):
        self._session_call("POST", "/window/rect", {"width": width, "height": height})

    def set_viewport(self, width, height, scale=1, mobile=False):
        """The page's own size in CSS pixels, whatever the window around it."""
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})

    def set_color_scheme(self, scheme):
        """What prefers-color-scheme answers: "light" or "dark"."""
        self.cdp("Emulation.setEmulatedMedia",
                 {"features": [{"name": "prefers-color-scheme", "value": scheme}]})

    def execute(self, script, *args):
        return self._session_call("POST", "/execute/sync", {"script": script, "args": list(args)})

    def screenshot(self, path):
        png = base64.b64decode(self._session_call("GET", "/screenshot"))
        with open(path, "wb") as out:
            out.write(png)

    # --- elements ----------------------------------------------------------------------------

    def find_all(self, css):
        found = self._session_call("POST", "/elements", {"using": "css selector", "value": css})
        return [element[ELEMENT_KEY] for element in found]

    def find(self, css):
        found = self.find_all(css)
        if not found:
            raise WebDriverError(f"nothing matches {css!r}")
        return found[0]

    def click(self, element):
        self._session_call("POST", f"/element/{element}/click", {})

    def send_keys(self, element, text):
        self._session_call("POST", f"/element/{element}/value", {"text": text})

    def clear(self, element):
        self._session_call("POST", f"/element/{element}/clear", {})

    def text(self, element):
        return self._session_call("GET", f"/element/{element}/text")

    def property(self, element, name):
        return self._session_call("GET", f"/element/{element}/property/{name}")

    def attribute(self, element, name):
        return self._session_call("GET", f"/element/{element}/attribute/{name}")

    def is_displayed(self, element):
        return self._session_call("GET", f"/element/{element}/displayed")

    # --- waiting -----------------------------------------------------------------------------

    def wait_for(self, condition, what, timeout=None):
        """Polls condition() until it gives something true and returns that; WebDriverError
        after timeout seconds naming what was awaited."""
        deadline = time.monotonic() + (timeout or self.timeout)
        last_error = None
        while True:
            try:
                value = condition()
                if value:
                    return value
            except WebDriverError as error:
                last_error = error
            if time.monotonic() > deadline:
                detail = f" (last: {last_error})" if last_error else ""
                raise WebDriverError(f"timed out waiting for {what}{detail}")
            time.sleep(0.1)

    def wait_visible(self, css, timeout=None):
        """The first element matching css once it is shown."""
        def shown():
            for element in self.find_all(css):
                if self.is_displayed(element):
                    return element
            return None
        return self.wait_for(shown, f"{css} to be shown", timeout)
