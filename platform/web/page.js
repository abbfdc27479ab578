// The page's side of the browser backend (included ahead of the program's own script): the
// picture fetched into the current folder before start-up, the rules of "active", the message
// overlay and the note left when the viewer ends. The markup these use is in shell.html.

// The program's standard output and error go to the console, errors as errors. The GL
// emulation announces itself through the same channel; its notices are warnings, not errors.
Module['print'] = function (text) { console.log(text); };
Module['printErr'] = function (text) {
  if (text.startsWith('WARNING: using emscripten GL')) {
    console.warn(text);
  } else {
    console.error(text);
  }
};

// The picture sits beside the page as "texture1.bmp" and becomes the file of that name in the
// program's current folder. Without it the program starts all the same and says so itself.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  addRunDependency('texture1.bmp');
  fetch('texture1.bmp', {cache: 'no-store'})
    .then(function (response) { return response.ok ? response.arrayBuffer() : null; })
    .catch(function () { return null; })
    .then(function (bytes) {
      if (bytes) FS.writeFile('texture1.bmp', new Uint8Array(bytes));
      removeRunDependency('texture1.bmp');
    });
});

var texcubePage = {
  pending: [],  // messages waiting behind the one on show

  isActive: function (selector) {
    var canvas = document.querySelector(selector);
    return document.visibilityState === 'visible' && document.hasFocus() &&
        document.activeElement === canvas && this.pending.length === 0;
  },

  focusCanvas: function (selector) {
    this.canvasSelector = selector;
    if (this.pending.length === 0) document.querySelector(selector).focus();
  },

  // One OK button, which answers Enter (a button's own key) and Escape; the canvas gets the focus
  // back when the last message is gone.
  showMessage: function (kind, caption, text) {
    this.pending.push({kind: kind, caption: caption, text: text});
    if (this.pending.length === 1) this.present();
  },

  present: function () {
    var overlay = document.getElementById('message');
    this.bindOverlay(overlay);
    var message = this.pending[0];
    overlay.className = message.kind;
    overlay.querySelector('.caption').textContent = message.caption;
    overlay.querySelector('.text').textContent = message.text;
    overlay.hidden = false;
    overlay.querySelector('button').focus();
  },

  // Bound on first use: the program's script loads asynchronously, after the page's own events.
  bindOverlay: function (overlay) {
    if (this.overlayBound) return;
    this.overlayBound = true;
    var ok = overlay.querySelector('button');
    ok.addEventListener('click', function () { texcubePage.dismiss(); });
    ok.addEventListener('keydown', function (event) {
      if (event.key === 'Escape') {
        event.preventDefault();
        texcubePage.dismiss();
      }
    });
  },

  dismiss: function () {
    this.pending.shift();
    if (this.pending.length > 0) {
      this.present();
      return;
    }
    document.getElementById('message').hidden = true;
    if (this.canvasSelector) document.querySelector(this.canvasSelector).focus();
  },

  showEndNote: function () {
    var note = document.getElementById('note');
    note.textContent = 'texcube has ended. Reload the page to start it again.';
    note.hidden = false;
  },
};

