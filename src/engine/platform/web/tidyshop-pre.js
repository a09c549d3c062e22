// The engine's side of the page, linked at the top of tidyshop.js. The page (web/index.html)
// defines Module before loading the game and may set the hooks named below.

// Saves: /save is kept in the browser's storage (IndexedDB). It is read back before the game
// starts; after each save the game asks for it to be written back (tidyshopPersist). Writes of
// one frame go together, once the frame is over, and two write-backs never overlap. Where the
// browser refuses its storage (private windows) the game plays on in memory and the page is told
// (Module.onStorageRefused) so that it can say progress will not be kept.
Module['tidyshopSave'] = { folder: '/save', refused: false, busy: false, again: false, queued: false };

Module['tidyshopRefuseStorage'] = function (reason) {
  var save = Module['tidyshopSave'];
  if (save.refused) return;
  save.refused = true;
  console.log('[Web] the browser keeps no saves here: ' + reason);
  if (Module['onStorageRefused']) Module['onStorageRefused'](String(reason));
};

Module['tidyshopPersist'] = function () {
  var save = Module['tidyshopSave'];
  if (save.refused || save.queued) return;
  save.queued = true;
  setTimeout(function writeBack() {
    save.queued = false;
    if (save.busy) {
      save.again = true;
      return;
    }
    save.busy = true;
    FS.syncfs(false, function (error) {
      save.busy = false;
      if (error) Module['tidyshopRefuseStorage'](error);
      if (save.again) {
        save.again = false;
        Module['tidyshopPersist']();
      }
    });
  }, 0);
};

Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function mountSaves() {
  var save = Module['tidyshopSave'];
  FS.mkdir(save.folder);
  try {
    if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
    FS.mount(IDBFS, {}, save.folder);
  } catch (e) {
    Module['tidyshopRefuseStorage'](e);
    return;
  }
  addRunDependency('tidyshop-saves');
  try {
    FS.syncfs(true, function (error) {
      performance.mark('tidyshop-saves-read');
      if (error) Module['tidyshopRefuseStorage'](error);
      removeRunDependency('tidyshop-saves');
    });
  } catch (e) {
    Module['tidyshopRefuseStorage'](e);
    removeRunDependency('tidyshop-saves');
  }
});

// The driver: window.tidyshop.driver(line) is a promise of the reply line.
Module['tidyshopDriverCalls'] = { next: 1, waiting: {} };
Module['tidyshopDriverReply'] = function (id, reply) {
  var calls = Module['tidyshopDriverCalls'];
  var resolve = calls.waiting[id];
  delete calls.waiting[id];
  if (resolve) resolve(reply);
};
Module['tidyshopDriver'] = function (line) {
  return new Promise(function (resolve) {
    var calls = Module['tidyshopDriverCalls'];
    var id = calls.next++;
    calls.waiting[id] = resolve;
    Module['ccall']('tidyshop_driver', null, ['number', 'string'], [id, String(line)]);
  });
};

// Told once the first frame is on the screen, when the game quits, and when it fails.
Module['tidyshopFirstFrame'] = function () {
  if (Module['onFirstFrame']) Module['onFirstFrame']();
};
Module['tidyshopQuit'] = function () {
  if (Module['onQuit']) Module['onQuit']();
};
// An exception no game code caught stopped the game; why, in a line.
Module['tidyshopFailed'] = function (why) {
  if (Module['onFailure']) Module['onFailure'](why);
};

// The later data package is in the file system: later scenes may load.
Module['tidyshopDataArrived'] = function () {
  Module['ccall']('tidyshop_data_arrived', null, [], []);
};

// A point of the game's screen (driver coordinates, screen pixels) as a point of the page (CSS
// pixels from the viewport's top-left), where a touch or click lands on it.
Module['tidyshopToPage'] = function (x, y) {
  var area = JSON.parse(Module['ccall']('tidyshop_screen_area', 'string', [], []));
  var canvas = Module['canvas'];
  var box = canvas.getBoundingClientRect();
  var scale = box.width / canvas.width;
  return { x: box.left + (area[0] + x) * scale, y: box.top + (area[1] + y) * scale };
};

// Typing on a phone: SDL opens no on-screen keyboard in a browser, so while an input field has
// the focus the page keeps a real <input> over it (the engine's WebTextEntry). A phone opens its
// keyboard only for a focus made inside a tap, and the game sees a tap a frame later: at the
// end of each tap the engine says at once whether the tap chose a field, and the <input> is
// focused there and then. The <input> is transparent (the game draws the text and its caret),
// except while an IME composes, when it shows what is being composed. Its whole value goes to the
// game after each change outside a composition and at the composition's end; Return, Escape and
// Tab go as keys; its keys never reach SDL's handlers (they would type everything twice).
Module['tidyshopText'] = { box: null, wanted: false, closing: false, touching: false, composing: false, expires: 0 };

Module['tidyshopTextMake'] = function () {
  var entry = Module['tidyshopText'];
  if (entry.box) return entry.box;
  var box = document.createElement('input');
  box.type = 'text';
  box.id = 'tidyshop-text';
  box.autocomplete = 'off';
  box.spellcheck = false;
  box.setAttribute('autocapitalize', 'off');
  box.setAttribute('autocorrect', 'off');
  box.setAttribute('enterkeyhint', 'go');
  box.setAttribute('aria-label', '输入');
  var style = box.style;
  style.position = 'fixed';
  style.margin = '0';
  // The field's own frame stays in sight round what an IME composes.
  style.border = '3px solid transparent';
  style.backgroundClip = 'padding-box';
  style.padding = '0';
  style.outline = 'none';
  style.boxSizing = 'border-box';
  style.fontSize = '16px';
  style.zIndex = '5';
  box.className = 'tidyshop-text';
  Module['tidyshopTextLook'](box, false);
  var report = function () {
    if (entry.composing || entry.box !== box) return;
    var value = box.value;
    var caret = Array.from(value.slice(0, box.selectionEnd == null ? value.length : box.selectionEnd)).length;
    Module['ccall']('tidyshop_text_changed', null, ['string', 'number'], [value, caret]);
  };
  box.addEventListener('input', function (e) {
    if (!e.isComposing) report();
  });
  box.addEventListener('compositionstart', function () {
    entry.composing = true;
    Module['tidyshopTextLook'](box, true);
  });
  box.addEventListener('compositionend', function () {
    entry.composing = false;
    Module['tidyshopTextLook'](box, false);
    report();
  });
  box.addEventListener('select', report);
  box.tidyshopReport = report;
  box.addEventListener('keyup', function (e) {
    e.stopPropagation();
    report();
  });
  box.addEventListener('keypress', function (e) { e.stopPropagation(); });
  box.addEventListener('keydown', function (e) {
    e.stopPropagation();
    if (e.isComposing || e.keyCode === 229) return;
    var key = { Enter: 0, Escape: 1, Tab: e.shiftKey ? 3 : 2 }[e.key];
    if (key === undefined) return;
    e.preventDefault();
    report();
    Module['ccall']('tidyshop_text_key', null, ['number'], [key]);
  });
  box.addEventListener('blur', function () {
    // Switching to another window or tab keeps the edit: the browser gives the focus back.
    if (entry.closing || entry.box !== box || !document.hasFocus()) return;
    if (entry.wanted) Module['ccall']('tidyshop_text_blurred', null, [], []);
  });
  document.body.appendChild(box);
  entry.box = box;
  return box;
};

// Transparent over the game's own text, or showing what an IME composes.
Module['tidyshopTextLook'] = function (box, composing) {
  var style = box.style;
  style.backgroundColor = composing ? '#fffaf2' : 'transparent';
  style.color = composing ? '#4e342e' : 'transparent';
  style.caretColor = composing ? '#4e342e' : 'transparent';
  style.borderRadius = '10px';
};

Module['tidyshopTextFocus'] = function () {
  var box = Module['tidyshopText'].box;
  if (!box) return;
  // The page stands still: the game is laid out for the whole viewport.
  box.focus({ preventScroll: true });
  if (window.scrollX || window.scrollY) window.scrollTo(0, 0);
};

// The engine: an input field took the focus. Within a tap the <input> waits for the tap's end.
Module['tidyshopTextOpen'] = function (value, limit) {
  var entry = Module['tidyshopText'];
  entry.wanted = true;
  var made = !!entry.box;
  var box = Module['tidyshopTextMake']();
  box.value = value;
  if (limit > 0) box.maxLength = limit * 2; // maxLength counts UTF-16 units; the field counts characters
  else box.removeAttribute('maxlength');
  box.setSelectionRange(box.value.length, box.value.length);
  if (made || !entry.touching) Module['tidyshopTextFocus']();
};

// Screen pixels of the game (from its top-left corner) as CSS pixels of the page.
Module['tidyshopTextPlace'] = function (x, y, width, height, fontPixels, textInset) {
  var box = Module['tidyshopText'].box;
  if (!box) return;
  var corner = Module['tidyshopToPage'](x, y);
  var far = Module['tidyshopToPage'](x + width, y + height);
  var scale = (far.x - corner.x) / (width || 1);
  box.style.left = corner.x + 'px';
  box.style.top = corner.y + 'px';
  box.style.width = far.x - corner.x + 'px';
  box.style.height = far.y - corner.y + 'px';
  // At least 16px, or iOS zooms into the page when it focuses the <input>.
  box.style.fontSize = Math.max(16, fontPixels * scale) + 'px';
  box.style.paddingLeft = box.style.paddingRight = Math.max(0, textInset * scale - 3) + 'px';
};

// The field kept less than the <input> holds (its length limit).
Module['tidyshopTextSet'] = function (value) {
  var entry = Module['tidyshopText'];
  if (!entry.box || entry.composing) return;
  entry.box.value = value;
  entry.box.setSelectionRange(value.length, value.length);
};

// The field's edit ended: the <input> goes, and the phone's keyboard with it.
Module['tidyshopTextClose'] = function () {
  var entry = Module['tidyshopText'];
  entry.wanted = false;
  entry.composing = false;
  var box = entry.box;
  if (!box) return;
  entry.closing = true;
  entry.box = null;
  box.blur();
  box.remove();
  entry.closing = false;
};

Module['preRun'].push(function watchTaps() {
  var canvas = Module['canvas'];
  var entry = Module['tidyshopText'];
  if (!canvas) return;
  // The caret moved by a tap or a drag inside the <input>: the field's caret follows.
  document.addEventListener('selectionchange', function () {
    if (entry.box && document.activeElement === entry.box) entry.box.tidyshopReport();
  });
  canvas.addEventListener('touchstart', function () { entry.touching = true; }, { capture: true, passive: true });
  canvas.addEventListener('touchcancel', function (e) { entry.touching = e.touches.length > 0; }, { capture: true });
  canvas.addEventListener('touchend', function (e) {
    entry.touching = e.touches.length > 0;
    if (entry.wanted) {
      // The field took the focus during the tap.
      Module['tidyshopTextFocus']();
      return;
    }
    var touch = e.changedTouches[0];
    if (!touch || entry.box || !Module['calledRun']) return;
    var box = canvas.getBoundingClientRect();
    if (!Module['ccall']('tidyshop_text_field_at', 'number', ['number', 'number'],
                         [touch.clientX - box.left, touch.clientY - box.top])) return;
    // The game sees this tap in its next frame and opens the field; until then the <input> sits
    // under the finger, already focused.
    var made = Module['tidyshopTextMake']();
    made.style.left = touch.clientX - 1 + 'px';
    made.style.top = touch.clientY - 1 + 'px';
    made.style.width = made.style.height = '2px';
    Module['tidyshopTextFocus']();
    var expires = (entry.expires = performance.now() + 1000);
    setTimeout(function () {
      if (!entry.wanted && entry.box === made && entry.expires === expires) Module['tidyshopTextClose']();
    }, 1000);
  }, { capture: true });
});

// The phone's keyboard never scrolls the page: the game keeps the whole viewport. (This file
// runs in the thread workers too, which have no window.)
if (typeof window !== 'undefined') {
  var tidyshopUnscroll = function () {
    if (window.scrollX || window.scrollY) window.scrollTo(0, 0);
  };
  window.addEventListener('scroll', tidyshopUnscroll);
  if (window.visualViewport) window.visualViewport.addEventListener('scroll', tidyshopUnscroll);
}
