"""The panel in headless Chromium: the coupon of a sale made through the API
appears on its paper, the paper-end switch makes the next sale fail, and
without the token it shows no printer data; a page on another origin calls
and follows the events.  Skipped (77) without Chromium,
its driver or Selenium."""
import functools
import http.server
import os
import shutil
import sys
import tempfile
import threading
import time
import unittest

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service as DriverService
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    sys.exit(77)
DRIVER = shutil.which("chromedriver")
if not DRIVER or not shutil.which("chromium"):
    sys.exit(77)

from service import Service, sell

SCREENSHOT = os.environ.get("KALPO_PANEL_SCREENSHOT", "panel.png")


def browser(profile, *extra):
    options = webdriver.ChromeOptions()
    for flag in (*extra, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", "--window-size=1280,900", "--user-data-dir=" + profile):
        options.add_argument(flag)
    options.binary_location = shutil.which("chromium")
    return webdriver.Chrome(service=DriverService(executable_path=DRIVER), options=options)


class Panel(unittest.TestCase):
    def setUp(self):
        self.service = Service()
        self.profile = tempfile.TemporaryDirectory(prefix="kalpo-chromium-")
        self.browser = browser(self.profile.name)

    def tearDown(self):
        self.browser.quit()
        self.profile.cleanup()
        self.service.stop()

    def pages(self):
        return self.browser.find_elements(By.CSS_SELECTOR, "#tape .page")

    def test_the_panel_follows_the_printer(self):
        service, page = self.service, self.browser
        service.call("Abredia", ["BEMATECHMP20"])
        page.get(service.panel)
        WebDriverWait(page, 5).until(lambda b: b.find_element(By.ID, "live").text == "live")
        # The token lives in the page alone: no cookie, and out of the address.
        self.assertEqual(page.get_cookies(), [])
        self.assertNotIn(service.token, page.current_url)
        before = len(self.pages())
        self.assertEqual(sell(service, "BEMATECHMP20", "PANEL ARROZ"), [1] * 5)
        started = time.time()
        WebDriverWait(page, 2).until(lambda b: len(self.pages()) > before)
        coupon = self.pages()[-1].text
        self.assertLess(time.time() - started, 2)
        self.assertIn("CUPOM FISCAL", coupon)
        self.assertIn("PANEL ARROZ", coupon)

        page.find_element(By.CSS_SELECTOR, 'input[data-fault="paper_end"]').click()
        WebDriverWait(page, 2).until(lambda b: service.printer("bemafi32")["faults"])
        answer = service.call("AbreCupom", ["BEMATECHMP20", None, "", "", ""])
        self.assertEqual(answer["result"], 0)
        self.assertIn("Fim do Papel!", [m["text"] for m in answer["messages"]])
        WebDriverWait(page, 2).until(lambda b: "Fim do Papel!" in b.find_element(By.ID, "calls").text)
        page.save_screenshot(SCREENSHOT)

    def test_without_the_token_no_printer_data(self):
        sell(self.service, "BEMATECHMP20")
        self.browser.get(self.service.base + "/")
        notice = WebDriverWait(self.browser, 5).until(lambda b: b.find_element(By.ID, "no-token"))
        WebDriverWait(self.browser, 5).until(lambda b: notice.is_displayed())
        self.assertFalse(self.browser.find_element(By.ID, "panel").is_displayed())
        self.assertEqual(self.pages(), [])
        self.assertNotIn("CUPOM", self.browser.page_source)


# A web point of sale on another origin: its page reaches the service with
# the token it was given, reads the service's refusals, and follows the event
# stream through a ticket.
PAGE = """<!doctype html><meta charset="utf-8"><script>
window.report = (async () => {
  const base = "http://127.0.0.1:%(port)d", token = "%(token)s", out = {};
  const call = (name, args) => fetch(`${base}/v1/call/${name}`, {method: "POST",
    headers: {Authorization: `Bearer ${token}`, "Content-Type": "application/json"}, body: JSON.stringify({args})});
  out.call = (await call("Versao", [])).status;
  const refused = await fetch(`${base}/v1/exports`, {headers: {Authorization: "Bearer wrong-token-123456789"}});
  out.refused = [refused.status, (await refused.json()).error];
  const {ticket} = await (await fetch(`${base}/v1/events/ticket`, {method: "POST",
    headers: {Authorization: `Bearer ${token}`}})).json();
  const events = new EventSource(`${base}/v1/events?ticket=${ticket}`);
  const event = new Promise((done) => events.addEventListener("call", (e) => done([e.lastEventId, JSON.parse(e.data).export])));
  await new Promise((open) => events.addEventListener("open", open));
  await call("NumeroCupom", ["BEMATECHMP20"]);
  out.event = await event;
  events.close();
  return out;
})().catch((e) => ({error: String(e)}));
</script>"""


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class OtherOrigin(unittest.TestCase):
    def test_a_page_on_another_origin(self):
        site = tempfile.TemporaryDirectory(prefix="kalpo-site-")
        handler = functools.partial(QuietHandler, directory=site.name)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        origin = "http://127.0.0.1:%d" % server.server_address[1]
        service = Service("--allow-origin", origin)
        with open(os.path.join(site.name, "pos.html"), "w") as page:
            page.write(PAGE % {"port": service.port, "token": service.token})
        profile = tempfile.TemporaryDirectory(prefix="kalpo-chromium-")
        chromium = browser(profile.name)
        try:
            chromium.get(origin + "/pos.html")
            chromium.set_script_timeout(10)
            report = chromium.execute_async_script("window.report.then(arguments[0]);")
            self.assertEqual(report.get("call"), 200, report)
            self.assertEqual(report["refused"][0], 401)
            self.assertIn("token", report["refused"][1])
            self.assertEqual(report["event"][1], "KALPO_NumeroCupom")
            self.assertTrue(report["event"][0].isdigit())
        finally:
            chromium.quit()
            profile.cleanup()
            service.stop()
            server.shutdown()
            site.cleanup()


if __name__ == "__main__":
    unittest.main()
