// Debian's Firefox ESR for web_page_test.py and page_anywhere_test.py, which
// have no driver of their own for it here: puppeteer-core speaks WebDriver
// BiDi to the browser, and this answers one JSON request a line on stdin
// with one JSON reply a line on stdout.
//   {"op": "goto", "url": U, "before": SCRIPT?}   SCRIPT runs ahead of the page's own
//   {"op": "eval", "script": S, "args": [...], "frame": N?}
//                                                 S is a function body, as Selenium runs it,
//                                                 in the page or in its Nth iframe
//   {"op": "press", "key": K, "modifiers": [...]} K as puppeteer names keys ("Space", "a")
//   {"op": "mouse", "x": X, "y": Y, "click": B}   viewport CSS pixels
//   {"op": "touch", "kind": "start"|"move"|"end", "x": X, "y": Y}   one finger
//   {"op": "viewport", "width": W, "height": H, "scale": S}   S: device pixels a CSS pixel
//   {"op": "screenshot", "path": P}
//   {"op": "log"}                                 the page's console since the last ask
// Replies: {"ok": true, "value": V} or {"ok": false, "error": TEXT}.
// Usage: node bridge.mjs FIREFOX PROFILE_DIR WIDTH HEIGHT [PREFS_JSON]
//   PREFS_JSON: more of the browser's preferences, as {"name": value}
import { createInterface } from "node:readline";

import puppeteer from "puppeteer-core";

const [firefox, profile, width, height, prefs] = process.argv.slice(2);
if (!firefox || !profile || !width || !height) {
  console.error("usage: node bridge.mjs FIREFOX PROFILE_DIR WIDTH HEIGHT");
  process.exit(2);
}

const browser = await puppeteer.launch({
  browser: "firefox",
  executablePath: firefox,
  headless: true,
  userDataDir: profile,
  defaultViewport: { width: Number(width), height: Number(height) },
  // Quiet start: no updates, no telemetry, no first-run pages.
  extraPrefsFirefox: {
    "app.update.enabled": false,
    "browser.shell.checkDefaultBrowser": false,
    "datareporting.policy.dataSubmissionEnabled": false,
    "toolkit.telemetry.reportingpolicy.firstRun": false,
    ...JSON.parse(prefs || "{}"),
  },
});
// A tab of its own: the one the browser starts with never has the focus
// headless, and fullscreen is refused to a page without it.
const page = await browser.newPage();
let console_lines = [];
page.on("console", (message) => console_lines.push(`${message.type()}: ${message.text()}`));
page.on("pageerror", (error) => console_lines.push(`error: ${error.message}`));
let preload = null;

const ops = {
  async goto({ url, before }) {
    if (preload) await page.removeScriptToEvaluateOnNewDocument(preload.identifier);
    preload = before ? await page.evaluateOnNewDocument(before) : null;
    await page.goto(url, { waitUntil: "load" });
  },
  async eval({ script, args, frame }) {
    let target = page;
    if (frame !== undefined && frame !== null) {
      const frames = await page.$$("iframe");
      if (!frames[frame]) throw new Error(`no iframe ${frame}`);
      target = await frames[frame].contentFrame();
    }
    return target.evaluate((body, values) => new Function(body).apply(window, values), script,
                         args ?? []);
  },
  async press({ key, modifiers }) {
    for (const m of modifiers ?? []) await page.keyboard.down(m);
    await page.keyboard.press(key);
    for (const m of (modifiers ?? []).reverse()) await page.keyboard.up(m);
  },
  async mouse({ x, y, click }) {
    await page.mouse.move(x, y);
    if (click) {
      await page.mouse.down();
      await page.mouse.up();
    }
  },
  async touch({ kind, x, y }) {
    if (kind === "start") await page.touchscreen.touchStart(x, y);
    else if (kind === "move") await page.touchscreen.touchMove(x, y);
    else await page.touchscreen.touchEnd();
  },
  async viewport({ width, height, scale }) {
    await page.setViewport({ width, height, deviceScaleFactor: scale ?? 1 });
  },
  async screenshot({ path }) {
    await page.screenshot({ path });
  },
  log() {
    const lines = console_lines;
    console_lines = [];
    return lines;
  },
};

const reply = (message) => process.stdout.write(JSON.stringify(message) + "\n");
for await (const line of createInterface({ input: process.stdin })) {
  let request;
  try {
    request = JSON.parse(line);
  } catch {
    reply({ ok: false, error: `not JSON: ${line.slice(0, 80)}` });
    continue;
  }
  const op = ops[request.op];
  if (!op) {
    reply({ ok: false, error: `no such request: ${request.op}` });
    continue;
  }
  try {
    const value = await op(request);
    reply({ ok: true, value: value ?? null });
  } catch (error) {
    reply({ ok: false, error: String(error && error.message ? error.message : error) });
  }
}
await browser.close();
