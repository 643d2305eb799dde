// The page helper's part that lives beside the page's own scripts: what
// needs the page's globals (its window.open, its media session and media
// elements, YouTube's player and its idea of visibility). Everything else
// runs in the browser's isolated world (helper.js), out of the page's reach.
// Messages go through the page's window.ipc, which the browser trusts only
// for `media` and `popupBlocked`.
(function () {
  'use strict';

  // Own guard: each world has its own window, so the helper world's
  // `__orvelInjected` cannot tell this part that it already ran.
  const GUARD = '__orvelPageWorld';
  if (Object.prototype.hasOwnProperty.call(window, GUARD)) return;
  try {
    Object.defineProperty(window, GUARD, {value: true});
  } catch (e) {
    return;
  }

  // Taken now, before any page script can replace them.
  const now = Date.now;
  const stringify = JSON.stringify;
  const assign = Object.assign;
  const keysOf = Object.keys;
  const define = Object.defineProperty;
  const NativeURL = window.URL;
  const setTimer = window.setTimeout.bind(window);
  const post = window.ipc && window.ipc.postMessage;

  // A prototype-less record: a setter a page puts on Object.prototype never
  // sees the configuration merged into it.
  const config = assign(Object.create(null), /*__ORVEL_CONFIG__*/{});
  const followers = [];

  function send(message) {
    try {
      if (post) post(stringify(message));
    } catch (e) {}
  }

  function absolute(address) {
    try {
      return new NativeURL(String(address), document.baseURI).href;
    } catch (e) {
      return '';
    }
  }

  function isWeb(address) {
    return /^https?:/i.test(address);
  }

  // --- start: the browser has no account chooser of its own; pages fall
  // back to their ordinary sign-in window.
  for (const name of ['IdentityCredential', 'IdentityProvider']) {
    try {
      delete window[name];
    } catch (e) {}
  }

  define(window, '__orvelSetConfig', {
    value: function (c) {
      try {
        const next = c && typeof c === 'object' ? c : {};
        for (const key of keysOf(next)) config[key] = next[key];
      } catch (e) {}
      for (const follower of followers) {
        try {
          follower();
        } catch (e) {}
      }
    },
  });

  // The browser's own pages get nothing more.
  if (location.protocol === 'orvel:') return;

  // --- gestures: trusted input only; a page's synthetic events count for nothing.
  let lastGesture = -Infinity;
  let lastClickAt = -Infinity;
  let lastClickTarget = null;
  // The user's acts, counted: a press of a pointer or of a key not held
  // down begins one; the mouse, touch and click events that follow it are
  // part of it. A click that no press began (assistive technology) is an
  // act of its own.
  let acts = 0;
  let lastActAt = -Infinity;
  let pressed = false;
  for (const type of ['pointerdown', 'mousedown', 'keydown', 'touchend', 'click']) {
    addEventListener(
      type,
      (e) => {
        if (!e.isTrusted) return;
        lastGesture = now();
        const repeat = type === 'keydown' && e.repeat;
        if (!repeat && (type === 'pointerdown' || type === 'keydown' || !pressed)) {
          acts++;
          lastActAt = lastGesture;
        }
        if (!repeat) pressed = type !== 'click';
        if (type === 'click') {
          lastClickAt = lastGesture;
          lastClickTarget = e.target;
        }
      },
      {capture: true, passive: true},
    );
  }

  // --- pop-up guard
  const SECOND_LEVEL = new Set([
    'com', 'net', 'org', 'gov', 'edu', 'co', 'ac', 'info', 'biz', 'name', 'pro', 'int', 'health',
  ]);
  const REAL_CONTROL =
    'a[href],button,input,select,textarea,label,summary,[role="button"],[role="link"],[role="menuitem"],' +
    '[role="tab"],[onclick],[contenteditable="true"]';

  function registrable(host) {
    const labels = host.split('.');
    const n = labels.length;
    const keep = n > 2 && labels[n - 1].length === 2 && SECOND_LEVEL.has(labels[n - 2]) ? 3 : 2;
    return labels.slice(-keep).join('.');
  }

  function hostOf(address) {
    try {
      return new NativeURL(address).hostname.toLowerCase();
    } catch (e) {
      return '';
    }
  }

  function crossSite(address) {
    if (!isWeb(address) || !isWeb(location.href)) return false;
    return registrable(hostOf(address)) !== registrable(location.hostname.toLowerCase());
  }

  // The browser's sign-in test, with the table it sent along.
  function isSignIn(address) {
    let url;
    try {
      url = new NativeURL(address);
    } catch (e) {
      return false;
    }
    if (url.protocol !== 'https:') return false;
    const host = url.hostname.replace(/\.+$/, '').toLowerCase();
    const table = config.signIn || {};
    if (Array.isArray(table.hosts) && table.hosts.includes(host)) return true;
    for (const entry of Array.isArray(table.paths) ? table.paths : []) {
      if (!Array.isArray(entry) || typeof entry[0] !== 'string' || typeof entry[1] !== 'string') continue;
      const [h, fragment] = entry;
      const matches = h.startsWith('.') ? host.length >= h.length && host.endsWith(h) : host === h;
      if (matches && url.pathname.includes(fragment)) return true;
    }
    const query = url.searchParams;
    return query.has('client_id') && (query.has('redirect_uri') || query.has('response_type'));
  }

  function beingSignedIn(address) {
    return now() - lastGesture <= 10000 && isSignIn(address);
  }

  function realControl(element) {
    for (let i = 0; element && i < 6 && element !== document.body; i++, element = element.parentElement) {
      try {
        if (element.matches && element.matches(REAL_CONTROL)) return true;
      } catch (e) {}
    }
    return false;
  }

  // A window to another site needs a recent click on a control.
  function refusesAnotherSite(address) {
    if (!crossSite(address) || beingSignedIn(address)) return false;
    return now() - lastClickAt > 1500 || !realControl(lastClickTarget);
  }

  // One act of the user opens one window; the browser bounds the rest
  // (and a site allowed pop-ups) on its side too. Without a recent act the
  // engine's own gate refuses what no allowance lets through.
  let spentAct = 0;
  function refuses(address) {
    if (window.__orvelPopupsAllowed) return false;
    if (refusesAnotherSite(address)) return true;
    if (now() - lastActAt > 1500) return false;
    if (spentAct === acts) return true;
    spentAct = acts;
    return false;
  }

  // The refusals of one run of the page's script are one burst, reported
  // once: a loop of window.open costs one report, not one a call.
  let inBurst = false;
  function reportRefused(address) {
    if (inBurst) return;
    inBurst = true;
    setTimer(() => {
      inBurst = false;
    }, 0);
    send({t: 'popupBlocked', url: address});
  }

  const nativeOpen = window.open;
  define(window, 'open', {
    value: function open(url) {
      try {
        const address = absolute(url === undefined ? '' : url);
        if (refuses(address)) {
          reportRefused(address);
          return null;
        }
      } catch (e) {}
      return nativeOpen.apply(this == null ? window : this, arguments);
    },
    writable: true,
    configurable: true,
    enumerable: true,
  });

  // --- media session: what the page registered, for the browser's controls.
  const session = navigator.mediaSession || null;
  const handlers = new Map();
  let positionState = null;
  let reading = 0; // the regular reading's timer, once media showed (startReading)
  const SessionProto = window.MediaSession && window.MediaSession.prototype;
  if (SessionProto && typeof SessionProto.setActionHandler === 'function') {
    const nativeSetHandler = SessionProto.setActionHandler;
    define(SessionProto, 'setActionHandler', {
      value: function setActionHandler(action, handler) {
        if (typeof handler === 'function') handlers.set(String(action), handler);
        else if (handler == null) handlers.delete(String(action));
        startReading();
        return nativeSetHandler.apply(this, arguments);
      },
      writable: true,
      configurable: true,
    });
  }
  if (SessionProto && typeof SessionProto.setPositionState === 'function') {
    const nativeSetPosition = SessionProto.setPositionState;
    define(SessionProto, 'setPositionState', {
      value: function setPositionState(state) {
        const result = nativeSetPosition.apply(this, arguments);
        if (state == null) {
          positionState = null;
        } else {
          positionState = {
            duration: Number(state.duration),
            position: Number(state.position) || 0,
            rate: Number(state.playbackRate) || 1,
            at: now(),
          };
        }
        startReading();
        return result;
      },
      writable: true,
      configurable: true,
    });
  }

  // A session given what plays, or said to play, without any player.
  for (const name of ['metadata', 'playbackState']) {
    const d = SessionProto && Object.getOwnPropertyDescriptor(SessionProto, name);
    if (!d || !d.set) continue;
    define(SessionProto, name, {
      get: d.get,
      set: function (value) {
        d.set.call(this, value);
        startReading();
      },
      enumerable: d.enumerable,
      configurable: true,
    });
  }

  // --- players: the document's, and those started outside it.
  const MEDIA_EVENTS = [
    'play', 'playing', 'pause', 'ended', 'loadedmetadata', 'durationchange', 'seeked', 'ratechange', 'emptied',
    'enterpictureinpicture', 'leavepictureinpicture',
  ];
  const outside = new Set();
  const MediaProto = window.HTMLMediaElement && window.HTMLMediaElement.prototype;
  const nativePlay = MediaProto && MediaProto.play;

  function playPlayer(player) {
    try {
      const started = nativePlay.call(player);
      if (started && typeof started.catch === 'function') started.catch(() => {});
    } catch (e) {}
  }

  if (nativePlay) {
    define(MediaProto, 'play', {
      value: function play() {
        try {
          if (!this.isConnected && !outside.has(this)) {
            outside.add(this);
            for (const type of MEDIA_EVENTS) this.addEventListener(type, onMediaEvent);
          }
        } catch (e) {}
        return nativePlay.apply(this, arguments);
      },
      writable: true,
      configurable: true,
      enumerable: true,
    });
  }
  for (const type of MEDIA_EVENTS) document.addEventListener(type, onMediaEvent, true);

  function players() {
    return [...document.querySelectorAll('video, audio'), ...outside];
  }

  function currentPlayer() {
    const list = players();
    return (
      list.find((p) => !p.paused && !p.ended) || list.find((p) => p.currentTime > 0) || list[0] || null
    );
  }

  function finite(n, otherwise) {
    return typeof n === 'number' && isFinite(n) ? n : otherwise;
  }

  function moveTo(player, seconds) {
    if (!isFinite(seconds)) return;
    const duration = player.duration;
    let at = Math.max(0, seconds);
    if (isFinite(duration)) at = Math.min(at, duration);
    player.currentTime = at;
  }

  // A failing or missing handler counts as not handled.
  function callHandler(action, details) {
    const handler = handlers.get(action);
    if (!handler) return false;
    try {
      handler(assign({action}, details || {}));
      return true;
    } catch (e) {
      return false;
    }
  }

  function clickNextButton() {
    const button = document.querySelector('.ytp-next-button');
    if (!button) return false;
    button.click();
    return true;
  }

  define(window, '__orvelMedia', {
    value: function (action, value) {
      try {
        const player = currentPlayer();
        const amount = Number(value);
        switch (action) {
          case 'toggle':
            if (player) {
              if (player.paused || player.ended) playPlayer(player);
              else player.pause();
            } else {
              callHandler(session && session.playbackState === 'playing' ? 'pause' : 'play');
            }
            break;
          case 'play':
            if (player) playPlayer(player);
            else callHandler('play');
            break;
          case 'pause':
            if (player) player.pause();
            else callHandler('pause');
            break;
          case 'next':
            if (!callHandler('nexttrack') && !clickNextButton() && player) moveTo(player, player.currentTime + 10);
            break;
          case 'prev':
            if (!callHandler('previoustrack') && player) moveTo(player, player.currentTime - 10);
            break;
          case 'seek':
            if (!isFinite(amount)) break;
            if (player) moveTo(player, amount);
            else callHandler('seekto', {seekTime: Math.max(0, amount)});
            break;
          case 'seekBy':
            if (!isFinite(amount)) break;
            if (player) moveTo(player, player.currentTime + amount);
            else callHandler(amount < 0 ? 'seekbackward' : 'seekforward', {seekOffset: Math.abs(amount)});
            break;
          default:
            return;
        }
      } catch (e) {}
      scheduleReport(150);
    },
  });

  // --- what plays, for the browser
  const onYouTube = /(^|\.)youtube\.com$/.test(location.hostname.toLowerCase());
  const VIDEO_ID = /^[\w-]{6,20}$/;

  function videoId() {
    try {
      const id = new NativeURL(location.href).searchParams.get('v');
      return id && VIDEO_ID.test(id) ? id : '';
    } catch (e) {
      return '';
    }
  }

  function webAddress(address) {
    const full = address ? absolute(address) : '';
    return isWeb(full) ? full : '';
  }

  // The largest picture not above 640 × 640 (later ones win ties), else the
  // last one, else YouTube's preview of the video, else the poster.
  function artwork(meta, player) {
    let best = '';
    let bestArea = -1;
    let last = '';
    const entries = meta && meta.artwork ? Array.from(meta.artwork) : [];
    for (const entry of entries) {
      if (!entry || !entry.src) continue;
      last = String(entry.src);
      const size = /(\d+)x(\d+)/i.exec(String(entry.sizes || ''));
      const area = size ? Number(size[1]) * Number(size[2]) : 0;
      if (area <= 640 * 640 && area >= bestArea) {
        best = last;
        bestArea = area;
      }
    }
    let picture = best || last;
    if (!picture && onYouTube && videoId()) picture = 'https://i.ytimg.com/vi/' + videoId() + '/mqdefault.jpg';
    if (!picture && player && player.poster) picture = player.poster;
    return webAddress(picture);
  }

  function buildReport() {
    const player = currentPlayer();
    const meta = session && session.metadata;
    if (!player && !meta) return {t: 'media', none: true};
    const playing = player ? !player.paused && !player.ended : !!session && session.playbackState === 'playing';
    let position = 0;
    let duration = 0;
    let rate = 1;
    if (player) {
      position = finite(player.currentTime, 0);
      duration = finite(player.duration, 0);
      rate = finite(player.playbackRate, 1);
    } else if (positionState) {
      duration = finite(positionState.duration, 0);
      rate = positionState.rate;
      position = positionState.position;
      if (playing) position += ((now() - positionState.at) / 1000) * rate;
      if (duration > 0) position = Math.min(position, duration);
      position = finite(Math.max(0, position), 0);
    }
    return {
      t: 'media',
      playing,
      title: String((meta && meta.title) || document.title || ''),
      artist: String((meta && meta.artist) || ''),
      album: String((meta && meta.album) || ''),
      artwork: artwork(meta, player),
      position,
      duration,
      rate,
      video: !!player && player.localName === 'video' && player.videoWidth > 0 && player.videoHeight > 0,
      canPrev: handlers.has('previoustrack'),
      canNext: handlers.has('nexttrack') || (onYouTube && !!document.querySelector('.ytp-next-button')),
      pip: !!document.pictureInPictureElement,
    };
  }

  function reportKey(r) {
    return stringify([
      r.none, r.title, r.artist, r.artwork, r.playing, r.canNext, r.canPrev, r.video, r.pip,
      Math.round(r.duration || 0),
    ]);
  }

  let lastKey = null;
  let everSent = false;
  let ticks = 0;
  let pendingReport = 0;

  // Nothing is said until something plays; after that every change is.
  function sendReport(report) {
    if (!everSent && !report.playing) return;
    everSent = true;
    lastKey = reportKey(report);
    send(report);
  }

  function scheduleReport(delay) {
    startReading();
    clearTimeout(pendingReport);
    pendingReport = setTimeout(() => {
      pendingReport = 0;
      try {
        sendReport(buildReport());
      } catch (e) {}
    }, delay);
  }

  function onMediaEvent() {
    scheduleReport(300);
  }

  // The regular reading starts with the first sign of media (a player's
  // event, a media session call, a command from the browser): a page that
  // never plays anything is not woken for it every second.
  function startReading() {
    if (reading) return;
    reading = setInterval(() => {
      ticks++;
      try {
        const report = buildReport();
        if (reportKey(report) !== lastKey || (report.playing && ticks % 5 === 0)) sendReport(report);
      } catch (e) {}
    }, 1000);
  }

  if (!onYouTube) return;

  // --- YouTube
  function onParse(fn) {
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', fn, {once: true});
    else fn();
  }

  function addStyle(text, marker) {
    const style = document.createElement('style');
    style.setAttribute(marker, '');
    style.textContent = text;
    (document.head || document.documentElement).appendChild(style);
    return style;
  }

  function shown(element) {
    return !!element && element.getClientRects().length > 0;
  }

  // Background play: the page believes it is seen, and its owner present.
  const nativeHidden = (name) => {
    const d = Object.getOwnPropertyDescriptor(Document.prototype, name);
    return d && d.get ? () => d.get.call(document) : () => undefined;
  };
  const realHidden = nativeHidden('hidden');
  for (const [name, seen] of [
    ['hidden', false],
    ['webkitHidden', false],
    ['visibilityState', 'visible'],
    ['webkitVisibilityState', 'visible'],
  ]) {
    const real = nativeHidden(name);
    try {
      define(document, name, {get: () => (config.youtubeBackground ? seen : real()), configurable: true});
    } catch (e) {}
  }
  for (const type of ['visibilitychange', 'webkitvisibilitychange', 'blur']) {
    addEventListener(
      type,
      (e) => {
        if (!config.youtubeBackground) return;
        if (type === 'blur' && e.target !== window) return;
        e.stopImmediatePropagation();
      },
      true,
    );
  }

  // A confirm dialog opened right after the user's own input (removing a
  // video from a list, say) is theirs to answer: only one that came up while
  // the user did nothing is the idle check.
  const dialogSeen = new WeakMap();
  function idleDialog(dialog) {
    if (!dialogSeen.has(dialog)) dialogSeen.set(dialog, now());
    return dialogSeen.get(dialog) - lastGesture > 10000;
  }
  function confirmIdleCheck() {
    for (const dialog of document.querySelectorAll('ytmusic-you-there-renderer')) {
      if (!shown(dialog)) continue;
      const button = dialog.querySelector('button, [role="button"]');
      if (button) button.click();
    }
    for (const dialog of document.querySelectorAll(
      'yt-confirm-dialog-renderer, tp-yt-paper-dialog[opened] yt-confirm-dialog-renderer',
    )) {
      if (!shown(dialog) || !idleDialog(dialog)) continue;
      const button =
        dialog.querySelector('#confirm-button button') ||
        dialog.querySelector('#confirm-button') ||
        dialog.querySelector('button');
      if (button) button.click();
    }
  }
  setInterval(() => {
    if (!config.youtubeBackground) return;
    try {
      window._lact = now();
      confirmIdleCheck();
    } catch (e) {}
  }, 5000);

  // Ad skipping.
  const AD_CONTAINERS = [
    'ytd-ad-slot-renderer', 'ytd-in-feed-ad-layout-renderer', 'ytd-banner-promo-renderer', '#player-ads',
    '#masthead-ad', 'ytd-promoted-sparkles-web-renderer', 'ytd-display-ad-renderer', 'ytd-statement-banner-renderer',
    '.ytd-merch-shelf-renderer', 'ytm-promoted-sparkles-web-renderer',
  ];
  const SKIP_BUTTONS =
    '.ytp-skip-ad-button, .ytp-ad-skip-button, .ytp-ad-skip-button-modern, .ytp-ad-skip-button-container button';
  let mutedForAd = null;

  onParse(() => {
    if (config.youtubeSkipAds) addStyle(AD_CONTAINERS.join(',\n') + ' { display: none !important; }', 'data-orvel');
  });

  function showsAd(player) {
    return !!player && (player.classList.contains('ad-showing') || player.classList.contains('ad-interrupting'));
  }

  // The engine's player may flip the element's mute along with a change
  // of rate (WebKitGTK does going to a rate it plays silently): the mute is
  // kept as it was.
  function setRate(video, rate) {
    if (video.playbackRate === rate) return;
    const muted = video.muted;
    video.playbackRate = rate;
    if (video.muted !== muted) video.muted = muted;
  }

  function skipAds() {
    const skip = document.querySelector(SKIP_BUTTONS);
    if (skip) skip.click();
    const player = document.querySelector('.html5-video-player');
    const video = player && player.querySelector('video');
    if (!video) return;
    if (showsAd(player)) {
      if (!video.muted) {
        video.muted = true;
        mutedForAd = video;
      }
      if (isFinite(video.duration) && video.duration - video.currentTime > 0.2) {
        video.currentTime = video.duration - 0.1;
      }
      setRate(video, 16);
      return;
    }
    // Loading the next source may already have put the rate back by
    // itself; the sound still has to come back.
    if (video.playbackRate === 16) setRate(video, 1);
    if (mutedForAd === video) {
      video.muted = false;
      mutedForAd = null;
    }
  }
  setInterval(() => {
    if (!config.youtubeSkipAds) return;
    try {
      skipAds();
    } catch (e) {}
  }, 250);

  // Tuning, each part once per video so that a choice made by hand stays.
  const QUALITY = {2160: 'hd2160', 1440: 'hd1440', 1080: 'hd1080', 720: 'hd720', 480: 'large', 360: 'medium'};
  const LEVELS = ['highres', 'hd2880', 'hd2160', 'hd1440', 'hd1080', 'hd720', 'large', 'medium', 'small', 'tiny'];
  const SHORTS = [
    'ytd-reel-shelf-renderer',
    'ytd-rich-shelf-renderer[is-shorts]',
    'ytd-rich-section-renderer:has(ytd-rich-shelf-renderer[is-shorts])',
    'ytd-reel-item-renderer',
    'ytd-guide-entry-renderer:has(a[title="Shorts"])',
    'ytd-mini-guide-entry-renderer[aria-label="Shorts"]',
    'ytd-video-renderer:has(a[href^="/shorts/"])',
    'ytd-grid-video-renderer:has(a[href^="/shorts/"])',
    'ytd-rich-item-renderer:has(a[href^="/shorts/"])',
    'ytd-compact-video-renderer:has(a[href^="/shorts/"])',
    'yt-tab-shape[tab-title="Shorts"]',
    'yt-chip-cloud-chip-renderer:has([title="Shorts"])',
    'ytm-reel-shelf-renderer',
    'ytm-shorts-lockup-view-model',
    'ytm-pivot-bar-item-renderer:has(.pivot-shorts)',
  ];
  const END_CARDS = [
    '.ytp-ce-element', '.ytp-endscreen-content', '.ytp-pause-overlay', '.ytp-suggestion-set', '.ytp-fullscreen-grid',
    '.ytp-videowall-still',
  ];
  let tuneStyle = null;
  let qualityFor = null;
  let theaterFor = null;

  function wantedQuality() {
    return QUALITY[config.youtubeQuality] || '';
  }

  function tuningOn() {
    return !!(config.youtubeHideShorts || config.youtubeHideEndCards || wantedQuality() || config.youtubeTheater);
  }

  function videoKey() {
    return videoId() || location.pathname;
  }

  function tuneStyles() {
    const rules = [];
    if (config.youtubeHideShorts) rules.push(SHORTS.join(',\n') + ' { display: none !important; }');
    if (config.youtubeHideEndCards) rules.push(END_CARDS.join(',\n') + ' { display: none !important; }');
    const text = rules.join('\n');
    if (!tuneStyle || !tuneStyle.isConnected) {
      if (!text || !(document.head || document.documentElement)) return;
      tuneStyle = addStyle(text, 'data-orvel-yt');
    } else if (tuneStyle.textContent !== text) {
      tuneStyle.textContent = text;
    }
  }

  function leaveShorts() {
    if (!config.youtubeHideShorts) return;
    const shorts = /^\/shorts\/([\w-]{6,20})$/.exec(location.pathname);
    if (shorts) location.replace('/watch?v=' + shorts[1]);
  }

  function pickQuality(offered, wanted) {
    const known = offered.filter((level) => LEVELS.includes(level));
    for (let i = LEVELS.indexOf(wanted); i >= 0 && i < LEVELS.length; i++) {
      if (known.includes(LEVELS[i])) return LEVELS[i];
    }
    return known.length ? known[known.length - 1] : '';
  }

  function tuneQuality() {
    const wanted = wantedQuality();
    const key = videoKey();
    if (!wanted || qualityFor === key) return;
    const player = document.getElementById('movie_player');
    if (!player || showsAd(player) || typeof player.getAvailableQualityLevels !== 'function') return;
    const offered = player.getAvailableQualityLevels();
    if (!Array.isArray(offered) || !offered.length) return;
    const pick = pickQuality(offered, wanted);
    if (!pick) return;
    try {
      player.setPlaybackQualityRange(pick, pick);
    } catch (e) {}
    try {
      player.setPlaybackQuality(pick);
    } catch (e) {}
    qualityFor = key;
  }

  function tuneTheater() {
    if (!config.youtubeTheater) return;
    if (!/(^|;\s*)wide=1(;|$)/.test(document.cookie)) {
      document.cookie = 'wide=1; domain=.youtube.com; path=/; max-age=31536000; secure; samesite=lax';
    }
    const key = videoId();
    if (location.pathname !== '/watch' || !key || theaterFor === key) return;
    if (document.fullscreenElement || document.webkitFullscreenElement) return;
    const flexy = document.querySelector('ytd-watch-flexy');
    if (flexy && flexy.hasAttribute('theater')) {
      theaterFor = key;
      return;
    }
    const button = document.querySelector('.ytp-size-button');
    if (!flexy || !button) return;
    button.click();
    theaterFor = key;
  }

  function tune(all) {
    for (const part of all ? [tuneStyles, leaveShorts, tuneQuality, tuneTheater] : [tuneQuality, tuneTheater]) {
      try {
        part();
      } catch (e) {}
    }
  }

  followers.push(() => {
    qualityFor = null;
    tune(true);
  });
  tune(true);
  onParse(() => tune(true));
  for (const type of ['yt-navigate-start', 'yt-navigate-finish', 'yt-page-data-updated']) {
    addEventListener(type, () => tuningOn() && tune(true), true);
  }
  document.addEventListener('playing', () => tuningOn() && tune(false), true);
  setInterval(() => {
    if (tuningOn() && !realHidden()) tune(false);
  }, 1500);
})();
