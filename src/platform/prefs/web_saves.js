// The page's data folder, kept in IndexedDB (see web_saves.h). Runs before the game starts.
Module["preRun"] = [].concat(Module["preRun"] || []);
Module["preRun"].push(function brickMountSaves() {
  if (typeof indexedDB === "undefined") return;  // node: the real folder (NODERAWFS)
  var folder = Module["brickDataFolder"] || "/data/brickrun";
  var saves = {folder: folder, refused: "", held: true, copying: false, again: false};
  Module["brickSaves"] = saves;

  function refuse(why) {
    if (!saves.refused) {
      saves.refused = why;
      Module["brickSavesRefused"] = why;
    }
  }
  function describe(error) {
    var name = error && (error.name || error.message || String(error));
    return /Quota/i.test(name || "") ? "the browser has no room left for this page's data"
                                     : "the browser keeps no data for this page (" + name + ")";
  }
  // One copy to IndexedDB at a time; saves made during a copy start another after it.
  function copy(done) {
    if (saves.refused || !saves.mounted) {
      if (done) done();
      return;
    }
    if (saves.copying) {
      saves.again = true;
      if (done) (saves.waiting = saves.waiting || []).push(done);
      return;
    }
    saves.copying = true;
    saves.again = false;
    FS.syncfs(false, function(error) {
      saves.copying = false;
      if (error) refuse(describe(error));
      var waiting = saves.waiting || [];
      saves.waiting = [];
      if (saves.again) {
        copy(function() { waiting.forEach(function(w) { w(); }); });
      } else {
        waiting.forEach(function(w) { w(); });
      }
      if (done) done();
    });
  }
  saves.changed = function() { setTimeout(copy, 0); };
  // The page's flush: on pagehide and when the page is hidden. `done` runs once the copy ends.
  Module["brickFlushSaves"] = function(done) { copy(done); };

  FS.mkdirTree(folder);
  try {
    FS.mount(IDBFS, {}, folder);
    saves.mounted = true;
  } catch (error) {
    refuse(describe(error));
  }
  if (saves.mounted) {
    addRunDependency("brick-saves");
    FS.syncfs(true, function(error) {
      if (error) refuse(describe(error));
      removeRunDependency("brick-saves");
    });
  }
  // One tab at a time plays from the folder; the lock goes when the tab does.
  if (typeof navigator !== "undefined" && navigator.locks && navigator.locks.request) {
    addRunDependency("brick-saves-lock");
    navigator.locks.request("brickrun:" + folder, {ifAvailable: true}, function(lock) {
      saves.held = !!lock;
      removeRunDependency("brick-saves-lock");
      return lock ? new Promise(function() {}) : null;
    }).catch(function() {
      removeRunDependency("brick-saves-lock");
    });
  }
});
