// Runs inside the program's script before it starts. The data folder is the browser's own
// storage (IndexedDB): it is read in before the program runs and copied back whenever the
// program asks (after every file it replaces). The page's visibility, its going away and the
// player's first touch are passed on to the program.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('cave-storage');
  FS.syncfs(true, function (error) {
    if (error) {
      console.warn('cave-merge: the browser storage could not be read (' + error +
                   '); the game starts without its saved game and will not keep one');
    }
    removeRunDependency('cave-storage');
  });
});

// One copy at a time; a request during a copy makes one more copy after it.
(function () {
  var copying = false;
  var again = false;
  Module.caveStorageIdle = true;
  Module.caveSyncStorage = function () {
    if (copying) {
      again = true;
      return;
    }
    copying = true;
    Module.caveStorageIdle = false;
    FS.syncfs(false, function (error) {
      copying = false;
      if (error) console.error('cave-merge: the data folder could not be stored in the browser: ' + error);
      if (again) {
        again = false;
        Module.caveSyncStorage();
      } else {
        Module.caveStorageIdle = true;
      }
    });
  };
})();

// Called by the program once the game runs.
Module.caveGameStarted = function () {
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') {
      Module._cave_page_hidden();
    } else {
      Module._cave_page_shown();
    }
  });
  window.addEventListener('pagehide', function () {
    Module._cave_page_hidden();
  });
  // Browsers allow sound only from inside the handler of a touch, click or key.
  var gestures = ['pointerdown', 'pointerup', 'touchend', 'mousedown', 'keydown'];
  function touched() {
    if (!Module._cave_first_touch()) return;
    gestures.forEach(function (name) {
      window.removeEventListener(name, touched, true);
    });
  }
  gestures.forEach(function (name) {
    window.addEventListener(name, touched, true);
  });
};
