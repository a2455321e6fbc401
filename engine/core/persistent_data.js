// The web build's per-user data folder (user_data_dir, files.cpp) in the browser's lasting storage: a page's
// own file system is gone once the page closes, so the folder is an IndexedDB-backed mount. Its files are
// read from the browser's storage before main runs, and persist_user_data (after every replacing write,
// rename and removal) copies the folder back. A failed copy is a warning: the program and what it holds in
// memory go on, and the next change tries again.
//
// Module.vostrelStorage tells the page how it went: loaded (the stored files are in place), copies (copies
// finished), busy (a copy runs or is due), error (the last failure, '' after a success).
(function () {
  const DATA_DIR = '/vostrel';  // files.cpp's WEB_DATA_DIR
  const state = { loaded: false, copies: 0, busy: false, error: '' };
  Module['vostrelStorage'] = state;
  let mounted = false;
  let copying = false;
  let again = false;
  let warned = false;

  function failed(what, error) {
    state.error = what + ': ' + (error && error.message ? error.message : String(error));
    // One line per run of failures, not one per save.
    if (!warned) console.warn('[files] ' + state.error + '; the data stay in this page until it closes');
    warned = true;
  }

  function load() {
    try {
      FS.mkdirTree(DATA_DIR);
      FS.mount(IDBFS, {}, DATA_DIR);
      mounted = true;
    } catch (error) {
      failed('cannot use the browser storage for ' + DATA_DIR, error);
      return;
    }
    addRunDependency('vostrel-user-data');
    FS.syncfs(true, (error) => {
      if (error) failed('cannot read the saved data from the browser storage', error);
      else state.loaded = true;
      removeRunDependency('vostrel-user-data');
    });
  }

  function copy() {
    copying = true;
    again = false;
    FS.syncfs(false, (error) => {
      copying = false;
      if (error) {
        failed('cannot copy the data to the browser storage', error);
      } else {
        state.copies += 1;
        if (state.error !== '') console.log('[files] the browser storage holds the data again');
        state.error = '';
        warned = false;
      }
      if (again) copy();
      else state.busy = false;
    });
  }

  // Changes made while a copy runs are in the folder already: one more copy after it takes them all.
  Module['vostrelPersist'] = function () {
    if (!mounted) return;
    state.busy = true;
    if (copying) again = true;
    else copy();
  };

  if (!Module['preRun']) Module['preRun'] = [];
  else if (typeof Module['preRun'] == 'function') Module['preRun'] = [Module['preRun']];
  Module['preRun'].push(load);
})();
