// Opens a page in headless Chromium and prints the text of its #out element once its title is
// "done" (tests/web/saves_page.html). A bare DevTools client: node's WebSocket, no packages.
// Usage: node --experimental-websocket run_page.js URL USER_DATA_DIR [TIMEOUT_SECONDS]
"use strict";
const {spawn} = require("child_process");
const fs = require("fs");
const path = require("path");

const [url, profile, timeoutArg] = process.argv.slice(2);
const deadline = Date.now() + 1000 * Number(timeoutArg || 60);
// A profile used before holds the last run's port.
fs.rmSync(path.join(profile, "DevToolsActivePort"), {force: true});
const chromium = spawn("chromium", [
  "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
  "--remote-debugging-port=0", "--user-data-dir=" + profile, "about:blank",
], {stdio: "ignore"});

function fail(why) {
  console.error("run_page: " + why);
  chromium.kill();
  process.exit(1);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function pageSocket() {
  const portFile = path.join(profile, "DevToolsActivePort");
  while (!fs.existsSync(portFile) || fs.readFileSync(portFile, "utf8").split("\n").length < 2) {
    if (Date.now() > deadline) fail("chromium did not start");
    await sleep(100);
  }
  const port = fs.readFileSync(portFile, "utf8").split("\n")[0];
  for (;;) {
    const targets = await (await fetch(`http://127.0.0.1:${port}/json`)).json();
    const page = targets.find((t) => t.type === "page");
    if (page) return page.webSocketDebuggerUrl;
    if (Date.now() > deadline) fail("no page in chromium");
    await sleep(100);
  }
}

async function main() {
  const socket = new WebSocket(await pageSocket());
  await new Promise((resolve) => socket.addEventListener("open", resolve));
  let next = 0;
  const waiting = new Map();
  socket.addEventListener("message", (event) => {
    const message = JSON.parse(event.data);
    if (waiting.has(message.id)) {
      waiting.get(message.id)(message);
      waiting.delete(message.id);
    }
  });
  const call = (method, params = {}) => new Promise((resolve) => {
    const id = ++next;
    waiting.set(id, resolve);
    socket.send(JSON.stringify({id, method, params}));
  });
  const evaluate = async (expression) =>
      (await call("Runtime.evaluate", {expression, returnByValue: true})).result?.result?.value;
  await call("Page.navigate", {url});
  while ((await evaluate("document.title")) !== "done") {
    if (Date.now() > deadline) fail("the page did not finish: " + url);
    await sleep(200);
  }
  console.log(await evaluate("document.getElementById('out').textContent"));
  await call("Browser.close");
  socket.close();
  chromium.kill();
}
main().catch((error) => fail(String(error)));
