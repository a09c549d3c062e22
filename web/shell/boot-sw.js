// Starts the site's service worker and says when the game may start: the page loads the game once
// window.tidyshopShell.ready resolves (it never resolves when the page is about to reload).
//
// - A page the worker serves, with a newer build waiting: the worker takes over (only when this
//   is the only open page) and the page reloads before it has loaded a file of the game.
// - A page without cross-origin isolation (a host that cannot send the headers): it waits until
//   the worker is active and reloads once, so the worker serves it with the headers. A page whose
//   script tag says data-isolation="optional" skips this (a build without threads).
// - A page already isolated on its first visit starts at once; the worker is registered once the
//   game has all its data (tidyshop-data-ready, 30 s at the latest), so keeping the whole site
//   neither competes with the first start nor fetches again what the game has just fetched (the
//   worker revalidates: the host answers 304).
// The isolation reload is made at most once in a row (sessionStorage), so it cannot loop; the
// reload for a new build cannot loop either: each one follows a build taking over.
(function () {
  'use strict';
  const script = document.currentScript;
  const wantsIsolation = !(script && script.dataset.isolation === 'optional');
  const workerUrl = new URL('sw.js', script ? script.src : location.href).href;
  const RELOAD_KEY = 'tidyshop-shell-reload';
  let start;
  const shell = {
    ready: new Promise((resolve) => (start = resolve)),
    state: 'starting',
    version: null, // the build the worker serves this page, once it has said
  };
  window.tidyshopShell = shell;

  function setState(state) {
    shell.state = state;
    window.dispatchEvent(new CustomEvent('tidyshop-shell', { detail: state }));
  }

  function startGame(state) {
    setState(state);
    start();
  }

  // Whether this tab reloaded just before this page for isolation; cleared at once, so only a
  // second isolation reload in a row is refused.
  let reloadedForIsolation = true;  // without storage for the guard, never reload for it
  let reloadedForNewBuild = true;
  try {
    const last = sessionStorage.getItem(RELOAD_KEY);
    reloadedForIsolation = last === 'isolation';
    reloadedForNewBuild = last === 'new build';
    sessionStorage.removeItem(RELOAD_KEY);
  } catch (e) {}

  function reloadForIsolation() {
    if (reloadedForIsolation) return false;
    try {
      sessionStorage.setItem(RELOAD_KEY, 'isolation');
    } catch (e) {
      return false;
    }
    setState('reloading for isolation');
    location.reload();
    return true;
  }

  function reloadForNewBuild() {
    setState('reloading for a new build');
    location.reload();
  }

  function timeout(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
  }

  function ask(worker, type) {
    return new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = (event) => resolve(event.data);
      worker.postMessage({ type }, [channel.port2]);
    });
  }

  function activeWorker(registration) {
    if (registration.active) return Promise.resolve(registration.active);
    return navigator.serviceWorker.ready.then((r) => r.active);
  }

  function registerLater() {
    let done = false;
    const register = () => {
      if (done) return;
      done = true;
      navigator.serviceWorker.register(workerUrl).catch((e) => console.warn('service worker:', e.message));
    };
    window.addEventListener('tidyshop-data-ready', register, { once: true });
    setTimeout(register, 30000);
  }

  // Asks the waiting build to take over, a few times: a page that has just closed or reloaded
  // can still be counted as open for a moment. True when it did (the page then reloads).
  async function takeOver(registration) {
    setState('taking over');
    for (let attempt = 0; attempt < 4 && registration.waiting; attempt++) {
      const answer = await Promise.race([ask(registration.waiting, 'take-over'), timeout(2000)]);
      if (answer && answer.activated) {
        // controllerchange reloads the page. Chromium can leave a build that was asked while the
        // page still fetched parked in waiting; one reload then asks again.
        await timeout(3000);
        if (reloadedForNewBuild) return false;
        try {
          sessionStorage.setItem(RELOAD_KEY, 'new build');
        } catch (e) {
          return false;
        }
        reloadForNewBuild();
        return true;
      }
      await timeout(250);
    }
    return false;
  }

  async function boot() {
    const sw = navigator.serviceWorker;
    if (!sw || !window.isSecureContext) return startGame('no service worker');
    const controlled = Boolean(sw.controller);
    if (!controlled && (crossOriginIsolated || !wantsIsolation)) {
      registerLater();
      return startGame('first visit');
    }
    if (controlled) {
      // Another page made a newer build take over: this one's later files would come from it.
      sw.addEventListener('controllerchange', reloadForNewBuild);
    }
    let registration;
    try {
      registration = await sw.register(workerUrl);
    } catch (e) {
      console.warn('service worker:', e.message);
      return startGame('no service worker');
    }
    if (controlled && registration.waiting && (await takeOver(registration))) return;
    if (!crossOriginIsolated && wantsIsolation) {
      setState('keeping the site');
      await activeWorker(registration);
      if (reloadForIsolation()) return;
      console.warn('the page is not cross-origin isolated; the game may not start');
    }
    if (sw.controller) ask(sw.controller, 'version').then((answer) => (shell.version = answer.version));
    startGame(controlled ? 'kept build' : 'first visit');
  }

  boot();
})();
