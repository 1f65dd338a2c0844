// Saved data in a browser: the data folder of a page lives in memory and is copied to the
// browser's IndexedDB, where it outlives the tab.
//
// The page's module carries web_saves.js (the brick_web_saves CMake target links it). Before the
// game starts, it mounts the data folder (IDBFS) and fills it from IndexedDB, and takes the
// folder's lock among this site's tabs (Web Locks), so one tab at a time plays from it. Then:
// - Every committed save is in the folder at once (SQLite on the in-memory file system); the
//   preference store calls Changed() after each commit and the folder is copied to IndexedDB a
//   moment later, one copy at a time, again when saves came in meanwhile.
// - The page calls Module.brickFlushSaves() on `pagehide` and on `visibilitychange` to hidden:
//   it starts the copy at once, which the browser finishes after the tab is gone.
// - Where the browser keeps nothing for the page (private mode, storage switched off, no room),
//   Refused() says so and why; the preference store then plays on in memory and says so once,
//   which the HUD's save notice shows. The page can read it too: Module.brickSavesRefused.
// In node (no IndexedDB) the folder is the real one and none of this applies: Refused() is false,
// HeldByThisPage() true and Changed() does nothing. Main thread only.
#pragma once

#include <filesystem>
#include <string>

namespace engine::web_saves {

// The page's data folder: Module.brickDataFolder when the page sets it before the module
// starts, else "/data/brickrun"; empty in node.
std::filesystem::path Folder();
// Whether the browser refused to keep this page's data, now or since the start.
bool Refused();
// Why, in a few words; empty when not refused.
std::string RefusalReason();
// False when another tab of this site holds the data folder.
bool HeldByThisPage();
// A save was committed to the folder: copy it to IndexedDB soon.
void Changed();

}  // namespace engine::web_saves
