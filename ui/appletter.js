// The letter tile of a side app, drawn alike wherever the app is shown
// (the side panel's bar, the settings page): the first character of the
// trimmed name, else of the host, else "?", on a colour that follows the
// host (else the name), so that every app of one site keeps its colour
// whatever it is named.
(function () {
  'use strict';

  const COLORS = ['#5291DE', '#4DA6A1', '#5BAA6F', '#D47A4F', '#D8746D', '#E3A008', '#E8668F', '#5B6675'];
  const str = (value) => (typeof value === 'string' ? value : '');

  function letter(name, host) {
    return Array.from(str(name).trim() || str(host) || '?')[0];
  }

  function color(host, name) {
    let h = 0;
    for (const c of str(host) || str(name)) h = (Math.imul(h, 31) + c.charCodeAt(0)) >>> 0;
    return COLORS[h % 8];
  }

  window.OrvelAppLetter = { letter, color };
})();
