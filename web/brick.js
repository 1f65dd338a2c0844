// The page's side of the game: the loading bar while the wasm and the packed content come in,
// the game's fonts registered with the browser (the text painter draws with them), the
// address's query turned into the game's command line, and the hooks tests read.
//
//   ?autoplay=1&levels=3&seed=7&speed=8   the bot wins three levels from seed 7, eight
//                                         simulated frames per animation frame; its report
//                                         lines collect in window.brickRunLines
'use strict';

(function () {
  var bar = document.getElementById('loading');
  var fill = document.getElementById('loading-fill');
  var label = document.getElementById('loading-text');

  // Query words the game takes, each to its option; a flag's value must be "1".
  var valueOptions = { levels: '--levels', seed: '--seed', fps: '--fps', runs: '--runs', speed: '--speed' };
  var flagOptions = { autoplay: '--autoplay', ads: '--ads', store: '--store', random: '--random-play' };

  function commandLine(search) {
    var args = ['--assets', '/assets'];
    var query = new URLSearchParams(search);
    query.forEach(function (value, key) {
      if (valueOptions[key] && /^[0-9.]+$/.test(value)) args.push(valueOptions[key], value);
      else if (flagOptions[key] && value === '1') args.push(flagOptions[key]);
    });
    if (query.get('autoplay') === '1') args.push('--json');
    return args;
  }

  function progress(fraction, text) {
    var percent = Math.round(Math.max(0, Math.min(1, fraction)) * 100);
    fill.style.width = percent + '%';
    bar.setAttribute('aria-valuenow', String(percent));
    if (text) label.textContent = text;
  }

  function fail(text) {
    bar.classList.remove('done');
    bar.classList.add('failed');
    label.textContent = text;
  }

  // Every font of the game's Font/ folder, under its file's name ("DejaVuSans-Bold").
  function loadFonts(fs) {
    var folder = '/assets/Font';
    var loads = fs.readdir(folder).filter(function (name) { return /\.ttf$/i.test(name); })
      .map(function (name) {
        var face = new FontFace(name.replace(/\.ttf$/i, ''), fs.readFile(folder + '/' + name));
        document.fonts.add(face);
        return face.load();
      });
    return Promise.all(loads);
  }

  var lastError = '';
  window.brickRunLines = [];
  window.Module = {
    canvas: document.getElementById('canvas'),
    // "Downloading data... (done/total)" while the content pack comes in.
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m) progress(0.1 + 0.85 * (Number(m[1]) / Number(m[2])), 'Loading…');
    },
    monitorRunDependencies: function (left) {
      if (left === 0) progress(0.95, 'Starting…');
    },
    printErr: function (text) {
      lastError = text;
      console.error(text);
    },
    onAbort: function (what) { fail('Brick Runner stopped: ' + what); },
    onRuntimeInitialized: function () {
      var module = this;
      loadFonts(module.FS).then(function () {
        progress(1, '');
        bar.classList.add('done');
        var status = module.callMain(commandLine(location.search));
        if (status) { fail('Brick Runner could not start: ' + lastError); return; }
        // The game's first frame is drawn in this animation frame, before this callback.
        requestAnimationFrame(function () { window.brickFirstFrameMs = performance.now(); });
      }, function (error) {
        fail('The game\'s fonts did not load: ' + error);
      });
    }
  };
  progress(0.05, 'Loading…');

  // Every save reaches IndexedDB before the tab goes: the browser finishes a copy started now.
  function flushSaves() {
    if (window.Module.brickFlushSaves) window.Module.brickFlushSaves();
  }
  window.addEventListener('pagehide', flushSaves);
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) flushSaves();
  });

  // The game's state for tests and tools, read-only.
  window.brickState = function () {
    var module = window.Module;
    if (!module || !module._brick_state) return {};
    return JSON.parse(module.UTF8ToString(module._brick_state()));
  };
})();
