// The now-playing player card, shared by the popup and the mini player
// (window.OrvelNP). Until players are reported, the card is empty, no bar
// can be sought and nothing moves on: the pages that host it need no test
// of their own for its absence.
(function () {
  'use strict';

  window.OrvelNP = {
    // The markup of one player row; attr(command) makes an element send it.
    card: () => '',
    // Replaces pictures that fail to load inside `root`.
    guardImages: () => {},
    // The position in seconds that a click on a progress bar asks for, or null.
    seekAt: () => null,
    // Moves every progress bar and clock inside `root` on.
    tick: () => {},
  };
})();
