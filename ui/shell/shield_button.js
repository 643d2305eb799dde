// The ad-blocking button: a click turns blocking off or on, a right click
// opens the site panel, and a tooltip with the counts shows while the
// pointer rests on it.
(function () {
  'use strict';

  const { $, isWebPage, openPopup, send, shieldState, shieldTipData, siteData, togglePopup } = shell;

  const SHIELD_TIP_WAIT = 420;

  let shieldTipTimer = 0;
  let shieldMuted = false; // no tooltip until the pointer leaves the button

  function onShieldClick() {
    clearTimeout(shieldTipTimer);
    shieldMuted = true;
    if (shell.popup === 'shield') send({ cmd: 'popupClose' });
    const sh = shieldState();
    if (sh.global && !sh.site && sh.host) {
      send({ cmd: 'toggleShield', host: sh.host });
      return;
    }
    send({ cmd: 'setSetting', key: 'adblock', value: !sh.global });
    if (sh.web) setTimeout(() => send({ cmd: 'reload' }), 120);
  }

  function bindShield() {
    const btn = $('shieldBtn');
    btn.addEventListener('click', onShieldClick);
    btn.addEventListener('contextmenu', (ev) => {
      ev.preventDefault();
      clearTimeout(shieldTipTimer);
      shieldMuted = true;
      if (shell.st && isWebPage(shell.st.page)) togglePopup('site', btn, siteData, { placement: 'below-end' });
    });
    btn.addEventListener('pointerenter', () => {
      clearTimeout(shieldTipTimer);
      shieldTipTimer = setTimeout(() => {
        if (!shell.st || shell.popup || shieldMuted) return;
        openPopup('shield', btn, shieldTipData, { placement: 'below-end' });
      }, SHIELD_TIP_WAIT);
    });
    btn.addEventListener('pointerleave', () => {
      clearTimeout(shieldTipTimer);
      shieldMuted = false;
      if (shell.popup === 'shield') send({ cmd: 'popupClose' });
    });
  }

  // The shield tooltip follows the button's counts while it shows.
  function refreshShieldTip() {
    if (shell.popup !== 'shield') return;
    const data = shieldTipData();
    const text = JSON.stringify(data);
    if (text === shell.lastData) return;
    shell.lastData = text;
    send({ cmd: 'popupUpdate', data });
  }

  Object.assign(shell, { bindShield, refreshShieldTip });
})();
