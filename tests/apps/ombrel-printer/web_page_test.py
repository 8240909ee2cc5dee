#!/usr/bin/env python3
"""The render service's web page as a person uses it, in headless Chromium driven by
Selenium: a layout and its CSV chosen, every ticket paged through and compared with the
simulator's PNG file, the warnings of a faulty layout read beside its ticket, the PDF
downloaded. The browser reaches 127.0.0.1 only: every other host name resolves to nothing
and its background services are off.

Usage: web_page_test.py OMBREL_PRINTER OMBREL_CLI EXAMPLES_DIR
"""

import atexit
import base64
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "bench"))
import png_pixels  # noqa: E402 the pixels of a PNG file, decoded as the browser does

from selenium import webdriver
from selenium.webdriver.chrome.service import Service as DriverService
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

PRINTER, CLI, EXAMPLES = sys.argv[1:4]
SCRATCH = tempfile.mkdtemp(prefix="web-page-")
atexit.register(shutil.rmtree, SCRATCH, True)
ENV = dict(os.environ, QT_QPA_PLATFORM="offscreen")
BOUND = 60  # seconds: a bound against a hang, not a speed target
failures = []


def check(why, condition, detail=""):
    if not condition:
        failures.append("%s: %s" % (why, detail))


def write(name, data):
    path = os.path.join(SCRATCH, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def run(*command):
    return subprocess.run(command, capture_output=True, env=ENV, timeout=120)


# The demonstration layout with its ticket number taken from the data, three records of it,
# and the same layout made faulty: a text that runs past the ticket's edge.
concert = open(os.path.join(EXAMPLES, "concert.ombrel"), "rb").read()
layout = write("concert.ombrel", concert.replace(b"CT2027000123", b"${seat}"))
csv = write("seats.csv", b"seat\nA1\nB22\nC333\n")
faulty = write("faulty.ombrel",
               concert.replace(b"KEEP THIS TICKET - NO RE-ENTRY", b"KEEP THIS TICKET " + b"W" * 150))
job = write("concert.job", run(CLI, "job", layout, "--data", csv).stdout)
expected = os.path.join(SCRATCH, "expected")
run(PRINTER, "--render", job, "--out", expected)
expected_pngs = [png_pixels.rgba_pixels(open(os.path.join(expected, name), "rb").read())
                 for name in sorted(os.listdir(expected))]
faulty_warnings = [line.split(": ", 1)[1]
                   for line in run(CLI, "render", faulty, "-o",
                                   os.path.join(SCRATCH, "faulty")).stderr.decode().splitlines()]

service = subprocess.Popen([PRINTER, "--http", "127.0.0.1:0"], stderr=subprocess.PIPE, env=ENV)
atexit.register(service.terminate)
port = None
while port is None:
    line = service.stderr.readline().decode()
    if not line:
        raise SystemExit("the service ended before it listened")
    found = re.search(r"serving HTTP on http://127\.0\.0\.1:(\d+)/", line)
    port = found and int(found.group(1))
page = "http://127.0.0.1:%d/" % port

downloads = os.path.join(SCRATCH, "downloads")
os.mkdir(downloads)
options = webdriver.ChromeOptions()
options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                 "--no-first-run", "--no-default-browser-check", "--disable-sync",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-default-apps", "--disable-domain-reliability",
                 "--disable-client-side-phishing-detection", "--metrics-recording-only",
                 "--no-pings", "--user-data-dir=" + os.path.join(SCRATCH, "profile"),
                 # Loopback only: no proxy, and every other name resolves to nothing.
                 "--no-proxy-server",
                 "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
                 "--window-size=1280,1000"):
    options.add_argument(argument)
options.add_experimental_option("prefs", {"download.default_directory": downloads,
                                          "download.prompt_for_download": False,
                                          "safebrowsing.enabled": False})
driver = webdriver.Chrome(service=DriverService(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
                          options=options)
atexit.register(driver.quit)
driver.set_page_load_timeout(BOUND)
driver.set_script_timeout(BOUND)
driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                       {"behavior": "allow", "downloadPath": downloads})
wait = WebDriverWait(driver, BOUND)


def shown_png():
    """The ticket image the page shows, as the browser decoded it: its size and its pixels
    as RGBA, read from a canvas it is drawn on one to one."""
    width, height, data = driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const image = document.getElementById('ticket-image');
        image.decode().then(() => {
          const canvas = document.createElement('canvas');
          canvas.width = image.naturalWidth;
          canvas.height = image.naturalHeight;
          const context = canvas.getContext('2d');
          context.drawImage(image, 0, 0);
          const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
          let text = '';
          for (let i = 0; i < pixels.length; i += 8192)
            text += String.fromCharCode.apply(null, pixels.subarray(i, i + 8192));
          done([canvas.width, canvas.height, btoa(text)]);
        }, (error) => done([0, 0, String(error)]));""")
    return width, height, base64.b64decode(data) if width else data


def upload(main, data=None):
    driver.get(page)
    driver.find_element(By.ID, "job-file").send_keys(main)
    if data:
        driver.find_element(By.ID, "data-file").send_keys(data)
    driver.find_element(By.ID, "show").click()
    wait.until(lambda d: "printed" in d.find_element(By.ID, "status").text
               or d.find_element(By.ID, "error").is_displayed())


# A layout with three records: three tickets, each the simulator's, paged through by the
# buttons and by the keyboard.
upload(layout, csv)
check("the upload", not driver.find_element(By.ID, "error").is_displayed(),
      driver.find_element(By.ID, "error").text)
check("the count", driver.find_element(By.ID, "position").text == "Ticket 1 of 3",
      driver.find_element(By.ID, "position").text)
seen = []
for index in range(3):
    wait.until(lambda d: d.find_element(By.ID, "position").text == "Ticket %d of 3" % (index + 1))
    seen.append(shown_png())
    check("ticket %d" % (index + 1), seen[-1] == tuple(expected_pngs[index]),
          "the page's image (%dx%d) is not the simulator's PNG" % seen[-1][:2])
    codes = driver.find_element(By.ID, "codes").text
    check("ticket %d's codes" % (index + 1), ["A1", "B22", "C333"][index] in codes, codes)
    if index < 2:
        driver.find_element(By.ID, "next").click()
check("the last page", not driver.find_element(By.ID, "next").is_enabled(), "Next is enabled")
check("three tickets", len(expected_pngs) == 3 and len(seen) == 3, len(expected_pngs))
# The keyboard: Home and the arrows on the ticket.
ticket = driver.find_element(By.ID, "ticket")
ticket.send_keys(Keys.HOME)
wait.until(lambda d: d.find_element(By.ID, "position").text == "Ticket 1 of 3")
ticket.send_keys(Keys.ARROW_RIGHT)
wait.until(lambda d: d.find_element(By.ID, "position").text == "Ticket 2 of 3")
check("the keyboard", shown_png() == tuple(expected_pngs[1]), "ArrowRight shows another ticket")

# The PDF: three pages, downloaded as the layout's name.
driver.find_element(By.ID, "download-pdf").click()
pdf = os.path.join(downloads, "concert.pdf")
deadline = time.time() + BOUND
while not os.path.exists(pdf) and time.time() < deadline:
    time.sleep(0.2)
check("the download", os.path.exists(pdf), os.listdir(downloads))
if os.path.exists(pdf):
    time.sleep(0.5)
    info = run("pdfinfo", pdf).stdout.decode()
    check("the PDF's pages", re.search(r"^Pages:\s+3$", info, re.M) is not None, info)

# A faulty layout: its ticket's warnings beside it, as the command line says them.
upload(faulty)
warnings = [item.text for item in driver.find_elements(By.CSS_SELECTOR, "#warnings li")]
check("the warnings", faulty_warnings and
      [w.split(": ", 1)[1] for w in warnings] == [w.split(": ", 1)[1] for w in faulty_warnings],
      "page %r, command line %r" % (warnings, faulty_warnings))
check("the warnings' offsets", all(re.match(r"byte \d+: ", w) for w in warnings), warnings)

# A value that would change the job: the command line's message on the page.
upload(layout, write("bad.csv", b"seat\nA<1>\n"))
error = driver.find_element(By.ID, "error")
check("a refused value", error.is_displayed() and "would change the job" in error.text, error.text)

for failure in failures:
    print("FAIL:", failure)
print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
