// The page's side of the text painter (text_painter_canvas.cpp): lines painted white on a 2D
// canvas, coverage in alpha, wrapped at spaces and aligned the way the desktop's SDL_ttf does.
mergeInto(LibraryManager.library, {
  $BrickText: {
    canvas: null,
    fill: null,
    rim: null,
    context: function () {
      if (!BrickText.canvas) {
        BrickText.canvas = document.createElement('canvas');
      }
      return BrickText.canvas.getContext('2d', { willReadFrequently: true });
    },
    wrap: function (ctx, text, width) {
      var lines = [];
      text.split('\n').forEach(function (paragraph) {
        if (width <= 0) { lines.push(paragraph); return; }
        var line = '';
        paragraph.split(' ').forEach(function (word) {
          var tried = line ? line + ' ' + word : word;
          if (line && ctx.measureText(tried).width > width) {
            lines.push(line);
            line = word;
          } else {
            line = tried;
          }
        });
        lines.push(line);
      });
      return lines;
    },
    // Paints `lines` with `rim` pixels of stroke on every side (0: the fill alone).
    paint: function (ctx, font, lines, widths, skip, ascent, align, rim) {
      var inner = Math.max(1, Math.ceil(Math.max.apply(null, widths)));
      var w = inner + 2 * rim, h = Math.max(1, lines.length * skip) + 2 * rim;
      ctx.canvas.width = w;
      ctx.canvas.height = h;
      ctx.font = font;
      ctx.textBaseline = 'alphabetic';
      ctx.fillStyle = '#fff';
      ctx.strokeStyle = '#fff';
      ctx.lineJoin = 'round';
      ctx.lineWidth = 2 * rim;
      lines.forEach(function (line, i) {
        var x = rim + (align === 1 ? (inner - widths[i]) / 2 : align === 2 ? inner - widths[i] : 0);
        var y = rim + i * skip + ascent;
        if (rim > 0) ctx.strokeText(line, x, y);
        ctx.fillText(line, x, y);
      });
      return ctx.getImageData(0, 0, w, h);
    }
  },
  brick_text_has_family__deps: ['$BrickText'],
  brick_text_has_family: function (family) {
    var name = UTF8ToString(family);
    var found = false;
    document.fonts.forEach(function (face) {
      if (face.family.replace(/"/g, '') === name && face.status === 'loaded') found = true;
    });
    return found ? 1 : 0;
  },
  brick_text_paint__deps: ['$BrickText'],
  brick_text_paint: function (family, pointSize, outline, wrapWidth, align, text, sizes) {
    var ctx = BrickText.context();
    var font = pointSize + 'px "' + UTF8ToString(family) + '"';
    ctx.font = font;
    var lines = BrickText.wrap(ctx, UTF8ToString(text), wrapWidth);
    var widths = lines.map(function (line) { return ctx.measureText(line).width; });
    var metrics = ctx.measureText('Hg');
    var ascent = Math.ceil(metrics.fontBoundingBoxAscent);
    var skip = ascent + Math.ceil(metrics.fontBoundingBoxDescent);
    BrickText.fill = BrickText.paint(ctx, font, lines, widths, skip, ascent, align, 0);
    BrickText.rim = outline > 0
      ? BrickText.paint(ctx, font, lines, widths, skip, ascent, align, outline) : null;
    HEAP32[(sizes >> 2) + 0] = BrickText.fill.width;
    HEAP32[(sizes >> 2) + 1] = BrickText.fill.height;
    HEAP32[(sizes >> 2) + 2] = BrickText.rim ? BrickText.rim.width : 0;
    HEAP32[(sizes >> 2) + 3] = BrickText.rim ? BrickText.rim.height : 0;
    HEAP32[(sizes >> 2) + 4] = skip;
    return 1;
  },
  brick_text_read__deps: ['$BrickText'],
  brick_text_read: function (kind, rgba) {
    var image = kind === 0 ? BrickText.fill : BrickText.rim;
    HEAPU8.set(image.data, rgba);
  }
});
