// The page around the game: turns the address's query into the game's flags, mounts the save
// folder on the browser's storage before the game starts, and starts audio on the first touch.
(function () {
  'use strict';
  const query = new URLSearchParams(window.location.search);
  const status = document.getElementById('status');

  // Only these query keys become flags; anything else in the address is ignored.
  const valued = { autoplay: '--autoplay', seed: '--seed', 'autoplay-skill': '--autoplay-skill',
                   env: '--env', frames: '--frames', seconds: '--seconds', 'safe-area': '--safe-area' };
  const switches = { offline: '--offline', 'autoplay-video': '--autoplay-video',
                     'autoplay-skip-ads': '--autoplay-skip-ads' };
  const args = [];
  for (const [key, flag] of Object.entries(valued)) {
    const value = query.get(key);
    if (value !== null && /^[A-Za-z0-9.,_-]{1,32}$/.test(value)) args.push(flag, value);
  }
  for (const [key, flag] of Object.entries(switches)) {
    if (query.has(key) && query.get(key) !== '0') args.push(flag);
  }
  if (!query.has('safe-area')) {
    // The notch and the home bar, in drawable pixels as the game measures its screen.
    const style = getComputedStyle(document.getElementById('insets'));
    const px = (side) => Math.round((parseFloat(style['padding' + side]) || 0) * (window.devicePixelRatio || 1));
    const insets = [px('Left'), px('Bottom'), px('Right'), px('Top')];
    if (insets.some((v) => v > 0)) args.push('--safe-area', insets.join(','));
  }

  const page = (window.mintline = { state: 'loading', exitCode: null, firstFrameMs: null, args: args });

  // Browsers keep audio suspended until the player touches the page.
  function resumeAudio() {
    const sdl = window.Module && window.Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  for (const type of ['touchstart', 'touchend', 'mousedown', 'keydown'])
    window.addEventListener(type, resumeAudio, { capture: true, passive: true });

  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    preRun: [function () {
      FS.mkdir('/data');
      FS.mount(IDBFS, {}, '/data');
      addRunDependency('mintline-storage');
      FS.syncfs(true, function (err) {
        if (err) console.warn('mintline: saved data could not be read from browser storage: ' + err);
        removeRunDependency('mintline-storage');
      });
    }],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) { if (page.state === 'loading') status.textContent = text || 'Loading…'; },
    onFirstFrame: function () {
      page.state = 'running';
      page.firstFrameMs = Math.round(performance.now());
      status.style.display = 'none';
      console.log('mintline: first frame at ' + page.firstFrameMs + ' ms');
    },
    onGameExit: function (code) {
      page.state = 'exited';
      page.exitCode = code;
      console.log('mintline: exited with code ' + code);
    },
    storagePersisted: function () { return !!Module._mintline_data_persisted(); },
  };
  window.addEventListener('error', function () { status.textContent = 'Mintline could not start in this browser.'; });
})();
