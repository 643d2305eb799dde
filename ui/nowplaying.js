// The now-playing player card, shared by the popup and the mini player
// (window.OrvelNP). A card is markup built from one player row: every text
// and address from the row goes through esc(), attribute values included,
// and only numbers this script formats itself reach the markup unescaped.
// The host page supplies attr(command), the attribute that makes an element
// send that command, and runs its own click handling.
(function () {
  'use strict';

  const ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

  function esc(value) {
    if (value === null || value === undefined) return '';
    return String(value).replace(/[&<>"']/g, (c) => ESCAPES[c]);
  }

  const text = (value) => (typeof value === 'string' ? value : '');
  const finite = (value) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);
  const icons = () => window.OrvelIcons;
  const icon = (name) => (icons() ? icons().icon(name) : '');
  const filled = (name) => (icons() ? icons().iconFilled(name) : '');

  // Seconds as m:ss, or h:mm:ss from an hour on.
  function clock(seconds) {
    const s = Math.max(0, Math.floor(finite(seconds)));
    const h = Math.floor(s / 3600);
    const m = Math.floor((s % 3600) / 60);
    const ss = String(s % 60).padStart(2, '0');
    return h > 0 ? h + ':' + String(m).padStart(2, '0') + ':' + ss : m + ':' + ss;
  }

  // Where the player is: a side app by its name, a tab by its site.
  function place(m) {
    if (m.kind === 'side') return text(m.name) ? text(m.name) + ' · thanh bên' : '';
    return text(m.name) || text(m.host);
  }

  // The picture's address: a cover from the web, else the browser's own
  // favicon route; anything else is not loaded.
  function pictureOf(m) {
    const artwork = text(m.artwork);
    if (/^https?:\/\//.test(artwork)) return artwork;
    const favicon = text(m.favicon);
    if (favicon.startsWith('/favicon/')) return favicon;
    return '';
  }

  // The timing of a row, as the card keeps it for tick().
  function timing(m, skew) {
    const rate = finite(m.rate);
    return {
      position: Math.max(0, finite(m.position)),
      duration: Math.max(0, finite(m.duration)),
      rate: rate > 0 ? rate : 1,
      at: finite(m.at),
      playing: m.playing === true,
      skew,
    };
  }

  // The position to show at the page's clock `nowMs`: playing moves it on
  // from when it was taken; it never passes the length.
  function shownPosition(t, nowMs) {
    let p = t.position;
    if (t.playing) p += (Math.max(0, nowMs + t.skew - t.at) / 1000) * t.rate;
    return t.duration > 0 ? Math.min(p, t.duration) : p;
  }

  // The bar's filled share as a CSS width, to a hundredth of a percent.
  function fillWidth(t, p) {
    const share = t.duration > 0 ? Math.max(0, Math.min(100, (p / t.duration) * 100)) : 0;
    return Math.round(share * 100) / 100 + '%';
  }

  function progress(t, nowMs) {
    if (t.duration > 0) {
      const p = shownPosition(t, nowMs);
      return '<div class="np-progress">' +
        '<span class="np-time np-cur">' + clock(p) + '</span>' +
        '<div class="np-bar" title="Bấm để tua"><div class="np-track"><span class="np-fill" style="width:' +
        fillWidth(t, p) + '"></span></div></div>' +
        '<span class="np-time np-len">' + clock(t.duration) + '</span></div>';
    }
    return t.playing ? '<div class="np-progress"><span class="np-live">Trực tiếp</span></div>' : '';
  }

  // opts.now: the clock (ms since the epoch) the row was measured against,
  // when it is not the page's own.
  function card(m, attr, opts) {
    const row = m && typeof m === 'object' ? m : {};
    const o = opts && typeof opts === 'object' ? opts : {};
    const nowMs = Date.now();
    const skew = typeof o.now === 'number' && Number.isFinite(o.now) && o.now > 0 ? Math.round(o.now - nowMs) : 0;
    const t = timing(row, skew);
    const command = (action) => attr({ cmd: 'media', action, id: row.id });
    const button = (cls, title, iconMarkup, action) =>
      '<button class="np-btn ' + cls + '" title="' + esc(title) + '" aria-label="' + esc(title) + '" ' +
      command(action) + '>' + iconMarkup + '</button>';

    const where = place(row);
    const title = text(row.title) || where || 'Đang phát';
    const sub = [text(row.artist), where].filter((s) => s).join(' — ');
    const picture = pictureOf(row);
    const fallback = icon(row.video === true ? 'play' : 'music');

    return '<div class="np-card' + (t.playing ? ' playing' : '') + (row.video === true ? ' video' : '') + '"' +
      ' data-pos="' + t.position + '" data-dur="' + t.duration + '" data-rate="' + t.rate + '" data-at="' + t.at +
      '" data-skew="' + t.skew + '" data-playing="' + (t.playing ? '1' : '0') + '">' +
      '<button class="np-pic" title="Tới trang đang phát" aria-label="Tới trang đang phát" ' + command('focus') + '>' +
      (picture ? '<img class="np-img" src="' + esc(picture) + '" alt="">' : fallback) + '</button>' +
      '<div class="np-body">' +
      '<div class="np-title" title="' + esc(title) + '">' + esc(title) + '</div>' +
      (sub ? '<div class="np-sub" title="' + esc(sub) + '">' + esc(sub) + '</div>' : '') +
      progress(t, nowMs) +
      '<div class="np-ctl">' +
      button('np-prev', row.canPrev === true ? 'Bài trước' : 'Lùi 10 giây', icon(row.canPrev === true ? 'prev' : 'back10'), 'prev') +
      button('np-toggle', t.playing ? 'Tạm dừng' : 'Phát', t.playing ? icon('pause') : filled('play'), 'toggle') +
      button('np-next', row.canNext === true ? 'Bài tiếp' : 'Tới 10 giây', icon(row.canNext === true ? 'next' : 'forward10'), 'next') +
      button('np-mute', row.muted === true ? 'Bật tiếng' : 'Tắt tiếng', icon(row.muted === true ? 'mute' : 'volume'), 'mute') +
      '</div></div></div>';
  }

  // Replaces every picture inside `root` that fails to load by the music
  // icon; a picture is looked after once.
  function guardImages(root) {
    if (!root || !root.querySelectorAll) return;
    const replace = (img) => {
      if (!img.isConnected) return;
      img.replaceWith(document.createRange().createContextualFragment(icon('music')));
    };
    for (const img of root.querySelectorAll('img.np-img')) {
      if (img.__npGuarded) continue;
      img.__npGuarded = true;
      if (img.complete && img.naturalWidth === 0) replace(img);
      else img.addEventListener('error', () => replace(img), { once: true });
    }
  }

  function timingOf(el) {
    const n = (name) => finite(Number(el.getAttribute('data-' + name)));
    return {
      position: n('pos'),
      duration: n('dur'),
      rate: n('rate') > 0 ? n('rate') : 1,
      at: n('at'),
      playing: el.getAttribute('data-playing') === '1',
      skew: n('skew'),
    };
  }

  // The position in seconds that a click on a progress bar asks for, to a
  // tenth of a second, or null when the bar has no length to seek in.
  function seekAt(bar, event) {
    if (!bar || !event || !bar.closest) return null;
    const el = bar.closest('.np-card');
    if (!el) return null;
    const t = timingOf(el);
    const rect = bar.getBoundingClientRect();
    if (!(t.duration > 0) || !(rect.width > 0) || !Number.isFinite(event.clientX)) return null;
    const f = Math.max(0, Math.min(1, (event.clientX - rect.left) / rect.width));
    return Math.round(f * t.duration * 10) / 10;
  }

  // Moves every progress bar and clock inside `root` on to the page's clock.
  function tick(root) {
    if (!root || !root.querySelectorAll) return;
    const nowMs = Date.now();
    for (const el of root.querySelectorAll('.np-card')) {
      const t = timingOf(el);
      if (!t.playing || !(t.duration > 0)) continue;
      const p = shownPosition(t, nowMs);
      const cur = el.querySelector('.np-cur');
      const fill = el.querySelector('.np-fill');
      if (cur) cur.textContent = clock(p);
      if (fill) fill.style.width = fillWidth(t, p);
    }
  }

  window.OrvelNP = { card, guardImages, seekAt, tick };
})();
