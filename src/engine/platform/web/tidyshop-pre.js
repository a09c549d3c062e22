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

// Told once the first frame is on the screen, and when the game quits.
Module['tidyshopFirstFrame'] = function () {
  if (Module['onFirstFrame']) Module['onFirstFrame']();
};
Module['tidyshopQuit'] = function () {
  if (Module['onQuit']) Module['onQuit']();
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
