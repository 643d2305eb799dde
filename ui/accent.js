// The accent colour of the browser's pages: a "#" and six hexadecimal
// digits becomes the page's accent and its soft tint; anything else leaves
// the colours as they are.
(function () {
  'use strict';

  window.OrvelAccent = function (hex) {
    if (typeof hex !== 'string' || !/^#[0-9a-fA-F]{6}$/.test(hex)) return;
    const r = parseInt(hex.slice(1, 3), 16);
    const g = parseInt(hex.slice(3, 5), 16);
    const b = parseInt(hex.slice(5, 7), 16);
    const root = document.documentElement;
    root.style.setProperty('--accent', hex);
    root.style.setProperty('--accent-soft', 'rgba(' + r + ', ' + g + ', ' + b + ', 0.16)');
  };
})();
