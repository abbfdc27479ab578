// The page's side of the browser backend (included ahead of the program's own script): the
// picture fetched into the current folder before start-up, the rules of "active", the buttons
// under the canvas, a picture the user chooses or drops on the canvas, the mouse kept by the
// canvas through a drag, the device pixel ratio watched, full screen, the message dialog and the
// note left when the viewer ends; as an installed app, files opened with it and its service
// worker. The markup these use is in shell.html.

// The program's standard output and error go to the console, errors as errors.
Module['print'] = function (text) { console.log(text); };
Module['printErr'] = function (text) { console.error(text); };

// The picture sits beside the page as "texture1.bmp" and becomes the file of that name in the
// program's current folder. Without it the program starts all the same and says so itself. The
// page's own script has started fetching it (shell.html).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  addRunDependency('texture1.bmp');
  Module['picture']
    .then(function (bytes) {
      if (bytes) FS.writeFile('texture1.bmp', new Uint8Array(bytes));
      removeRunDependency('texture1.bmp');
    });
});

var texcubePage = {
  pending: [],  // messages waiting behind the one on show

  canvas: null,  // the program's canvas, once it is shown (focusCanvas)
  controls: document.getElementById('controls'),

  // The viewer is active with the focus on its canvas or on one of its buttons, and no message up.
  // Asked every frame, so it looks nothing up.
  isActive: function () {
    var focused = document.activeElement;
    return this.canvas !== null && this.pending.length === 0 &&
        document.visibilityState === 'visible' && document.hasFocus() &&
        (focused === this.canvas || (this.controls !== null && this.controls.contains(focused)));
  },

  // Each button under the canvas hands the program its key's key-down, on the canvas where the
  // keyboard's own arrive: the program tells the two apart no more than it tells two keyboards.
  bindControls: function () {
    var controls = document.getElementById('controls');
    if (!controls) return;
    controls.addEventListener('click', function (event) {
      var button = event.target.closest('button[data-key]');
      if (!button) return;
      var canvas = document.getElementById('canvas');
      canvas.dispatchEvent(new KeyboardEvent('keydown',
          {key: button.dataset.key, bubbles: true, cancelable: true}));
    });
  },

  // Where the program takes the files the user chooses (web_platform.cpp): its platform and the
  // one path their bytes go to; null before the program listens and after it has ended.
  files: null,
  fileTurn: 0,  // counts the files chosen, so that only the last one read is handed on

  acceptFiles: function (platform, path) {
    this.files = platform ? {platform: platform, path: path} : null;
    if (this.files !== null && this.launched !== null) this.takeFile(this.launched);
    this.launched = null;
  },

  // A file the system opened with the installed page (the manifest's file handlers) comes
  // through the launch queue and is shown as a chosen file is; one that comes before the
  // program listens waits for it.
  launched: null,

  takeLaunch: function (params) {
    if (!params.files || params.files.length === 0) return;
    params.files[0].getFile().then(function (file) {
      if (texcubePage.files !== null) {
        texcubePage.takeFile(file);
      } else {
        texcubePage.launched = file;
      }
    });
  },

  bindLaunchQueue: function () {
    if (window.launchQueue) window.launchQueue.setConsumer(this.takeLaunch);
  },

  // The Full screen button shows the stage (the canvas and its messages) on the whole screen, and
  // again leaves it (as the browser's own way out does). The canvas fills the
  // screen by the page's style; the program is told of it as of a resize, and draws at the new
  // size with the projection made again for it. Without the Fullscreen API the button stays
  // hidden.
  bindFullScreen: function () {
    var button = document.getElementById('full-screen');
    var stage = document.getElementById('stage');
    if (!button || !stage || !document.fullscreenEnabled) return;
    button.hidden = false;
    button.addEventListener('click', function () {
      var asked = document.fullscreenElement ? document.exitFullscreen() : stage.requestFullscreen();
      asked.catch(function (error) { console.warn('texcube: no full screen: ' + error); });
    });
    document.addEventListener('fullscreenchange', function () {
      button.setAttribute('aria-pressed', String(document.fullscreenElement === stage));
      window.dispatchEvent(new Event('resize'));
      if (texcubePage.canvas !== null && texcubePage.pending.length === 0) texcubePage.canvas.focus();
    });
  },

  // The service worker (sw.js) keeps the page's files for a visit without the network. It is
  // registered once the viewer runs and the browser is idle, so that its downloads never hold
  // the first frames back.
  // When a new build of the worker that served this page takes over, the page reloads onto the
  // new build (a worker of another page's folder taking over is no new build of this one).
  registerWorker: function () {
    var workers = navigator.serviceWorker;
    if (!workers || this.workerRegistered) return;
    this.workerRegistered = true;
    var script = new URL('sw.js', location.href).href;
    var served = workers.controller !== null && workers.controller.scriptURL === script;
    workers.addEventListener('controllerchange', function () {
      if (served) location.reload();
    });
    var register = function () {
      workers.register(script).catch(function (error) {
        console.warn('texcube: the page will not work offline: ' + error);
      });
    };
    if (window.requestIdleCallback) {
      requestIdleCallback(register, {timeout: 2000});
    } else {
      setTimeout(register, 500);
    }
  },

  // A file the user chose reaches the program as a dropped file does on the desktop: its bytes
  // at the program's own path (the user's name for it only names it, in messages), then the
  // program told through its queue. The program has no decoder of its own here: a picture the
  // browser decodes reaches it already fitted, as a BMP of the texture's square (fitPicture); a
  // BMP, and a file the browser cannot decode, reach it as they are, so that its own reader and
  // its own refusals judge them. The last file's bytes go first, so that one is held at most. A
  // file the browser cannot read leaves nothing there, which the program reports as a file it
  // cannot read.
  takeFile: function (file) {
    var files = this.files;
    if (files === null) return;
    var turn = ++this.fileTurn;
    this.stopFrames();  // a picture that moves is replaced at once
    var firstMilliseconds = 0;
    var whole = function () {
      return file.arrayBuffer().then(function (bytes) { return new Uint8Array(bytes); });
    };
    file.slice(0, 12).arrayBuffer()
      .then(function (start) {
        var head = new Uint8Array(start);
        if (head[0] === 0x42 && head[1] === 0x4D) return whole();  // "BM"
        return texcubePage.openFrames(file, head, turn)
          .then(null, function () { return null; })
          .then(function (first) {
            if (first === null) return texcubePage.fitPicture(file);
            firstMilliseconds = first.milliseconds;
            return first.bmp;
          })
          .then(null, whole);
      })
      .then(null, function () { return null; })
      .then(function (bytes) {
        // A later file, or the viewer's end, came while this one was read.
        if (turn !== texcubePage.fileTurn || texcubePage.files !== files) return;
        if (FS.analyzePath(files.path).exists) FS.unlink(files.path);
        // Handed over, not copied: the page keeps no other reference to the bytes.
        if (bytes) FS.writeFile(files.path, bytes, {canOwn: true});
        var name = new TextEncoder().encode(file.name);
        var pointer = _malloc(name.length + 1);
        // HEAPU8 looked up after _malloc, which may have grown the memory under it.
        HEAPU8.set(name, pointer);
        HEAPU8[pointer + name.length] = 0;
        var moves = firstMilliseconds > 0;
        _texcube_page_file_chosen(files.platform, pointer, moves ? turn : 0, firstMilliseconds);
        _free(pointer);
        if (moves) texcubePage.nextFrame(turn);
      });
  },

  // A picture that moves, where the browser has WebCodecs' ImageDecoder: its decoder, the file's
  // number (fileTurn), the frame to decode next, its count of frames and of plays (0: forever)
  // and the plays begun. Its frames are decoded one at a time, each one ahead of the program's
  // asking (page_frames.h), fitted as a still picture is and closed at once. Elsewhere an
  // animated GIF or WebP shows its first frame, as a still picture.
  frames: null,

  // The first frame of `file`, fitted ({bmp, milliseconds}), if it is an animated GIF or WebP
  // this browser can decode frame by frame; null otherwise.
  openFrames: function (file, head, turn) {
    var text = String.fromCharCode.apply(null, head);
    var type = text.slice(0, 4) === 'GIF8' ? 'image/gif'
        : text.slice(0, 4) === 'RIFF' && text.slice(8) === 'WEBP' ? 'image/webp' : null;
    if (type === null || !window.ImageDecoder) return Promise.resolve(null);
    var decoder = new ImageDecoder({data: file.stream(), type: type});
    return decoder.completed
      .then(function () {
        var track = decoder.tracks.selectedTrack;
        if (turn !== texcubePage.fileTurn || !track || track.frameCount < 2) throw 0;
        var repeats = track.repetitionCount;
        texcubePage.frames = {decoder: decoder, turn: turn, index: 0, count: track.frameCount,
          plays: repeats === Infinity ? 0 : repeats + 1, played: 0};
        return texcubePage.fitFrame(texcubePage.frames);
      })
      .then(null, function () {
        if (texcubePage.frames === null || texcubePage.frames.decoder !== decoder) decoder.close();
        else texcubePage.stopFrames();
        return null;
      });
  },

  // The frame `frames.index` decoded and fitted: {bmp, milliseconds}, its time as the desktop
  // plays it (10 ms or less is 100).
  fitFrame: function (frames) {
    return frames.decoder.decode({frameIndex: frames.index}).then(function (decoded) {
      var frame = decoded.image;
      var milliseconds = Math.round((frame.duration || 0) / 1000);
      return texcubePage.fitSource(frame, frame.displayWidth, frame.displayHeight)
        .finally(function () { frame.close(); })
        .then(function (bmp) {
          return {bmp: bmp, milliseconds: milliseconds <= 10 ? 100 : milliseconds};
        });
    });
  },

  // The program has taken file `turn`'s frame: the one after it, at its path
  // (texcube_page_frame); or the word that the plays are over.
  nextFrame: function (turn) {
    var frames = this.frames;
    if (frames === null || frames.turn !== turn) return;
    var done = function () {
      texcubePage.stopFrames(turn);
      _texcube_page_frame(turn, -1);
    };
    if (++frames.index === frames.count) {
      frames.index = 0;
      if (frames.plays !== 0 && ++frames.played >= frames.plays) return done();
    }
    this.fitFrame(frames).then(function (next) {
      if (texcubePage.frames !== frames) return;
      FS.writeFile('/chosen/frame', next.bmp, {canOwn: true});  // page_frames.h's kFramePath
      _texcube_page_frame(turn, next.milliseconds);
    }, function () {
      if (texcubePage.frames === frames) done();
    });
  },

  // Closes the decoder of file `turn`, or of whichever file moves when none is given.
  stopFrames: function (turn) {
    var frames = this.frames;
    if (frames === null || (turn !== undefined && frames.turn !== turn)) return;
    frames.decoder.close();
    this.frames = null;
  },

  // The texture's side (texture/texture_square.h), and a BMP's two headers (file and info) before
  // its pixels.
  side: 256,
  bmpHeaderBytes: 54,

  // The largest size of a width x height picture's proportions within the square, as the program
  // fits one (texture::FittedSize): the longer side the square's, the shorter rounded to the
  // nearest pixel and never less than one.
  fittedSize: function (width, height) {
    var side = this.side;
    var longer = Math.max(width, height);
    var scaled = function (length) {
      return Math.max(1, Math.floor((length * side + Math.floor(longer / 2)) / longer));
    };
    return {width: scaled(width), height: scaled(height)};
  },

  // The picture in `file` decoded by the browser and fitted as the program fits one
  // (picture.cpp, fittedSize): turned upright as its Exif orientation says, scaled to the largest size of
  // its proportions within the square (the browser's high-quality resampling), centred, laid
  // over white. Its colours come out in sRGB, as the desktop converts them: the browser honours
  // the picture's embedded profile ('default'; an untagged picture is taken as sRGB already) and
  // the square is an sRGB canvas, so the values read back are sRGB's. The resampling averages
  // the picture's coded values, not its light (a fix would decode the whole picture: see
  // docs/pictures.md). The size comes first from the picture's header, so that only the fitted
  // size is ever decoded. Rejected when the browser cannot decode it.
  fitPicture: function (file) {
    var url = URL.createObjectURL(file);
    var image = new Image();
    var sized = new Promise(function (resolve, reject) {
      image.onload = resolve;
      image.onerror = reject;
    });
    image.src = url;
    return sized
      .then(function () {
        var width = image.naturalWidth;
        var height = image.naturalHeight;
        if (width < 1 || height < 1) throw new Error('no pixels');
        return texcubePage.fitSource(file, width, height);
      })
      .finally(function () { URL.revokeObjectURL(url); });
  },

  // `source` (a file, or a frame of one), `width` by `height`, fitted as fitPicture says: the
  // square as a BMP.
  fitSource: function (source, width, height) {
    var side = this.side;
    var fitted = this.fittedSize(width, height);
    return createImageBitmap(source, {
      resizeWidth: fitted.width, resizeHeight: fitted.height, resizeQuality: 'high',
      imageOrientation: 'from-image', colorSpaceConversion: 'default',
    }).then(function (bitmap) {
      var canvas = document.createElement('canvas');
      canvas.width = side;
      canvas.height = side;
      var context = canvas.getContext('2d', {willReadFrequently: true, colorSpace: 'srgb'});
      context.fillStyle = '#fff';
      context.fillRect(0, 0, side, side);
      context.drawImage(bitmap, Math.floor((side - bitmap.width) / 2),
                        Math.floor((side - bitmap.height) / 2));
      bitmap.close();
      return texcubePage.bmpOf(context.getImageData(0, 0, side, side).data);
    });
  },

  // The square's red, green, blue and alpha pixels, rows from the top, as a 24-bit BMP: rows
  // from the bottom, blue first.
  bmpOf: function (rgba) {
    var side = this.side;
    var at = this.bmpHeaderBytes;
    var bmp = new Uint8Array(at + side * side * 3);
    var header = new DataView(bmp.buffer);
    bmp[0] = 0x42;  // "BM"
    bmp[1] = 0x4D;
    header.setUint32(2, bmp.length, true);
    header.setUint32(10, at, true);  // where the pixels start
    header.setUint32(14, 40, true);  // the info header's size
    header.setInt32(18, side, true);
    header.setInt32(22, side, true);
    header.setUint16(26, 1, true);  // planes
    header.setUint16(28, 24, true);  // bits a pixel
    for (var row = side - 1; row >= 0; row--) {
      for (var from = row * side * 4, end = from + side * 4; from < end; from += 4) {
        bmp[at++] = rgba[from + 2];
        bmp[at++] = rgba[from + 1];
        bmp[at++] = rgba[from];
      }
    }
    return bmp;
  },

  // The chooser under the canvas, and the canvas as a drop target for a file (the first, when
  // several come at once). The canvas shows it takes a drop while a file is dragged over it; a
  // drag without a file (text, a link) it leaves alone. A file let go elsewhere on the page is
  // refused rather than opened by the browser in the viewer's place.
  bindFiles: function () {
    var chooser = document.getElementById('picture');
    var canvas = document.getElementById('canvas');
    if (!chooser || !canvas) return;
    chooser.addEventListener('change', function () {
      if (chooser.files.length > 0) texcubePage.takeFile(chooser.files[0]);
      chooser.value = '';  // the same file chosen again is news again
    });
    var carriesFile = function (event) {
      var transfer = event.dataTransfer;
      return transfer !== null && Array.prototype.indexOf.call(transfer.types, 'Files') >= 0;
    };
    var showTarget = function (on) { canvas.classList.toggle('drop-target', on); };
    canvas.addEventListener('dragenter', function (event) {
      if (!carriesFile(event)) return;
      event.preventDefault();
      showTarget(true);
    });
    canvas.addEventListener('dragover', function (event) {
      if (!carriesFile(event)) return;
      event.preventDefault();
      event.stopPropagation();
      event.dataTransfer.dropEffect = 'copy';
      showTarget(true);
    });
    canvas.addEventListener('dragleave', function () { showTarget(false); });
    canvas.addEventListener('drop', function (event) {
      showTarget(false);
      if (!carriesFile(event)) return;
      event.preventDefault();
      event.stopPropagation();
      if (event.dataTransfer.files.length > 0) texcubePage.takeFile(event.dataTransfer.files[0]);
    });
    document.addEventListener('dragover', function (event) {
      if (!carriesFile(event)) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = 'none';
    });
    document.addEventListener('drop', function (event) {
      if (carriesFile(event)) event.preventDefault();
    });
  },

  // The canvas's drawing buffer is counted in device pixels (web_platform.cpp). A change of the
  // device pixel ratio (a zoom, another screen) changes that count without always resizing the
  // window, so the program is told of it as of a resize, and looks at its canvas again. Watched
  // on the canvas's own box in device pixels where the browser reports it, by the ratio otherwise.
  watchPixelRatio: function () {
    var canvas = document.getElementById('canvas');
    var tell = function () { window.dispatchEvent(new Event('resize')); };
    if (window.ResizeObserver && canvas) {
      try {
        new ResizeObserver(tell).observe(canvas, {box: 'device-pixel-content-box'});
        return;
      } catch (unsupported) {
        // no device-pixel-content-box here: the ratio's media query below
      }
    }
    if (!window.matchMedia) return;
    var query = window.matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)');
    query.addEventListener('change', function () {
      tell();
      texcubePage.watchPixelRatio();
    }, {once: true});
  },

  // A drag that leaves the canvas goes on turning the cube and ends where it is let go, as on the
  // desktop: the canvas keeps the mouse from the press to the release.
  capturePointer: function () {
    var canvas = document.getElementById('canvas');
    if (!canvas) return;
    canvas.addEventListener('pointerdown', function (event) {
      if (event.pointerType === 'mouse') canvas.setPointerCapture(event.pointerId);
    });
  },

  focusCanvas: function (selector) {
    this.canvas = document.querySelector(selector);
    if (this.pending.length === 0) this.canvas.focus();
    this.registerWorker();
  },

  // A modal dialog with one OK button, which answers Enter (a button's own key) and Escape. The
  // focus goes to OK and stays in the dialog while it is up: the canvas and its buttons are inert
  // under it. The canvas gets the focus back when the last message is gone. The promise is kept
  // when this message is answered: the program waits on it.
  showMessage: function (kind, caption, text) {
    var answered = new Promise(function (resolve) {
      texcubePage.pending.push({kind: kind, caption: caption, text: text, answer: resolve});
    });
    if (this.pending.length === 1) this.present();
    return answered;
  },

  present: function () {
    var overlay = document.getElementById('message');
    this.bindOverlay(overlay);
    var message = this.pending[0];
    overlay.className = message.kind;
    overlay.querySelector('.caption').textContent = message.caption;
    overlay.querySelector('.text').textContent = message.text;
    overlay.hidden = false;
    this.setUnderneathInert(true);
    overlay.querySelector('button').focus();
  },

  setUnderneathInert: function (inert) {
    ['canvas', 'controls'].forEach(function (id) {
      var element = document.getElementById(id);
      if (element) element.inert = inert;
    });
  },

  // Bound on first use: the program's script loads asynchronously, after the page's own events.
  bindOverlay: function (overlay) {
    if (this.overlayBound) return;
    this.overlayBound = true;
    var ok = overlay.querySelector('button');
    ok.addEventListener('click', function () { texcubePage.dismiss(); });
    overlay.addEventListener('keydown', function (event) {
      if (event.key === 'Escape') {
        event.preventDefault();
        texcubePage.dismiss();
      } else if (event.key === 'Tab') {
        // OK is all there is to go to.
        event.preventDefault();
        ok.focus();
      }
    });
    document.addEventListener('focusin', function (event) {
      if (!overlay.hidden && !overlay.contains(event.target)) ok.focus();
    });
  },

  dismiss: function () {
    var answered = this.pending.shift();
    if (this.pending.length > 0) {
      this.present();
    } else {
      document.getElementById('message').hidden = true;
      this.setUnderneathInert(false);
      if (this.canvas !== null) this.canvas.focus();
    }
    answered.answer();
  },

  showEndNote: function () {
    var note = document.getElementById('note');
    note.textContent = 'texcube has ended. Reload the page to start it again.';
    note.hidden = false;
  },
};

texcubePage.bindControls();
texcubePage.bindFullScreen();
texcubePage.bindFiles();
texcubePage.bindLaunchQueue();
texcubePage.capturePointer();
texcubePage.watchPixelRatio();
