// The browser's page helper. It runs at document start in the top frame of
// every tab and side-app page, in the browser's own script world: the page
// shares the document with it but can neither see its state nor call its
// entry points. It reports what the browser cannot see from outside and
// carries out what the browser asks; the browser checks every request.
(() => {
  'use strict';

  // --- 1. Start: once per document.
  if ('__orvelInjected' in window) return;
  Object.defineProperty(window, '__orvelInjected', {value: true, writable: false, configurable: false});

  const config = /*__ORVEL_CONFIG__*/{};
  const internal = location.protocol === 'orvel:';
  const web = location.protocol === 'http:' || location.protocol === 'https:';

  // The browser's own pages speak for themselves: they get no message of
  // the helper's, which the browser would take for a command of theirs.
  const post = (message) => {
    if (internal) return;
    try {
      window.ipc.postMessage(JSON.stringify(message));
    } catch (e) {}
  };
  const now = () => performance.now();
  const listen = (target, type, fn, options) => target.addEventListener(type, fn, options);
  const capturePassive = {capture: true, passive: true};

  // Runs `fn` once the root element exists.
  const whenRoot = (fn) => {
    if (document.documentElement) return fn(document.documentElement);
    const watch = new MutationObserver(() => {
      if (!document.documentElement) return;
      watch.disconnect();
      fn(document.documentElement);
    });
    watch.observe(document, {childList: true});
  };
  // Runs `fn` once the document is parsed.
  const whenParsed = (fn) => {
    if (document.readyState === 'loading') listen(document, 'DOMContentLoaded', () => fn(), {once: true});
    else fn();
  };

  const webAddress = (href) => /^https?:$/.test(href.protocol);
  const withoutFragment = (url) => url.href.split('#')[0];
  const isCurrentPage = (url) => withoutFragment(url) === location.href.split('#')[0];
  // The link an event's target lies in: `a[href]` without `download`, to
  // an http or https address.
  const linkOf = (target) => {
    const el = target && target.closest ? target.closest('a[href]') : null;
    if (!el || el.hasAttribute('download')) return null;
    let url;
    try {
      url = new URL(typeof el.href === 'string' ? el.href : el.getAttribute('href'), document.baseURI);
    } catch (e) {
      return null;
    }
    return webAddress(url) ? {el, url} : null;
  };

  // --- 2. Context menu support.
  let rightClickAt = 0;
  window.__orvelCtxImage = '';
  // The video or audio element under the last right-click, which the
  // menu's media entries act on.
  window.__orvelCtxMedia = null;
  const mediaAt = (x, y) =>
    document.elementsFromPoint(x, y).find((el) => el.tagName === 'VIDEO' || el.tagName === 'AUDIO') || null;
  const pictureAt = (x, y) => {
    for (const el of document.elementsFromPoint(x, y)) {
      const img = el.tagName === 'IMG' ? el : el.tagName === 'PICTURE' ? el.querySelector('img') : null;
      const src = img ? img.currentSrc || img.src : '';
      if (src) return src;
    }
    return '';
  };
  listen(
    window,
    'contextmenu',
    (e) => {
      rightClickAt = now();
      try {
        window.__orvelCtxImage = pictureAt(e.clientX, e.clientY);
        window.__orvelCtxMedia = mediaAt(e.clientX, e.clientY);
      } catch (err) {
        window.__orvelCtxImage = '';
        window.__orvelCtxMedia = null;
      }
    },
    capturePassive,
  );
  const afterRightClick = () => {
    if (rightClickAt && now() - rightClickAt > 250) {
      rightClickAt = 0;
      post({t: 'dismiss'});
    }
  };
  listen(window, 'pointerdown', afterRightClick, capturePassive);
  listen(window, 'wheel', afterRightClick, capturePassive);
  listen(window, 'keydown', (e) => e.key === 'Escape' && afterRightClick(), capturePassive);

  // --- 3. Floating toolbar inset: the page starts below the toolbar.
  const inset = (() => {
    let height = 0;
    let lastPx = 0;
    const moved = new Map();  // element → its own inline `top` before
    let observer = null;
    let queue = [];
    let queueTimer = 0;
    let scrollTimer = 0;
    const own = (el) => el.localName === 'orvel-store' || el.localName === 'orvel-time-limit';

    const styleRoot = (root) => {
      const s = root.style;
      if (height) {
        s.setProperty('padding-top', `${height}px`, 'important');
        s.setProperty('box-sizing', 'border-box', 'important');
        s.setProperty('scroll-padding-top', `${height}px`, 'important');
      } else {
        for (const p of ['padding-top', 'box-sizing', 'scroll-padding-top']) s.removeProperty(p);
      }
    };
    const moveTo = (el, top) => {
      if (!moved.has(el)) {
        moved.set(el, {value: el.style.getPropertyValue('top'), priority: el.style.getPropertyPriority('top')});
      }
      el.style.setProperty('top', `${top}px`, 'important');
    };
    const fix = (el) => {
      if (own(el)) return;
      const cs = getComputedStyle(el);
      if (cs.position === 'sticky') {
        const top = parseFloat(cs.top);
        if (cs.top !== 'auto' && top < height) moveTo(el, top + height);
      } else if (cs.position === 'fixed' && cs.display !== 'none' && cs.visibility !== 'hidden') {
        const box = el.getBoundingClientRect();
        if (box.height && box.top < height - 1 && box.bottom > 0) moveTo(el, box.top + height);
      }
    };
    const scan = (nodes) => {
      let budget = 4000;
      for (const node of nodes) {
        if (budget <= 0) break;
        if (!node.isConnected || node.nodeType !== 1) continue;
        const walk = document.createTreeWalker(node, NodeFilter.SHOW_ELEMENT);
        for (let el = node; el && budget > 0; el = walk.nextNode(), budget--) fix(el);
      }
    };
    const enqueue = (el) => {
      queue.push(el);
      if (!queueTimer) {
        queueTimer = setTimeout(() => {
          const nodes = queue;
          queue = [];
          queueTimer = 0;
          if (height) scan(nodes);
        }, 120);
      }
    };
    const start = () => {
      const body = document.body;
      if (!height || !body || observer) return;
      scan([body]);
      observer = new MutationObserver((records) => {
        for (const r of records) {
          if (r.type === 'childList') {
            for (const n of r.addedNodes) if (n.nodeType === 1) enqueue(n);
          } else if (!moved.has(r.target)) {
            enqueue(r.target);
          }
        }
      });
      observer.observe(body, {childList: true, subtree: true, attributes: true, attributeFilter: ['class', 'style']});
    };
    const stop = () => {
      if (observer) observer.disconnect();
      observer = null;
      clearTimeout(queueTimer);
      queueTimer = 0;
      queue = [];
      for (const [el, before] of moved) {
        if (before.value) el.style.setProperty('top', before.value, before.priority);
        else el.style.removeProperty('top');
      }
      moved.clear();
    };
    const apply = (px) => {
      lastPx = Math.max(0, Number(px) || 0);
      const next = Math.round(lastPx / (window.devicePixelRatio || 1));
      if (next === height) return;
      stop();
      height = next;
      whenRoot(styleRoot);
      if (height) whenParsed(start);
    };
    listen(window, 'resize', () => apply(lastPx));
    // Headers that turn fixed only once the page scrolled.
    listen(
      window,
      'scroll',
      () => {
        if (!height) return;
        clearTimeout(scrollTimer);
        scrollTimer = setTimeout(() => height && observer && document.body && enqueue(document.body), 300);
      },
      capturePassive,
    );
    return {apply};
  })();

  // --- 4. Smooth wheel scrolling: one notch of a mouse wheel glides.
  const smooth = (() => {
    const kGlide = 360;
    let listening = false;
    let given = false;  // left to the engine for good
    let pulses = [];
    let box = null;  // an element, or `viewport`
    let direction = 0;
    let carry = 0;
    let frame = 0;
    let lastFrameAt = 0;
    let slowFrames = 0;
    let lastNotchAt = -Infinity;
    let lastNotchDirection = 0;
    let magnitudes = [];
    const viewport = {};
    const stuck = new WeakSet();
    let viewportStuck = false;
    const reduced = matchMedia('(prefers-reduced-motion: reduce)');
    const skipped = new Set(['EMBED', 'OBJECT', 'IFRAME', 'SELECT']);

    const r = (t) => {
      const x = 4 * t;
      return x < 1 ? x - (1 - Math.exp(-x)) : Math.exp(-1) + (1 - Math.exp(-(x - 1))) * (1 - Math.exp(-1));
    };
    const r1 = r(1);
    const ease = (t) => (t <= 0 ? 0 : t >= 1 ? 1 : r(t) / r1);

    const scroller = () => document.scrollingElement || document.documentElement;
    const position = (b) => (b === viewport ? window.scrollY : b.scrollTop);
    const room = (b, dy) => {
      const el = b === viewport ? scroller() : b;
      const top = position(b);
      const visible = b === viewport ? window.innerHeight : el.clientHeight;
      return dy > 0 ? el.scrollHeight - visible - top > 0.5 : top > 0.5;
    };
    const snaps = (el) => el && getComputedStyle(el).scrollSnapType !== 'none';
    const parentOf = (el) => {
      if (el.parentElement) return el.parentElement;
      const root = el.getRootNode();
      return root && root.host ? root.host : null;
    };
    const rootClips = () => getComputedStyle(document.documentElement).overflowY !== 'visible';
    const boxFor = (target, dy) => {
      for (let el = target; el && el !== document.documentElement; el = parentOf(el)) {
        if (el.nodeType !== 1 || stuck.has(el)) continue;
        if (el === document.body && !rootClips()) continue;
        const overflow = getComputedStyle(el).overflowY;
        if (overflow !== 'auto' && overflow !== 'scroll' && overflow !== 'overlay') continue;
        if (el.scrollHeight - el.clientHeight > 1 && room(el, dy)) return el;
      }
      if (viewportStuck) return null;
      const rootStyle = getComputedStyle(document.documentElement);
      let overflow = rootStyle.overflowY;
      if (overflow === 'visible' && document.body) overflow = getComputedStyle(document.body).overflowY;
      if (overflow === 'hidden' || overflow === 'clip') return null;
      return room(viewport, dy) ? viewport : null;
    };
    const snapping = (b) =>
      b === viewport ? snaps(document.documentElement) || snaps(document.body) : snaps(b);
    const scrollBy = (b, dy) => {
      if (b === viewport) window.scrollBy({top: dy, behavior: 'instant'});
      else b.scrollBy({top: dy, behavior: 'instant'});
    };

    const clear = () => {
      pulses = [];
      carry = 0;
      if (frame) cancelAnimationFrame(frame);
      frame = 0;
    };
    const giveUp = () => {
      given = true;
      // What the glide still owed goes at once.
      const rest = pulses.reduce((sum, p) => sum + p.dy - p.done, 0) + carry;
      if (box && Math.abs(rest) >= 1) scrollBy(box, rest);
      clear();
      set(false);
    };
    const step = (t) => {
      frame = 0;
      if (lastFrameAt && t - lastFrameAt > 50 && ++slowFrames >= 2) return giveUp();
      lastFrameAt = t;
      const at = now();
      let want = carry;
      for (const p of pulses) {
        const target = p.dy * ease((at - p.start) / kGlide);
        want += target - p.done;
        p.done = target;
      }
      pulses = pulses.filter((p) => at - p.start < kGlide);
      const before = position(box);
      if (box !== viewport && !box.isConnected) return clear();
      scrollBy(box, want);
      const moved = position(box) - before;
      carry = want - moved;
      if (Math.abs(want) >= 1 && Math.abs(moved) < 0.01) {
        if (room(box, want)) {
          if (box === viewport) viewportStuck = true;
          else stuck.add(box);
        }
        return clear();
      }
      if (pulses.length || Math.abs(carry) >= 1) frame = requestAnimationFrame(step);
      else clear();
    };
    const onWheel = (e) => {
      if (!e.isTrusted || e.defaultPrevented || e.ctrlKey || e.shiftKey || e.altKey || e.metaKey) return;
      if (e.deltaMode !== 0 || !e.deltaY || Math.abs(e.deltaY) < Math.abs(e.deltaX) || reduced.matches) return;
      const magnitude = Math.abs(e.wheelDeltaY || 0);
      magnitudes = [...magnitudes.slice(-2), magnitude];
      if (!magnitude || magnitudes.some((m) => m % 120 !== 0)) return;
      const path = e.composedPath();
      const target = path.find((n) => n.nodeType === 1) || e.target;
      if (!target || target.nodeType !== 1) return;
      if (skipped.has(target.tagName)) return;
      if (target.tagName === 'INPUT' && (target.type === 'number' || target.type === 'range')) return;

      const dir = Math.sign(e.deltaY);
      const gliding = pulses.length > 0 && box && dir === direction;
      let chosen = null;
      if (gliding && (box === viewport || box.isConnected) && room(box, dir)) chosen = box;
      else chosen = boxFor(target, dir);
      if (!chosen || snapping(chosen)) return;
      if (!pulses.length && document.images.length > 150) return set(false, true);

      const at = now();
      const gap = at - lastNotchAt;
      const factor = dir === lastNotchDirection && gap < 70 ? Math.min(2, 1 + (70 - gap) / 70) : 1;
      lastNotchAt = at;
      lastNotchDirection = dir;
      if (chosen !== box || dir !== direction) clear();
      if (!pulses.length) {
        lastFrameAt = 0;
        slowFrames = 0;
      }
      box = chosen;
      direction = dir;
      e.preventDefault();
      pulses.push({dy: e.deltaY * factor, start: at, done: 0});
      if (!frame) frame = requestAnimationFrame(step);
    };
    // `forever`: the page is left to the engine for the rest of its life.
    const set = (on, forever) => {
      if (forever) given = true;
      const want = on && !given;
      if (want === listening) return;
      listening = want;
      if (want) {
        listen(window, 'wheel', onWheel, {passive: false});
      } else {
        window.removeEventListener('wheel', onWheel, {passive: false});
        clear();
      }
    };
    return {set};
  })();

  // --- 5. Store prompt on an extension's page of the extension store.
  (() => {
    const storeHost = location.hostname === 'chromewebstore.google.com';
    const oldStoreHost = location.hostname === 'chrome.google.com';
    if (!storeHost && !oldStoreHost) return;
    const labels = {add: 'Thêm vào Orvel', busy: 'Đang cài…', installed: 'Đã có trong Orvel'};
    let state = 'add';
    let shownId = '';
    let closedId = '';
    let host = null;
    let button = null;

    const idOf = () => {
      if (oldStoreHost && !location.pathname.startsWith('/webstore')) return '';
      const m = /\/detail\/(?:[^/]+\/)?([a-p]{32})(?:[/?#]|$)/.exec(location.pathname);
      return m ? m[1] : '';
    };
    const el = (tag, text, style) => {
      const e = document.createElement(tag);
      if (text) e.textContent = text;
      if (style) e.style.cssText = style;
      return e;
    };
    const paint = () => {
      if (!button) return;
      button.textContent = labels[state];
      button.disabled = state !== 'add';
    };
    const hide = () => {
      if (host) host.remove();
      host = null;
      button = null;
    };
    const show = () => {
      hide();
      host = document.createElement('orvel-store');
      host.style.cssText =
        'all:initial;position:fixed;left:50%;bottom:26px;transform:translateX(-50%);z-index:2147483647;';
      const root = host.attachShadow({mode: 'closed'});
      const bar = el(
        'div',
        '',
        'display:flex;align-items:center;gap:10px;padding:10px 14px;border-radius:12px;background:#1f2430;' +
          'color:#fff;font:14px system-ui,sans-serif;box-shadow:0 6px 24px rgba(0,0,0,.3);',
      );
      const name = el('b', 'Orvel');
      const text = el('span', ' · dùng tiện ích này trong Orvel');
      button = el(
        'button',
        '',
        'font:inherit;padding:6px 12px;border:0;border-radius:8px;background:#3b82f6;color:#fff;cursor:pointer;',
      );
      button.addEventListener('click', (e) => {
        if (e.isTrusted && state === 'add') post({t: 'extStorePrompt'});
      });
      const close = el('button', '×', 'font:inherit;border:0;background:none;color:inherit;cursor:pointer;');
      close.title = 'Ẩn';
      close.addEventListener('click', () => {
        closedId = shownId;
        hide();
      });
      const label = el('span');
      label.append(name, text);
      bar.append(label, button, close);
      root.append(bar);
      paint();
      whenRoot((r) => r.append(host));
    };
    const check = () => {
      const id = idOf();
      if (id === shownId) return;
      hide();
      shownId = id;
      state = 'add';
      if (id && id !== closedId) show();
    };
    window.__orvelStore = (s) => {
      state = s === 'busy' || s === 'installed' ? s : 'add';
      paint();
    };
    whenParsed(check);
    setInterval(check, 700);
  })();

  // --- 6. Configuration updates from the browser.
  const followers = [];
  window.__orvelSetConfig = (c) => {
    Object.assign(config, c || {});
    inset.apply(config.inset);
    smooth.set(!!config.smoothScroll);
    for (const follow of followers) {
      try {
        follow(config);
      } catch (e) {}
    }
  };
  inset.apply(config.inset);
  smooth.set(!!config.smoothScroll);

  // The browser's own pages get nothing more.
  if (internal) return;

  const visible = () => document.visibilityState !== 'hidden';
  let scrolledAt = -Infinity;

  // --- 7. Preloading: links that draw interest are fetched ahead.
  (() => {
    const kFiles =
      /\.(zip|rar|7z|gz|tar|exe|msi|dmg|pkg|apk|iso|bin|mp4|mkv|avi|mov|webm|mp3|flac|wav|m4a|pdf|docx?|xlsx?|pptx?|csv|torrent)$/i;
    const kActs =
      /(log|sign)[-_]?(out|off)|logoff|delete|remove|destroy|unsubscribe|unfollow|cancel|checkout|add[-_]?to[-_]?cart|cart\/add|cart\/remove|\/api\/|action=|token=|nonce=/i;
    const short = location.hostname.replace(/^(www|m)\./, '');
    const warmed = new Set();
    const fetched = new Set();
    let speculate = true;
    let hoverTimer = 0;

    const sameSite = (host) => host === location.hostname || host === short || host.endsWith(`.${short}`);
    const allowed = () => {
      if ((config.preload || 'off') === 'off' || !visible()) return false;
      const c = navigator.connection;
      return !(c && (c.saveData || /2g/.test(c.effectiveType || '')));
    };
    const addSpeculation = (href) => {
      if (!(HTMLScriptElement.supports && HTMLScriptElement.supports('speculationrules'))) return;
      const added = now();
      let script = null;
      const refused = (e) => {
        if (now() - added <= 400 && e.blockedURI === 'inline') speculate = false;
      };
      document.addEventListener('securitypolicyviolation', refused);
      setTimeout(() => document.removeEventListener('securitypolicyviolation', refused), 400);
      try {
        script = document.createElement('script');
        script.type = 'speculationrules';
        script.textContent = JSON.stringify({prerender: [{urls: [href]}]});
        (document.head || document.documentElement).append(script);
      } catch (e) {
        speculate = false;
      }
    };
    const fetchAhead = (url) => {
      const href = url.href;
      if (fetched.has(href)) return;
      fetched.add(href);
      const link = document.createElement('link');
      link.rel = 'prefetch';
      link.href = href;
      (document.head || document.documentElement).append(link);
      if (config.preload === 'full' && speculate && url.origin === location.origin) addSpeculation(href);
    };
    // The engine fetches a preload itself, past the browser's guard against
    // private addresses: besides the page's own origin, which it reaches
    // anyway, only a host name the browser would warm up (a dotted name, no
    // address literal, no local suffix) is preloaded.
    const namedHost = (host) =>
      host.length <= 253 &&
      host.includes('.') &&
      /^[a-z0-9.-]+$/i.test(host) &&
      !/^[-.]|[-.]$/.test(host) &&
      !/\.(localhost|local|internal)$/i.test(host) &&
      !/^[0-9.]+$/.test(host);
    const interest = (found, sure) => {
      if (!allowed()) return;
      const {el, url} = found;
      if (url.origin !== location.origin && !namedHost(url.hostname)) return;
      if (!sameSite(url.hostname)) {
        if (!warmed.has(url.hostname) && warmed.size < 24) {
          warmed.add(url.hostname);
          post({t: 'warm', host: url.hostname});
        }
        return;
      }
      if (url.protocol !== location.protocol || isCurrentPage(url) || kFiles.test(url.pathname)) return;
      if (kActs.test(url.pathname + url.search) || /(^|\s)nofollow(\s|$)/i.test(el.rel)) return;
      if (!sure && (url.search || fetched.size >= 12)) return;
      fetchAhead(url);
    };
    listen(
      document,
      'pointerover',
      (e) => {
        // Only the user's own pointer: a page's script cannot stand in for it.
        if (!e.isTrusted) return;
        const found = linkOf(e.target);
        if (!found || (e.relatedTarget && found.el.contains(e.relatedTarget))) return;
        if (now() - scrolledAt < 400) return;
        clearTimeout(hoverTimer);
        const leave = () => clearTimeout(hoverTimer);
        found.el.addEventListener('pointerleave', leave, {once: true});
        hoverTimer = setTimeout(() => interest(found, false), 90);
      },
      capturePassive,
    );
    listen(
      document,
      'pointerdown',
      (e) => {
        if (!e.isTrusted || (e.button !== 0 && e.button !== 1)) return;
        const found = linkOf(e.target);
        if (found) interest(found, true);
      },
      capturePassive,
    );
  })();

  // --- 8. Link hover: a link the pointer rests on.
  (() => {
    let timer = 0;
    let hovered = null;
    let sent = false;
    const end = () => {
      clearTimeout(timer);
      timer = 0;
      hovered = null;
      if (sent) post({t: 'linkHoverEnd'});
      sent = false;
    };
    listen(
      document,
      'pointerover',
      (e) => {
        if (!config.linkPreview || !e.isTrusted) return;
        const found = linkOf(e.target);
        if (!found || found.el === hovered) return;
        end();
        if (isCurrentPage(found.url)) return;
        hovered = found.el;
        found.el.addEventListener('pointerleave', () => found.el === hovered && end(), {once: true});
        timer = setTimeout(() => {
          timer = 0;
          if (!config.linkPreview || !visible() || now() - scrolledAt < 400 || !found.el.isConnected) return;
          const box = found.el.getBoundingClientRect();
          if (!box.width || !box.height) return;
          sent = true;
          post({
            t: 'linkHover',
            url: found.url.href,
            x: box.left,
            y: box.top,
            w: box.width,
            h: box.height,
            dpr: window.devicePixelRatio || 1,
          });
        }, 650);
      },
      capturePassive,
    );
    const endIfHovering = () => (hovered || sent) && end();
    for (const type of ['pointerdown', 'wheel', 'keydown', 'scroll']) listen(window, type, endIfHovering, capturePassive);
    listen(document, 'visibilitychange', () => !visible() && endIfHovering());
    followers.push(() => !config.linkPreview && endIfHovering());
  })();

  // --- 9. Media files a page plays or loads.
  (() => {
    const reported = new Set();
    const labelOf = (source) => {
      for (const name of ['label', 'size', 'res', 'data-quality', 'data-res', 'title']) {
        const v = (source.getAttribute(name) || '').trim();
        if (v) return v.slice(0, 40);
      }
      return '';
    };
    const resolved = (text) => {
      try {
        const url = new URL(text, document.baseURI);
        return webAddress(url) ? url.href : '';
      } catch (e) {
        return '';
      }
    };
    const found = (e) => {
      const media = e.target;
      if (!(media instanceof HTMLMediaElement) || reported.size > 20) return;
      const src = resolved(media.currentSrc || media.src || '');
      if (!src || reported.has(src)) return;
      const duration = media.duration;
      if (Number.isFinite(duration) && duration < 5) return;
      reported.add(src);
      let label = '';
      const variants = [];
      for (const source of media.querySelectorAll('source')) {
        const url = resolved(source.getAttribute('src') || '');
        if (!url) continue;
        if (url === src) label = label || labelOf(source);
        else if (variants.length < 8) variants.push({url, label: labelOf(source)});
      }
      const video = media instanceof HTMLVideoElement;
      post({
        t: 'mediaFound',
        url: src,
        kind: video ? 'video' : 'audio',
        duration: Number.isFinite(duration) ? duration : null,
        label,
        height: video && media.videoHeight ? media.videoHeight : null,
        variants,
      });
    };
    listen(document, 'play', found, true);
    listen(document, 'loadedmetadata', found, true);
  })();

  // --- 10. Quick look: Shift + click opens a link in a peek window.
  listen(window, 'click', (e) => {
    if (!config.peek || !e.isTrusted || e.defaultPrevented || e.button !== 0) return;
    if (!e.shiftKey || e.ctrlKey || e.altKey || e.metaKey) return;
    const found = linkOf(e.target);
    if (!found) return;
    e.preventDefault();
    e.stopPropagation();
    post({t: 'peek', url: found.url.href});
  });
  listen(window, 'keydown', (e) => {
    if (!config.quickLook || !e.isTrusted || e.key !== 'Escape' || e.defaultPrevented) return;
    if (e.isComposing || document.fullscreenElement) return;
    post({t: 'peekEscape'});
  });

  // --- 11. Time-limit cover.
  (() => {
    let cover = null;
    let rootOverflow = null;  // the root's own inline overflow before
    let watch = null;

    const pauseAll = () => {
      for (const m of document.querySelectorAll('video, audio')) if (!m.paused) m.pause();
    };
    const build = (info) => {
      const host = document.createElement('orvel-time-limit');
      host.style.cssText =
        'all:initial !important;position:fixed !important;inset:0 !important;z-index:2147483647 !important;' +
        'display:block !important;';
      const root = host.attachShadow({mode: 'closed'});
      const style = document.createElement('style');
      style.textContent =
        '.veil{position:absolute;inset:0;display:flex;align-items:center;justify-content:center;' +
        'backdrop-filter:blur(18px);-webkit-backdrop-filter:blur(18px);background:rgba(246,247,250,.93);' +
        'color:#1b1e24;font:15px/1.5 system-ui,sans-serif}' +
        '.card{max-width:460px;padding:32px;text-align:center}' +
        '.badge{width:56px;height:56px;margin:0 auto 16px;border-radius:50%;background:#e8ecf5;' +
        'display:flex;align-items:center;justify-content:center}' +
        'h1{font-size:22px;margin:0 0 8px}p{margin:0 0 20px}' +
        'button{font:inherit;padding:9px 16px;border:0;border-radius:10px;background:#3b82f6;color:#fff;cursor:pointer}' +
        '.note{margin:18px 0 0;font-size:12px;opacity:.7}' +
        '@media (prefers-color-scheme: dark){.veil{background:rgba(22,24,29,.93);color:#eef0f4}' +
        '.badge{background:#2b3040}}';
      const el = (tag, cls, text) => {
        const e = document.createElement(tag);
        if (cls) e.className = cls;
        if (text) e.textContent = text;
        return e;
      };
      const ns = 'http://www.w3.org/2000/svg';
      const clock = document.createElementNS(ns, 'svg');
      clock.setAttribute('viewBox', '0 0 24 24');
      clock.setAttribute('width', '28');
      clock.setAttribute('height', '28');
      const face = document.createElementNS(ns, 'circle');
      for (const [k, v] of [['cx', '12'], ['cy', '12'], ['r', '9']]) face.setAttribute(k, v);
      const hands = document.createElementNS(ns, 'path');
      hands.setAttribute('d', 'M12 7v5l3 2');
      for (const part of [face, hands]) {
        part.setAttribute('fill', 'none');
        part.setAttribute('stroke', 'currentColor');
        part.setAttribute('stroke-width', '2');
        part.setAttribute('stroke-linecap', 'round');
        clock.append(part);
      }
      const badge = el('div', 'badge');
      badge.append(clock);
      const text = (v) => (typeof v === 'string' ? v : '');
      const line = `Bạn đã dùng ${text(info.host) || 'trang này'} ${text(info.used)} — hạn mức mỗi ngày bạn đặt là ${text(
        info.limit,
      )}.`;
      const button = el('button', '', 'Thêm thời gian hoặc bỏ qua hôm nay…');
      button.addEventListener('click', (e) => e.isTrusted && post({t: 'limitMenu'}));
      const card = el('div', 'card');
      card.append(
        badge,
        el('h1', '', 'Hết thời gian cho hôm nay'),
        el('p', '', line),
        button,
        el('p', 'note', 'Giới hạn do bạn đặt trong Orvel › Cài đặt › Giới hạn thời gian.'),
      );
      const veil = el('div', 'veil');
      veil.append(card);
      root.append(style, veil);
      // Clicks, wheel and touches stop here; the page never sees them.
      for (const type of ['click', 'dblclick', 'mousedown', 'mouseup', 'pointerdown', 'pointerup', 'contextmenu',
        'touchstart', 'touchmove', 'touchend']) {
        host.addEventListener(type, (e) => e.stopPropagation());
      }
      host.addEventListener('wheel', (e) => {
        e.preventDefault();
        e.stopPropagation();
      }, {passive: false});
      return host;
    };
    const keepCover = () => {
      if (cover && !cover.isConnected && document.documentElement) document.documentElement.append(cover);
    };
    const onPlay = (e) => cover && e.target instanceof HTMLMediaElement && e.target.pause();
    const onKey = (e) => {
      if (!cover) return;
      e.stopImmediatePropagation();
      e.preventDefault();
    };
    const leaveFullscreen = () => cover && document.fullscreenElement && document.exitFullscreen().catch(() => {});
    for (const type of ['keydown', 'keypress', 'keyup']) listen(window, type, onKey, true);
    listen(document, 'play', onPlay, true);
    listen(document, 'fullscreenchange', leaveFullscreen, true);

    const uncover = () => {
      if (!cover) return;
      if (watch) watch.disconnect();
      watch = null;
      cover.remove();
      cover = null;
      const root = document.documentElement;
      if (root && rootOverflow) {
        if (rootOverflow.value) root.style.setProperty('overflow', rootOverflow.value, rootOverflow.priority);
        else root.style.removeProperty('overflow');
      }
      rootOverflow = null;
    };
    const coverPage = (info) => {
      uncover();
      const root = document.documentElement;
      cover = build(info);
      rootOverflow = {value: root.style.getPropertyValue('overflow'), priority: root.style.getPropertyPriority('overflow')};
      root.style.setProperty('overflow', 'hidden', 'important');
      root.append(cover);
      pauseAll();
      leaveFullscreen();
      watch = new MutationObserver(keepCover);
      watch.observe(document, {childList: true, subtree: true});
    };
    let pending = null;
    window.__orvelLimit = (info) => {
      const over = !!(info && info.over);
      if (document.documentElement) return over ? coverPage(info) : uncover();
      // Before the root element: the last call counts once the page is parsed.
      const first = pending === null;
      pending = over ? info : false;
      if (!first) return;
      whenParsed(() => {
        const p = pending;
        pending = null;
        if (p) coverPage(p);
        else uncover();
      });
    };
  })();

  // --- 12. Cosmetic filtering: hiding what the filter lists name.
  const cosmetic = (() => {
    const checked = new Map();
    let scratch = null;
    // A selector is kept only when the engine reads it, alone, as exactly
    // one rule: one it cannot parse would void the whole chunk it sits in,
    // and one that closes the rule early would add rules of its own.
    const usable = (selector) => {
      if (typeof selector !== 'string' || !selector.trim()) return false;
      let ok = checked.get(selector);
      if (ok !== undefined) return ok;
      ok = false;
      try {
        if (CSS.supports(`selector(${selector})`)) {
          scratch = scratch || new CSSStyleSheet();
          scratch.insertRule(`${selector}{}`, 0);
          ok = scratch.cssRules.length === 1;
          while (scratch.cssRules.length) scratch.deleteRule(0);
        }
      } catch (e) {
        ok = false;
        try {
          while (scratch && scratch.cssRules.length) scratch.deleteRule(0);
        } catch (e2) {}
      }
      checked.set(selector, ok);
      return ok;
    };
    const hide = (selectors) => {
      if (!Array.isArray(selectors)) return;
      const kept = selectors.filter(usable);
      if (!kept.length) return;
      const chunks = [];
      for (let i = 0; i < kept.length; i += 200) {
        chunks.push(`${kept.slice(i, i + 200).join(',\n')} { display: none !important; }`);
      }
      whenRoot((root) => {
        const style = document.createElement('style');
        style.setAttribute('data-orvel', '');
        style.textContent = chunks.join('\n');
        (document.head || root).append(style);
      });
    };

    // Generic hiding: class names and ids of the page go to the browser,
    // which answers with what to hide.
    let started = false;
    const seenClasses = new Set();
    const seenIds = new Set();
    let classes = [];
    let ids = [];
    let sendTimer = 0;
    let done = false;
    let pending = [];
    let idleQueued = false;
    const send = () => {
      sendTimer = 0;
      catchUp();
      if (!classes.length && !ids.length) return;
      const c = classes.slice(0, 2000);
      const i = ids.slice(0, 2000);
      classes = classes.slice(c.length);
      ids = ids.slice(i.length);
      post({t: 'classIds', classes: c, ids: i});
      if (classes.length || ids.length) sendTimer = setTimeout(send, 250);
    };
    // Class attributes already split: a page repeats the same few on
    // thousands of elements, which then cost one look-up each.
    const seenLists = new Set();
    // The class attribute as a string (an SVG element's `className` is an
    // object). Read this way rather than through `classList`, whose token
    // list the engine would build for every element of the page.
    const classText = (el) => {
      const text = el.className;
      return typeof text === 'string' ? text : el.getAttribute('class') || '';
    };
    const note = (el) => {
      if (done) return;
      const list = classText(el);
      if (list && !seenLists.has(list)) {
        if (seenLists.size >= 20000) seenLists.clear();
        seenLists.add(list);
        for (const name of list.split(/[\t\n\f\r ]+/)) {
          if (!name || seenClasses.has(name)) continue;
          seenClasses.add(name);
          classes.push(name);
          if (seenClasses.size > 30000) {
            done = true;
            pending = [];
            if (observer) observer.disconnect();
            break;
          }
        }
      }
      const id = el.id;
      if (id && !seenIds.has(id)) {
        seenIds.add(id);
        ids.push(id);
      }
      if ((classes.length || ids.length) && !sendTimer) sendTimer = setTimeout(send, 250);
    };
    // The document's elements as they were when generic hiding started,
    // noted a few milliseconds at a time: in one pass a page of tens of
    // thousands of elements would wait on this for as many milliseconds.
    // Whatever is left is noted before anything is sent, so that the first
    // batch holds the whole document all the same.
    let snapshot = null;
    let cursor = 0;
    let sliceTimer = 0;
    const noteFor = (ms) => {
      const until = now() + ms;
      while (snapshot && cursor < snapshot.length && !done) {
        note(snapshot[cursor++]);
        if (cursor % 64 === 0 && now() >= until) return;
      }
      snapshot = null;
    };
    const slice = () => {
      sliceTimer = 0;
      noteFor(3);
      if (snapshot) sliceTimer = setTimeout(slice, 0);
    };
    const catchUp = () => {
      if (!snapshot) return;
      clearTimeout(sliceTimer);
      sliceTimer = 0;
      noteFor(Infinity);
    };
    const visit = (el) => {
      if (el.nodeType !== 1 || !el.isConnected) return;
      note(el);
      for (const inner of el.querySelectorAll('[class],[id]')) {
        if (done) return;
        note(inner);
      }
    };
    const idle = (fn) =>
      window.requestIdleCallback
        ? window.requestIdleCallback(fn, {timeout: 1500})
        : setTimeout(() => fn({didTimeout: true, timeRemaining: () => 0}), 400);
    const drain = (deadline) => {
      idleQueued = false;
      catchUp();
      while (pending.length && !done && (deadline.didTimeout || deadline.timeRemaining() > 2)) {
        visit(pending.shift());
      }
      if (pending.length && !done) queueIdle();
    };
    const queueIdle = () => {
      if (idleQueued) return;
      idleQueued = true;
      idle(drain);
    };
    let observer = null;
    const startGeneric = () => {
      if (started) return;
      started = true;
      whenParsed(() => {
        snapshot = document.querySelectorAll('[class],[id]');
        cursor = 0;
        slice();
        if (done) return;
        observer = new MutationObserver((records) => {
          for (const r of records) {
            for (const n of r.addedNodes) {
              if (n.nodeType === 1 && pending.length < 5000) pending.push(n);
            }
          }
          if (pending.length) queueIdle();
        });
        observer.observe(document.documentElement, {childList: true, subtree: true});
      });
    };
    return {hide, startGeneric};
  })();
  window.__orvelCosmetic = (p) => {
    if (!p) return;
    cosmetic.hide(p.hide);
    // The browser never hands over a script to run: `p.script` stays unread.
    if (!p.generichide) cosmetic.startGeneric();
  };
  window.__orvelCosmeticGeneric = (selectors) => cosmetic.hide(selectors);
  if (web) post({t: 'cosmetic', url: location.href});

  // --- 13. Site style: the user's boost, one constructed sheet placed last.
  (() => {
    let sheet = null;
    window.__orvelBoost = (css) => {
      try {
        const text = typeof css === 'string' ? css : '';
        const others = document.adoptedStyleSheets.filter((s) => s !== sheet);
        if (!text) {
          if (sheet) document.adoptedStyleSheets = others;
          return;
        }
        sheet = sheet || new CSSStyleSheet();
        sheet.replaceSync(text);
        document.adoptedStyleSheets = [...others, sheet];
      } catch (e) {}
    };
  })();

  // --- 14. Scroll signal.
  (() => {
    let timer = 0;
    listen(
      window,
      'scroll',
      () => {
        scrolledAt = now();
        window.__orvelScrolledAt = scrolledAt;
        clearTimeout(timer);
        timer = setTimeout(() => post({t: 'scroll'}), 300);
      },
      capturePassive,
    );
  })();

  // --- 15. Pop-up guard, this world's part: a script's click on a link
  // that would open another site in a new window. (The `window.open`
  // wrapper lives in the page's own world.)
  (() => {
    let lastGesture = -Infinity;
    for (const type of ['pointerdown', 'mousedown', 'keydown', 'touchend', 'click']) {
      listen(window, type, (e) => e.isTrusted && (lastGesture = now()), capturePassive);
    }
    const kSecondLevel = new Set([
      'com', 'net', 'org', 'gov', 'edu', 'co', 'ac', 'info', 'biz', 'name', 'pro', 'int', 'health',
    ]);
    const registrable = (host) => {
      const labels = host.replace(/\.+$/, '').toLowerCase().split('.');
      const n = labels.length > 2 && labels[labels.length - 1].length === 2 && kSecondLevel.has(labels[labels.length - 2])
        ? 3
        : 2;
      return labels.slice(-n).join('.');
    };
    const crossSite = (url) =>
      webAddress(url) && web && registrable(url.hostname) !== registrable(location.hostname);
    const signIn = (url) => {
      const table = config.signIn || {};
      if (url.protocol !== 'https:') return false;
      const host = url.hostname.replace(/\.+$/, '').toLowerCase();
      if ((table.hosts || []).includes(host)) return true;
      for (const [entry, fragment] of table.paths || []) {
        const match = entry.startsWith('.') ? host.length >= entry.length && host.endsWith(entry) : host === entry;
        if (match && url.pathname.includes(fragment)) return true;
      }
      const q = url.searchParams;
      return q.has('client_id') && (q.has('redirect_uri') || q.has('response_type'));
    };
    const signingIn = (url) => now() - lastGesture <= 10000 && signIn(url);
    listen(
      window,
      'click',
      (e) => {
        if (e.isTrusted || window.__orvelPopupsAllowed === true) return;
        const found = linkOf(e.target);
        if (!found || (found.el.getAttribute('target') || '').toLowerCase() !== '_blank') return;
        if (!crossSite(found.url) || signingIn(found.url)) return;
        e.preventDefault();
        post({t: 'popupBlocked', url: found.url.href});
      },
      true,
    );
  })();

  // --- 16. Article detection: whether the reader view has something to show.
  (() => {
    const kMarked = /^(news|blog|tech|scholarly)?(article|posting|report)$/i;
    const declared = () => {
      for (const s of document.querySelectorAll('script[type="application/ld+json"]')) {
        const types = /"@type"\s*:\s*(\[[^\]]*\]|"[^"]*")/g;
        for (let m = types.exec(s.textContent); m; m = types.exec(s.textContent)) {
          for (const t of m[1].match(/"[^"]*"/g) || []) if (kMarked.test(t.slice(1, -1).trim())) return true;
        }
      }
      return false;
    };
    const marked = () => {
      const og = document.querySelector('meta[property="og:type"]');
      if (og && (og.getAttribute('content') || '').trim().toLowerCase() === 'article') return true;
      return declared() || !!document.querySelector('article, [itemprop="articleBody"]');
    };
    const rendered = (p) => (p.checkVisibility ? p.checkVisibility() : p.getClientRects().length > 0);
    const isArticle = () => {
      const groups = new Map();
      let count = 0;
      let total = 0;
      for (const p of document.getElementsByTagName('p')) {
        if (count > 400) break;
        const length = (p.textContent || '').trim().length;
        if (length < 70 || !rendered(p)) continue;
        count++;
        total += length;
        const g = groups.get(p.parentNode) || {length: 0, count: 0};
        g.length += length;
        g.count++;
        groups.set(p.parentNode, g);
      }
      let best = {length: 0, count: 0};
      for (const g of groups.values()) if (g.length > best.length) best = g;
      if (location.pathname === '/' || location.pathname === '') return best.length >= 3000;
      return (best.length >= 1400 && best.count >= 4) || (total >= 900 && count >= 3 && marked());
    };
    let last = null;
    let timers = [];
    const test = () => {
      if (!document.body || window.__orvelReaderOpen) return;
      let answer = false;
      try {
        answer = isArticle();
      } catch (e) {
        answer = false;
      }
      if (answer === last) return;
      last = answer;
      post({t: 'reader', available: answer});
    };
    const schedule = () => {
      for (const t of timers) clearTimeout(t);
      timers = [600, 2000, 5000].map((ms) => setTimeout(test, ms));
    };
    let address = location.href;
    whenParsed(schedule);
    // The address moves without a new document: back and forward, a new
    // fragment, and the page's own history calls, which raise no event in
    // this world; the browser, which sees every move, calls the last hook.
    const moved = () => {
      if (location.href === address) return;
      address = location.href;
      last = null;
      schedule();
    };
    listen(window, 'popstate', moved);
    listen(window, 'hashchange', moved);
    window.__orvelAddressMoved = moved;
  })();

  // --- Media session and video-site features run in the page's own world
  // (they need the page's players and globals); nothing of them here.

  // --- 17. The page's colour, for the browser's chrome.
  (() => {
    let ctx = null;
    const normalise = (value) => {
      if (typeof value !== 'string' || !value.trim()) return '';
      ctx = ctx || document.createElement('canvas').getContext('2d');
      if (!ctx) return '';
      ctx.fillStyle = '#000000';
      ctx.fillStyle = value;
      const a = ctx.fillStyle;
      ctx.fillStyle = '#ffffff';
      ctx.fillStyle = value;
      if (ctx.fillStyle !== a) return '';
      if (/^#[0-9a-f]{6}$/i.test(a)) return a.toLowerCase();
      const m = /^rgba?\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*(?:,\s*([\d.]+)\s*)?\)$/.exec(a);
      if (!m || (m[4] !== undefined && Number(m[4]) < 0.6)) return '';
      return `#${[m[1], m[2], m[3]].map((n) => Number(n).toString(16).padStart(2, '0')).join('')}`;
    };
    const declared = () => {
      for (const meta of document.querySelectorAll('meta[name]')) {
        if (meta.name.toLowerCase() !== 'theme-color') continue;
        const media = meta.getAttribute('media');
        if (media && !matchMedia(media).matches) continue;
        const colour = normalise(meta.getAttribute('content') || '');
        if (colour) return colour;
      }
      return '';
    };
    const background = (el) => (el ? normalise(getComputedStyle(el).backgroundColor) : '');
    const painted = () => {
      for (let el = document.elementFromPoint(window.innerWidth / 2, 2); el; el = el.parentElement) {
        const colour = background(el);
        if (colour) return colour;
      }
      return background(document.body) || background(document.documentElement);
    };
    let last = null;
    let timer = 0;
    const check = () => {
      clearTimeout(timer);
      timer = 0;
      let colour = '';
      try {
        colour = declared() || painted();
      } catch (e) {
        colour = '';
      }
      if (colour === last) return;
      last = colour;
      post({t: 'theme', color: colour});
    };
    const soon = () => {
      if (!timer) timer = setTimeout(check, 250);
    };
    whenParsed(() => {
      // The painted colour needs the page laid out. Read now, it would have
      // this script lay out the whole page, a long wait on a long page,
      // before the engine does so itself. Read once the engine has drawn
      // the first frame (a hidden tab draws none: once it has loaded), the
      // layout is done and the reading costs next to nothing.
      let named = '';
      try {
        named = declared();
      } catch (e) {}
      if (named) {
        check();
      } else {
        requestAnimationFrame(() => setTimeout(check, 0));
        if (document.visibilityState === 'hidden') listen(window, 'load', () => setTimeout(check, 0), {once: true});
      }
      if (document.head) {
        new MutationObserver(soon).observe(document.head, {
          childList: true,
          subtree: true,
          attributes: true,
          attributeFilter: ['content', 'media'],
        });
      }
    });
    listen(window, 'load', () => {
      soon();
      setTimeout(check, 1500);
    });
    matchMedia('(prefers-color-scheme: dark)').addEventListener('change', soon);
    listen(window, 'pageshow', (e) => {
      if (!e.persisted) return;
      last = null;
      check();
    });
  })();
})();
