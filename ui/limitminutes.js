// The minutes a site's daily time limit shows, alike in the popup and on
// the settings page. The minutes left are those begun (as the toolbar's
// chip counts them) and the minutes used are what the limit leaves beside
// them, so that the two always add up to the limit shown; rounded each on
// its own, 5 min 5 s used of 10 minutes read "6 / 10 · 5 left". Over the
// limit nothing is left and the used minutes are those begun.
(function () {
  'use strict';

  const seconds = (value) => Math.max(0, Number(value) || 0);
  const begun = (s) => Math.ceil(s / 60);

  function figures(used, allowed) {
    const u = seconds(used);
    const a = seconds(allowed);
    const limit = begun(a);
    if (u >= a) return { used: begun(u), allowed: limit, left: 0 };
    const left = begun(a - u);
    return { used: limit - left, allowed: limit, left };
  }

  window.OrvelLimitMinutes = { figures };
})();
