// What a tab's title and page colour say about it: the unread count some
// sites put in their title, and the tint the tab takes from the page.
(function () {
  'use strict';

  const { hostOf } = shell;

  const MAIL_HOST = 'mail.google.com';

  function notifOf(tab) {
    const title = String((tab && tab.title) || '');
    let m = /^\((\d{1,5})(\+?)(?:\s+[^\d()]{1,20})?\)\s*/.exec(title);
    if (m) {
      let n = parseInt(m[1], 10);
      if (n > 0) {
        if (m[2]) n += 1;
        const rest = title.slice(m[0].length).replace(/^[-–—|·:\s]+/, '');
        return { n, rest: rest || title };
      }
    }
    if (hostOf(tab && tab.url) === MAIL_HOST) {
      m = /^[^()]{1,60}\((\d[\d.,]{0,8})\)\s+[-–—]\s/.exec(title);
      if (m) {
        const n = parseInt(m[1].replace(/[.,]/g, ''), 10);
        if (n > 0) return { n, rest: title };
      }
    }
    return null;
  }

  function luminance(r, g, b) {
    const lin = (v) => {
      v /= 255;
      return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
  }

  function tintOf(tab) {
    if (!shell.st || !tab || tab.incognito) return null;
    const s = shell.st.settings || {};
    if (s.tabTint === false) return null;
    const colour = typeof tab.theme === 'string' && /^#[0-9a-f]{6}$/.test(tab.theme) ? tab.theme : null;
    if (!colour) return null;
    const r = parseInt(colour.slice(1, 3), 16), g = parseInt(colour.slice(3, 5), 16), b = parseInt(colour.slice(5, 7), 16);
    if (luminance(r, g, b) > 0.86) return null;
    // The title takes whichever of dark and white reads better on the
    // tint itself, the tab's whole background.
    const lum = luminance(r, g, b);
    const onDark = (lum + 0.05) / (luminance(16, 23, 31) + 0.05);
    const onWhite = 1.05 / (lum + 0.05);
    return { color: colour, text: onDark >= onWhite ? '#10171F' : '#FFFFFF' };
  }

  window.__orvelNotifOf = notifOf;
  window.__orvelTintOf = tintOf;

  Object.assign(shell, { notifOf, tintOf });
})();
