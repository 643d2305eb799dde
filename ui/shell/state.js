// The browser chrome. It owns no browser data: every state message from the
// browser replaces `shell.st` and the page is drawn again from it. Text that
// comes from outside (titles, addresses, names) is only ever set as text.
//
// The chrome's scripts share one name, `shell`: this file puts the page's
// state in it, and every later script adds the functions the others call.
// A script takes what earlier scripts add, and what never changes below
// (the palettes, `ov`, `F`, `items`), by name at its start; values that are
// replaced (`shell.st`, `shell.popup`, …) it reads and sets on `shell`.
'use strict';

const shell = {
  // The colours groups and spaces choose from.
  GROUP_COLORS: ['#8A94A6', '#5291DE', '#4DA6A1', '#5BAA6F', '#E3A008', '#D47A4F', '#D8746D', '#E8668F'],
  DEFAULT_SPACE: { id: 0, name: 'Chung', color: '#8A94A6' },

  // The last state message of the browser.
  st: null,
  winKind: 'normal',
  // The width the side panel takes from the right of the web content.
  sideReserve: 0,
  // The address field holds what the user typed, and the tab it was typed for.
  omniTyped: false,
  focusTab: null,

  // The open popup's kind, the element it opened beside, what builds its data
  // and the data last sent; the last one closed, so that the press that
  // closed it does not open it again.
  popup: null,
  popupKey: null,
  popupBuilder: null,
  lastData: null,
  closed: null,
  // The wait before a tab's preview shows.
  hoverTimer: 0,

  // A left press on a tab or group chip that may become a drag, the dragged
  // tab's or group's id, and the tab element that shows no preview until the
  // pointer leaves it.
  press: null,
  drag: null,
  dragGroup: null,
  suppressHover: null,

  // The limit of the last "limitMenu", whether Orvel stopped the hung page,
  // and {ok, text} of the last extension install.
  heldLimit: null,
  hungByOrvel: false,
  installResult: null,

  // The tab overview and the find bar.
  ov: { open: false, sel: null, closing: false, hideActive: false },
  F: { open: false, tab: null, counting: false },
  // The elements of the tab list by the key of their item.
  items: new Map(),
};
