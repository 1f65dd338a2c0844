// The page's sound: the game's mixer output (mono floats at 44100 Hz) queued as Web Audio
// buffers back to back. Browsers start an audio context suspended until the player touches
// the page, so the context is made (or resumed) on the first touch, click or key; until then,
// and while the page is hidden, nothing is queued and the mixer only moves its sources on.
mergeInto(LibraryManager.library, {
  $BrickAudio: {
    context: null,
    cursor: 0,
    unlock: function () {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      if (!BrickAudio.context) BrickAudio.context = new Context({ sampleRate: 44100 });
      if (BrickAudio.context.state === 'suspended' && !document.hidden) BrickAudio.context.resume();
    }
  },
  brick_audio_install__deps: ['$BrickAudio'],
  brick_audio_install: function () {
    ['touchend', 'mousedown', 'keydown'].forEach(function (type) {
      window.addEventListener(type, BrickAudio.unlock, { capture: true, passive: true });
    });
    document.addEventListener('visibilitychange', function () {
      var context = BrickAudio.context;
      if (!context) return;
      if (document.hidden) context.suspend(); else context.resume();
    });
  },
  // Seconds of sound queued ahead of what plays now; -1 while sound cannot play.
  brick_audio_ahead__deps: ['$BrickAudio'],
  brick_audio_ahead: function () {
    var context = BrickAudio.context;
    if (!context || context.state !== 'running') return -1;
    return Math.max(0, BrickAudio.cursor - context.currentTime);
  },
  brick_audio_queue__deps: ['$BrickAudio'],
  brick_audio_queue: function (samples, count) {
    var context = BrickAudio.context;
    var buffer = context.createBuffer(1, count, 44100);
    buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
    var source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(context.destination);
    // A queue that ran dry starts again a little ahead, rather than in the past.
    BrickAudio.cursor = Math.max(BrickAudio.cursor, context.currentTime + 0.02);
    source.start(BrickAudio.cursor);
    BrickAudio.cursor += count / 44100;
  }
});
