// The find bar: the text searched on the page and the count of matches.
(function () {
  'use strict';

  const { $, F, bind, send, sendInsets, setText, show } = shell;

  function showFindCount(n) {
    const box = $('findCount');
    const shown = F.open && $('findInput').value !== '' && typeof n === 'number';
    setText(box, !shown ? '' : n === 0 ? 'Không thấy' : (n >= 1000 ? '999+' : String(n)) + ' kết quả');
    show(box, shown);
  }

  function findStep(back) {
    send({ cmd: 'findText', text: $('findInput').value, fresh: false, back });
  }

  function openFind() {
    const input = $('findInput');
    F.open = true;
    F.tab = shell.st ? shell.st.active : null;
    show($('findBar'), true);
    input.focus();
    input.select();
    if (input.value) {
      F.counting = true;
      send({ cmd: 'findText', text: input.value, fresh: true });
    }
    sendInsets();
  }

  function closeFind() {
    if (!F.open) return;
    F.open = false;
    F.counting = false;
    show($('findBar'), false);
    showFindCount(null);
    send({ cmd: 'findClose' });
    if (shell.st) sendInsets();
  }

  // A count belongs to a fresh search; stepping through the matches keeps
  // the one shown.
  function onFindResult(msg) {
    if (!F.open || !(F.counting || !msg.count)) return;
    F.counting = false;
    showFindCount(typeof msg.count === 'number' ? msg.count : null);
  }

  function bindFind() {
    const input = $('findInput');
    input.addEventListener('input', () => {
      if (!input.value) showFindCount(null);
      F.counting = true;
      send({ cmd: 'findText', text: input.value, fresh: true, back: false });
    });
    input.addEventListener('keydown', (ev) => {
      if (ev.isComposing) return;
      if (ev.key === 'Enter') {
        ev.preventDefault();
        findStep(ev.shiftKey);
      } else if (ev.key === 'Escape' && !ev.shiftKey) {
        ev.preventDefault();
        closeFind();
      }
    });
    for (const [id, back] of [['findPrev', true], ['findNext', false]]) {
      $(id).addEventListener('mousedown', (ev) => ev.preventDefault());
      bind(id, () => {
        findStep(back);
        input.focus();
      });
    }
    bind('findClose', closeFind);
  }

  Object.assign(shell, { bindFind, closeFind, onFindResult, openFind });
})();
