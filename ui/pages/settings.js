// The settings page: one page of sections chosen by the address's fragment
// (#general, #tabs, #newtab, #adblock, #privacy, #downloads, #media,
// #reader, #profiles, #sidebar, #limits, #import). It keeps no
// settings of its own: it draws what the browser sends and changes anything
// only by sending commands; the browser answers with the stored settings.
// Profile names, side apps' names and addresses, limited sites, excepted
// hosts, filter-list names and errors, browser names and folder paths come
// from outside: they are only ever set as text.
(function () {
  'use strict';

  const O = window.Orvel;
  const $ = (id) => document.getElementById(id);

  const SECTIONS = [
    ['general', 'Chung', 'gear'],
    ['tabs', 'Tab và cửa sổ', 'layers'],
    ['newtab', 'Trang thẻ mới', 'grid'],
    ['adblock', 'Chặn quảng cáo', 'shieldCheck'],
    ['privacy', 'Quyền riêng tư', 'shield'],
    ['downloads', 'Tải xuống', 'download'],
    ['media', 'Đa phương tiện', 'play'],
    ['reader', 'Chế độ đọc', 'reader'],
    ['profiles', 'Hồ sơ', 'users'],
    ['sidebar', 'Thanh bên', 'sidebar'],
    ['limits', 'Giới hạn thời gian', 'clock'],
    ['import', 'Nhập dữ liệu', 'sync'],
  ];

  const state = {
    data: {}, // the last settingsData: the lists and the page's profile
    settings: {},
    profiles: [],
    createColor: '',
    sources: null, // the browsers of the last scan, null before one
    chosen: null, // {browser, path, hasBookmarks, hasHistory}
    importing: false,
    redrawing: false, // the profile rows are being replaced
    sideAdding: false, // a custom side app was sent and no answer came yet
    sideCount: 0, // the pinned apps drawn last
    usage: null, // the last "usage" message, null before one
    limitsOn: true, // the time-limit switch as last known
    limitAdding: false, // the address box sent a limit and no answer came yet
    update: null, // the last update status, null before one
    filters: {}, // the filter engine's last report: {status, rules, lists, busy, failed}
  };

  const str = (v) => (v === null || v === undefined ? '' : String(v));
  const list = (v) => (Array.isArray(v) ? v : []);

  function el(tag, cls, text) {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = str(text);
    return e;
  }

  const iconEl = (name) => O.iconEl(name);

  const setSetting = (key, value) => O.send({ cmd: 'setSetting', key: key, value: value });

  function swatch(color, label, on, choose) {
    const b = el('button', 'swatch' + (on ? ' on' : ''));
    b.type = 'button';
    b.title = label;
    b.setAttribute('role', 'radio');
    b.setAttribute('aria-label', label);
    b.setAttribute('aria-checked', String(on));
    b.style.background = color;
    b.addEventListener('click', choose);
    return b;
  }

  // A switch bound to a boolean setting; it flips at once and the
  // settings the browser sends back have the last word.
  function bindSwitch(button, key) {
    button.addEventListener('click', () => {
      const value = button.getAttribute('aria-checked') !== 'true';
      button.setAttribute('aria-checked', String(value));
      setSetting(key, value);
    });
  }

  // A form that needs the text of its box: `submit` gets the text without
  // the spaces around it; an empty box takes the focus instead.
  function onSubmitText(form, input, submit) {
    form.addEventListener('submit', (e) => {
      e.preventDefault();
      const text = input.value.trim();
      if (text) submit(text);
      else input.focus();
    });
  }

  // --- controls bound to one setting each by their data-key: switches,
  // segmented choices and lists. They are drawn from the stored settings
  // and send every change at once.

  const keyed = (selector) => Array.from(document.querySelectorAll(selector + '[data-key]'));

  for (const b of keyed('button.toggle')) bindSwitch(b, b.dataset.key);
  for (const group of keyed('.seg')) {
    for (const b of group.querySelectorAll('button[data-value]')) {
      b.addEventListener('click', () => {
        for (const x of group.querySelectorAll('button[data-value]')) {
          x.classList.toggle('on', x === b);
          x.setAttribute('aria-checked', String(x === b));
        }
        setSetting(group.dataset.key, b.dataset.value);
      });
    }
  }
  for (const select of keyed('select')) {
    select.addEventListener('change', () => {
      const number = 'number' in select.dataset;
      setSetting(select.dataset.key, number ? Number(select.value) : select.value);
    });
  }

  function drawKeyed() {
    const s = state.settings;
    for (const b of keyed('button.toggle')) b.setAttribute('aria-checked', String(s[b.dataset.key] === true));
    for (const group of keyed('.seg')) {
      for (const b of group.querySelectorAll('button[data-value]')) {
        const on = b.dataset.value === str(s[group.dataset.key]);
        b.classList.toggle('on', on);
        b.setAttribute('aria-checked', String(on));
      }
    }
    for (const select of keyed('select')) {
      const value = str(s[select.dataset.key]);
      // A stored value the list lacks (set elsewhere) stays a choice.
      if (value && !Array.from(select.options).some((o) => o.value === value)) {
        const option = el('option', '', value);
        option.value = value;
        select.appendChild(option);
      }
      select.value = value;
    }
  }

  // --- sections

  const sectionEls = Array.from(document.querySelectorAll('main > section[data-section]'));
  const navLinks = Array.from(document.querySelectorAll('nav a[data-section]'));

  function wantedSection() {
    const name = location.hash.replace(/^#/, '');
    if (sectionEls.some((s) => s.dataset.section === name)) return name;
    if (!name && location.pathname.replace(/^\/+/, '') === 'privacy') return 'privacy';
    return sectionEls[0].dataset.section;
  }

  let shownSection = '';

  function showSection() {
    const name = wantedSection();
    shownSection = name;
    for (const s of sectionEls) s.hidden = s.dataset.section !== name;
    for (const a of navLinks) {
      const on = a.dataset.section === name;
      a.classList.toggle('on', on);
      if (on) a.setAttribute('aria-current', 'page');
      else a.removeAttribute('aria-current');
    }
    return name;
  }

  for (const a of navLinks) {
    const entry = SECTIONS.find(([name]) => name === a.dataset.section);
    if (entry) a.append(iconEl(entry[2]), document.createTextNode(entry[1]));
  }
  window.addEventListener('hashchange', () => {
    showSection();
    limitsSeen();
  });

  // --- general

  function drawGeneral() {
    const s = state.settings;
    const engine = $('engine');
    const engines = list(state.data.engines);
    engine.replaceChildren(...engines.map((e) => {
      const option = el('option', '', str(e.name));
      option.value = str(e.id);
      return option;
    }));
    engine.value = str(s.searchEngine);

    for (const b of $('theme').querySelectorAll('button')) {
      const on = b.dataset.theme === str(s.theme || 'system');
      b.classList.toggle('on', on);
      b.setAttribute('aria-checked', String(on));
    }

    const accent = str(s.accent).toLowerCase();
    $('accents').replaceChildren(...list(state.data.accents).map((a) => {
      const color = str(a.color);
      const b = swatch(color, str(a.name), color.toLowerCase() === accent, () => {
        $('accents').querySelectorAll('.swatch').forEach((x) => x.classList.toggle('on', x === b));
        setSetting('accent', color);
      });
      return b;
    }));
    O.applyAccent(s.accent);
    $('motion').setAttribute('aria-checked', String(s.motion !== false));
    if (document.activeElement !== homepage) homepage.value = str(s.homepage);
  }

  // The home address is taken when the box is left or Enter is pressed;
  // Escape and an empty box put the stored one back.
  const homepage = $('homepage');
  homepage.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') homepage.value = str(state.settings.homepage);
    if (e.key === 'Enter' || e.key === 'Escape') homepage.blur();
  });
  homepage.addEventListener('blur', () => {
    const wanted = homepage.value.trim();
    if (!wanted || wanted === str(state.settings.homepage)) {
      homepage.value = str(state.settings.homepage);
      return;
    }
    setSetting('homepage', wanted);
  });

  $('engine').addEventListener('change', () => setSetting('searchEngine', $('engine').value));
  for (const b of $('theme').querySelectorAll('button')) {
    b.addEventListener('click', () => setSetting('theme', b.dataset.theme));
  }
  bindSwitch($('motion'), 'motion');

  // The update card: the status comes with the page's data and after every
  // check; the switch follows the stored setting.
  const drawUpdateCard = O.mountUpdate($('update'));
  const drawUpdate = () => drawUpdateCard(state.update, state.settings.autoUpdate);

  // --- profiles

  const palette = () => list(state.data.profileColors).map(str);

  // A confirmation of the page's own; `onYes` runs only after its button.
  function confirmBox(text, yesLabel, onYes) {
    const back = el('div', 'modal-back');
    const box = el('div', 'modal');
    box.setAttribute('role', 'alertdialog');
    box.setAttribute('aria-modal', 'true');
    const message = el('p', '', text);
    message.id = 'confirm-text';
    box.setAttribute('aria-describedby', message.id);
    const actions = el('div', 'actions');
    const no = el('button', 'btn', 'Huỷ');
    no.type = 'button';
    const yes = el('button', 'btn danger', yesLabel);
    yes.type = 'button';
    actions.append(no, yes);
    box.append(message, actions);
    back.appendChild(box);
    const before = document.activeElement;
    const close = () => {
      back.remove();
      document.removeEventListener('keydown', onKey, true);
      if (before && before.isConnected) before.focus();
    };
    function onKey(e) {
      if (e.key !== 'Escape') return;
      e.preventDefault();
      e.stopPropagation();
      close();
    }
    no.addEventListener('click', close);
    back.addEventListener('mousedown', (e) => {
      if (e.target === back) close();
    });
    yes.addEventListener('click', () => {
      close();
      onYes();
    });
    document.addEventListener('keydown', onKey, true);
    document.body.appendChild(back);
    no.focus();
  }

  function askDelete(profile) {
    const name = str(profile.name);
    const text = 'Xoá hồ sơ “' + name + '”? Tất cả tab, cookie, lịch sử và dấu trang của hồ sơ này sẽ bị xoá.';
    confirmBox(text, 'Xoá hồ sơ', () => O.send({ cmd: 'deleteProfile', id: str(profile.id) }));
  }

  function profileRow(profile) {
    const id = str(profile.id);
    const row = el('div', 'profile');
    row.dataset.id = id;
    const letter = el('span', 'tile', Array.from(str(profile.name) || '?')[0].toUpperCase());
    letter.style.cssText = 'width:32px;height:32px;font-size:14px';
    letter.style.background = str(profile.color);

    const name = el('input', 'input name');
    name.type = 'text';
    name.maxLength = 60;
    name.spellcheck = false;
    name.value = str(profile.name);
    name.setAttribute('aria-label', 'Tên hồ sơ');
    // The name is taken when the box is left (Enter leaves it too); Escape
    // puts the stored name back first.
    name.addEventListener('keydown', (e) => {
      if (e.key === 'Escape') name.value = str(profile.name);
      if (e.key === 'Enter' || e.key === 'Escape') name.blur();
    });
    name.addEventListener('blur', () => {
      if (state.redrawing) return;
      const wanted = name.value.trim();
      if (!wanted || wanted === str(profile.name)) {
        name.value = str(profile.name);
        return;
      }
      profile.name = wanted;
      name.value = wanted;
      letter.textContent = Array.from(wanted)[0].toUpperCase();
      O.send({ cmd: 'updateProfile', id: id, name: wanted });
    });

    const current = str(profile.color).toLowerCase();
    const colors = el('div', 'swatches');
    colors.setAttribute('role', 'radiogroup');
    colors.setAttribute('aria-label', 'Màu hồ sơ');
    colors.append(...palette().map((color) => swatch(color, 'Màu ' + color, color.toLowerCase() === current, () => {
      if (color.toLowerCase() === str(profile.color).toLowerCase()) return;
      profile.color = color;
      letter.style.background = color;
      colors.querySelectorAll('.swatch').forEach((x) => x.classList.toggle('on', x.title === 'Màu ' + color));
      O.send({ cmd: 'updateProfile', id: id, color: color });
    })));

    const remove = el('button', 'btn danger remove');
    remove.type = 'button';
    remove.append(iconEl('trash'), document.createTextNode('Xoá'));
    // The only profile cannot go: the browser keeps at least one.
    remove.disabled = state.profiles.length < 2;
    remove.addEventListener('click', () => askDelete(profile));

    row.append(letter, name);
    if (id === str(state.data.currentProfile)) row.appendChild(el('span', 'badge', 'Hồ sơ này'));
    row.append(el('span', 'grow'), colors, remove);
    return row;
  }

  function drawProfiles() {
    // A name being typed outlives a redraw.
    const focused = document.activeElement;
    const editing = focused && focused.classList.contains('name') && focused.closest('.profile');
    const editId = editing ? editing.dataset.id : null;
    const editValue = editing ? focused.value : '';

    const box = $('profiles');
    state.redrawing = true;
    box.replaceChildren(...state.profiles.map(profileRow));
    state.redrawing = false;
    if (!state.profiles.length) box.appendChild(el('div', 'muted', 'Chưa có hồ sơ nào.'));
    if (editId !== null) {
      const again = Array.from(box.querySelectorAll('.profile')).find((r) => r.dataset.id === editId);
      if (again) {
        const input = again.querySelector('.name');
        input.value = editValue;
        input.focus();
      }
    }

    const colors = palette();
    if (!colors.includes(state.createColor)) state.createColor = colors[state.profiles.length % (colors.length || 1)] || '';
    $('create-colors').replaceChildren(...colors.map((color) => swatch(color, 'Màu ' + color,
      color === state.createColor, () => {
        state.createColor = color;
        drawProfiles();
      })));
  }

  onSubmitText($('create'), $('create-name'), (name) => {
    const command = { cmd: 'createProfile', name: name };
    if (state.createColor) command.color = state.createColor;
    O.send(command);
    $('create-name').value = '';
    // The next profile starts from the palette's next colour again.
    state.createColor = '';
    drawProfiles();
  });

  // --- side panel

  const SIDE_KINDS = [
    ['chat', 'Trò chuyện'],
    ['music', 'Âm nhạc'],
    ['social', 'Mạng xã hội'],
    ['work', 'Công việc'],
  ];

  const sideApps = () => list(state.settings.sideApps).filter((a) => a && typeof a === 'object');

  // The site's icon, or its letter when the browser keeps none. A side app
  // (`app`) shows the letter the side panel's bar shows for it: its name's.
  function siteIcon(url, name, app) {
    const host = O.hostOf(url);
    const letter = () => {
      const tile = O.tile(url, name, 24);
      tile.classList.add('side-icon');
      if (app) {
        tile.textContent = window.OrvelAppLetter.letter(name, host);
        tile.style.background = window.OrvelAppLetter.color(host, name);
      }
      return tile;
    };
    if (!host) return letter();
    const img = el('img', 'side-icon');
    img.alt = '';
    img.draggable = false;
    img.addEventListener('error', () => img.replaceWith(letter()), { once: true });
    img.src = '/site-icon/' + encodeURIComponent(host);
    return img;
  }

  function iconButton(icon, label, cls, onClick) {
    const b = el('button', 'btn icon-only ' + cls);
    b.type = 'button';
    b.title = label;
    b.setAttribute('aria-label', label);
    b.appendChild(iconEl(icon));
    b.addEventListener('click', onClick);
    return b;
  }

  function sideAppRow(app, index, count) {
    const id = str(app.id);
    const url = str(app.url);
    const host = O.hostOf(url);
    const name = str(app.name) || host || id;
    const row = el('div', 'side-app');
    row.dataset.id = id;
    const texts = el('div', 'texts');
    texts.title = url;
    texts.append(el('div', 'name', name), el('div', 'hint host', host));
    const up = iconButton('arrowUp', 'Lên', 'up', () => O.send({ cmd: 'sideAppMove', id: id, delta: -1 }));
    up.disabled = index === 0;
    const down = iconButton('arrowUp', 'Xuống', 'down', () => O.send({ cmd: 'sideAppMove', id: id, delta: 1 }));
    down.disabled = index === count - 1;
    const open = el('button', 'btn open');
    open.type = 'button';
    open.append(iconEl('sidebar'), document.createTextNode('Mở'));
    open.addEventListener('click', () => O.send({ cmd: 'sidePanel', action: 'open', app: id }));
    const remove = iconButton('trash', 'Gỡ', 'danger remove', () => O.send({ cmd: 'sideAppRemove', id: id }));
    row.append(siteIcon(url, name, true), texts, up, down, open, remove);
    return row;
  }

  function presetButton(preset, pinned) {
    const id = str(preset.id);
    const name = str(preset.name);
    const b = el('button', 'btn preset' + (pinned ? ' pinned' : ''));
    b.type = 'button';
    b.dataset.id = id;
    b.append(siteIcon(str(preset.url), name, true), el('span', 'pname', name));
    if (pinned) {
      b.disabled = true;
      b.title = name + ' — đã ghim';
      b.appendChild(iconEl('check'));
    } else {
      b.title = 'Ghim ' + name;
      b.addEventListener('click', () => O.send({ cmd: 'sideAppAdd', preset: id }));
    }
    return b;
  }

  function drawSide() {
    const apps = sideApps();
    // A custom app went in: its form is done with.
    if (state.sideAdding && apps.length > state.sideCount) {
      $('side-name').value = '';
      $('side-url').value = '';
      state.sideAdding = false;
    }
    state.sideCount = apps.length;
    const box = $('side-apps');
    box.replaceChildren(...apps.map((app, i) => sideAppRow(app, i, apps.length)));
    if (!apps.length) box.appendChild(el('div', 'muted', 'Chưa ghim ứng dụng nào.'));

    const pinned = new Set(apps.map((a) => str(a.id)));
    const presets = list(state.data.sidePresets).filter((p) => p && typeof p === 'object');
    const groups = $('side-presets');
    groups.replaceChildren();
    for (const [kind, label] of SIDE_KINDS) {
      const kindPresets = presets.filter((p) => str(p.kind) === kind);
      if (!kindPresets.length) continue;
      const grid = el('div', 'presets');
      grid.dataset.kind = kind;
      grid.append(...kindPresets.map((p) => presetButton(p, pinned.has(str(p.id)))));
      groups.append(el('div', 'kind', label), grid);
    }

    const width = Number(state.settings.sidePanelWidth);
    const widths = list(state.data.sideWidths).map(Number).filter((w) => Number.isFinite(w) && w > 0);
    $('side-widths').replaceChildren(...widths.map((w) => {
      const on = w === width;
      const b = el('button', on ? 'on' : '', w + ' px');
      b.type = 'button';
      b.setAttribute('role', 'radio');
      b.setAttribute('aria-checked', String(on));
      b.addEventListener('click', () => setSetting('sidePanelWidth', w));
      return b;
    }));
    $('side-autoload').setAttribute('aria-checked', String(state.settings.sideAutoload === true));
    $('side-button').setAttribute('aria-checked', String(state.settings.showSideButton !== false));
  }

  onSubmitText($('side-custom'), $('side-url'), (url) => {
    state.sideAdding = true;
    O.send({ cmd: 'sideAppAdd', name: $('side-name').value.trim(), url: url });
  });
  // A refusal comes as a toast: what was typed stays to be mended.
  O.on('toast', () => {
    state.sideAdding = false;
  });
  bindSwitch($('side-autoload'), 'sideAutoload');
  bindSwitch($('side-button'), 'showSideButton');

  // --- time limits

  const BOX_MINUTES = [15, 30, 45, 60, 90, 120, 180];
  const ROW_MINUTES = [5, 10, 15, 20, 30, 45, 60, 90, 120, 180, 240, 360];
  const USAGE_EVERY_MS = 20000;

  // "45 phút", "2 giờ", "1 giờ 30 phút".
  function duration(minutes) {
    if (minutes < 60) return minutes + ' phút';
    const rest = minutes % 60;
    return Math.floor(minutes / 60) + ' giờ' + (rest ? ' ' + rest + ' phút' : '');
  }

  // A row's seconds in the minutes it shows: used and left add up to the limit.
  const rowMinutes = (row) => window.OrvelLimitMinutes.figures(row.used, row.allowed);

  function fillMinutes(select, choices, chosen) {
    select.replaceChildren(...choices.map((m) => {
      const option = el('option', '', duration(m));
      option.value = String(m);
      return option;
    }));
    select.value = String(chosen);
  }

  const boxMinutes = () => Number($('limit-minutes').value);

  const limitRows = () => (state.usage ? list(state.usage.rows).filter((r) => r && typeof r === 'object') : []);

  function limitStatus(row) {
    const left = duration(rowMinutes(row).left);
    switch (str(row.state)) {
      case 'skipped': return 'Hôm nay không tính giới hạn';
      case 'over': return 'Đã hết thời gian hôm nay';
      case 'warning': return 'Sắp hết — còn ' + left;
      default: return 'Còn ' + left;
    }
  }

  function limitRow(row) {
    const host = str(row.host);
    const item = el('div', 'limit');
    item.dataset.host = host;
    const texts = el('div', 'texts');
    const shown = rowMinutes(row);
    const figures = el('div', 'hint usage', duration(shown.used) + ' / ' + duration(shown.allowed) + ' hôm nay');
    texts.append(el('div', 'host', host), figures, el('div', 'hint status ' + str(row.state), limitStatus(row)));
    // The row's own value stays a choice when the list lacks it.
    const minutes = Number(row.minutes);
    const own = Number.isInteger(minutes) && minutes > 0 && !ROW_MINUTES.includes(minutes);
    const choices = own ? ROW_MINUTES.concat(minutes).sort((a, b) => a - b) : ROW_MINUTES;
    const select = el('select', 'input minutes');
    select.setAttribute('aria-label', 'Thời gian mỗi ngày cho ' + host);
    fillMinutes(select, choices, minutes);
    select.addEventListener('change', () => O.send({ cmd: 'limitSet', host: host, minutes: Number(select.value) }));
    const remove = el('button', 'btn danger remove');
    remove.type = 'button';
    remove.append(iconEl('trash'), document.createTextNode('Gỡ'));
    remove.addEventListener('click', () => O.send({ cmd: 'limitRemove', host: host }));
    item.append(siteIcon('https://' + host + '/', host), texts, select, remove);
    return item;
  }

  function limitPreset(preset) {
    const host = str(preset.host);
    const name = str(preset.name);
    const b = el('button', 'btn preset');
    b.type = 'button';
    b.dataset.host = host;
    b.title = 'Giới hạn ' + name;
    b.append(siteIcon('https://' + host + '/', name), el('span', 'pname', name));
    b.addEventListener('click', () => O.send({ cmd: 'limitSet', host: host, minutes: boxMinutes() }));
    return b;
  }

  function drawLimitSwitch() {
    $('limits-on').setAttribute('aria-checked', String(state.limitsOn));
    $('limit-rows').classList.toggle('off', !state.limitsOn);
  }

  function drawLimits() {
    // The figures are redrawn while the section is in use: a row's control
    // that has the focus keeps it.
    const focused = document.activeElement;
    const focusedRow = focused && focused.closest('#limit-rows .limit');
    const refocus = focusedRow ? [focusedRow.dataset.host, focused.matches('.remove') ? '.remove' : '.dd-btn'] : null;

    const rows = limitRows();
    const box = $('limit-rows');
    box.replaceChildren(...rows.map(limitRow));
    if (!rows.length) box.appendChild(el('div', 'muted', 'Chưa giới hạn trang nào.'));
    if (refocus) {
      // After the row's list button is made (pages.js makes it as the row
      // goes in).
      queueMicrotask(() => {
        const again = Array.from(box.querySelectorAll('.limit')).find((r) => r.dataset.host === refocus[0]);
        const control = again && again.querySelector(refocus[1]);
        if (control) control.focus();
      });
    }

    const limited = new Set(rows.map((r) => str(r.host)));
    const presets = (state.usage ? list(state.usage.presets) : [])
      .filter((p) => p && typeof p === 'object' && !limited.has(str(p.host)));
    $('limit-presets').replaceChildren(...presets.map(limitPreset));
    $('limit-presets-box').hidden = !presets.length;
    drawLimitSwitch();
  }

  // The figures come only when asked for: when the settings arrive, when
  // the section comes into view, and every little while as long as it is
  // in view with a limit to follow.
  let usageTimer = 0;
  let limitsWereSeen = false;

  const limitsInView = () => shownSection === 'limits' && !document.hidden;

  function followUsage() {
    clearTimeout(usageTimer);
    if (limitsInView() && limitRows().length) usageTimer = setTimeout(askUsage, USAGE_EVERY_MS);
  }

  function askUsage() {
    O.send({ cmd: 'usageRequest' });
    followUsage();
  }

  function limitsSeen() {
    const seen = limitsInView();
    if (seen && !limitsWereSeen) askUsage();
    else followUsage();
    limitsWereSeen = seen;
  }

  fillMinutes($('limit-minutes'), BOX_MINUTES, 30);
  onSubmitText($('limit-add'), $('limit-host'), (host) => {
    state.limitAdding = true;
    O.send({ cmd: 'limitSet', host: host, minutes: boxMinutes() });
  });
  $('limits-on').addEventListener('click', () => {
    state.limitsOn = !state.limitsOn;
    drawLimitSwitch();
    setSetting('timeLimitsOn', state.limitsOn);
  });
  document.addEventListener('visibilitychange', limitsSeen);

  // A refused address comes back as a toast and stays to be mended; the
  // figures after an accepted one leave the box empty.
  O.on('toast', () => {
    state.limitAdding = false;
  });
  O.on('usage', (msg) => {
    state.usage = msg;
    state.limitsOn = msg.on !== false;
    if (state.limitAdding) {
      $('limit-host').value = '';
      state.limitAdding = false;
    }
    drawLimits();
    followUsage();
  });

  // --- import

  function kindsText(p) {
    const kinds = [];
    if (p.hasBookmarks) kinds.push('Dấu trang');
    if (p.hasHistory) kinds.push('Lịch sử');
    return kinds.join(' · ');
  }

  const sameSource = (a, b) => !!a && !!b && a.browser === b.browser && a.path === b.path;

  function drawSources() {
    const box = $('sources');
    const browsers = state.sources;
    box.replaceChildren();
    if (browsers === null) return;
    if (!browsers.length) {
      box.appendChild(el('div', 'muted', 'Không tìm thấy trình duyệt nào khác trên máy này.'));
      return;
    }
    for (const b of browsers) {
      box.appendChild(el('div', 'source-browser', str(b.name).toLocaleUpperCase('vi-VN')));
      for (const p of list(b.profiles)) {
        const source = {
          browser: str(b.id),
          browserName: str(b.name),
          path: str(p.path),
          hasBookmarks: p.hasBookmarks === true,
          hasHistory: p.hasHistory === true,
        };
        const row = el('label', 'source');
        const radio = el('input');
        radio.type = 'radio';
        radio.name = 'source';
        radio.checked = sameSource(source, state.chosen);
        radio.addEventListener('change', () => {
          if (!radio.checked) return;
          state.chosen = source;
          $('import-bookmarks').checked = source.hasBookmarks;
          $('import-history').checked = source.hasHistory;
          drawImportForm();
        });
        const texts = el('div', 'texts');
        texts.append(el('div', 'pname', str(p.name)), el('div', 'hint path', source.path));
        row.append(radio, texts, el('span', 'hint kinds', kindsText(p)));
        box.appendChild(row);
      }
    }
  }

  function drawImportForm() {
    const browsers = state.sources;
    $('import-form').hidden = !browsers || !browsers.length;
    const chosen = state.chosen;
    const bookmarks = $('import-bookmarks');
    const history = $('import-history');
    bookmarks.disabled = !chosen || !chosen.hasBookmarks;
    history.disabled = !chosen || !chosen.hasHistory;
    if (bookmarks.disabled) bookmarks.checked = false;
    if (history.disabled) history.checked = false;

    const target = $('import-target');
    const keep = target.value || str(state.data.currentProfile);
    target.replaceChildren(...state.profiles.map((p) => {
      const option = el('option', '', str(p.name));
      option.value = str(p.id);
      return option;
    }));
    target.value = keep;
    if (target.selectedIndex < 0) target.selectedIndex = 0;

    const what = bookmarks.checked || history.checked;
    // One import at a time from this page: the button waits for its summary.
    $('import-run').disabled = state.importing || !chosen || !what;
    $('import-status').textContent = state.importing ? 'Đang nhập…' : '';
  }

  function drawSync() {
    const source = state.settings.syncSource;
    const on = !!source && typeof source === 'object';
    $('sync').hidden = !on;
    if (!on) return;
    $('sync-source').textContent = 'Nguồn: ' + str(source.browser) + ' — ' + str(source.profilePath);
    $('auto-sync').setAttribute('aria-checked', String(state.settings.autoSync === true));
  }

  function showSummary(result) {
    const r = result && typeof result === 'object' ? result : {};
    const box = $('import-summary');
    // Bookmarks left out as already present are told apart, or a repeated
    // import that adds nothing reads like a failure.
    const present = Number(r.bookmarksPresent) > 0
      ? ' (' + O.num(r.bookmarksPresent) + ' dấu trang đã có sẵn)' : '';
    box.replaceChildren(el('div', '',
      'Đã nhập ' + O.num(r.bookmarks) + ' dấu trang và ' + O.num(r.history) + ' mục lịch sử' + present + '.'));
    const errors = list(r.errors);
    if (errors.length) {
      const ul = el('ul');
      ul.append(...errors.map((e) => el('li', '', str(e))));
      box.appendChild(ul);
    }
    // What the reading left out on purpose (folders met again, what lay
    // past the limits of one run): told apart from the failures.
    const notes = list(r.notes);
    if (notes.length) {
      const ul = el('ul', 'notes');
      ul.append(...notes.map((e) => el('li', '', str(e))));
      box.appendChild(ul);
    }
    box.hidden = false;
  }

  $('scan').addEventListener('click', () => O.send({ cmd: 'importScan' }));
  $('import-bookmarks').addEventListener('change', drawImportForm);
  $('import-history').addEventListener('change', drawImportForm);
  $('import-run').addEventListener('click', () => {
    const chosen = state.chosen;
    if (!chosen || state.importing) return;
    const bookmarks = $('import-bookmarks').checked;
    const history = $('import-history').checked;
    if (!bookmarks && !history) return;
    state.importing = true;
    $('import-summary').hidden = true;
    O.send({
      cmd: 'importRun',
      browser: chosen.browser,
      path: chosen.path,
      bookmarks: bookmarks,
      history: history,
      profile: $('import-target').value,
      remember: $('import-remember').checked,
    });
    drawImportForm();
  });
  bindSwitch($('auto-sync'), 'autoSync');

  O.on('importSources', (msg) => {
    state.sources = list(msg.browsers);
    const still = state.sources.some((b) => list(b.profiles).some((p) =>
      sameSource({ browser: str(b.id), path: str(p.path) }, state.chosen)));
    if (!still) state.chosen = null;
    drawSources();
    drawImportForm();
  });

  O.on('importDone', (msg) => {
    state.importing = false;
    showSummary(msg.result);
    drawImportForm();
  });

  // --- new tab

  function drawNewTab() {
    const sources = list(state.data.sources).filter((x) => x && typeof x === 'object');
    const chosen = new Set(list(state.settings.newsSources).map(str));
    $('news-sources').replaceChildren(...sources.map((source) => {
      const id = str(source.id);
      const label = el('label');
      label.dataset.id = id;
      const box = el('input');
      box.type = 'checkbox';
      box.checked = chosen.has(id);
      // The sources keep the order of the browser's table.
      box.addEventListener('change', () => {
        const now = new Set(list(state.settings.newsSources).map(str));
        if (box.checked) now.add(id);
        else now.delete(id);
        setSetting('newsSources', sources.map((x) => str(x.id)).filter((x) => now.has(x)));
      });
      label.append(box, document.createTextNode(' ' + str(source.name)));
      return label;
    }));
  }

  // --- ad blocking

  const KIND_NAMES = {
    ads: 'Quảng cáo',
    privacy: 'Trình theo dõi',
    cookies: 'Thông báo cookie',
    regional: 'Theo vùng',
    annoyances: 'Phiền toái',
  };

  // Why a list's last download failed, when the engine said so: `failed`
  // maps the id of each list that failed to the reason.
  function failureOf(id) {
    const failed = state.filters.failed;
    if (!failed || typeof failed !== 'object' || Array.isArray(failed) || !Object.hasOwn(failed, id)) return null;
    return str(failed[id]) || 'không rõ lý do';
  }

  // A finished run fetches every enabled list that has no file yet, so
  // such a list after a run that counts failed downloads ("· 2 lỗi tải")
  // is one of them, even when the report names none.
  const runFailed = () => !state.filters.busy && /\d+ lỗi tải/.test(str(state.filters.status));

  function whenText(ms) {
    const d = new Date(Number(ms));
    return d.toLocaleString('vi-VN', { hour: '2-digit', minute: '2-digit', day: 'numeric', month: 'numeric',
      year: 'numeric' });
  }

  function listState(entry, enabled) {
    const id = str(entry.id);
    const s = state.settings;
    // A list switched off has no download to fail.
    const failure = enabled ? failureOf(id) : null;
    // An active list has its file, whatever the page was told at its start.
    const active = list(state.filters.lists).map(str).includes(id);
    if (failure) return ['failed', 'Tải thất bại: ' + failure + (active ? ' · vẫn dùng bản đã tải' : '')];
    const cached = entry.cached === true || active;
    if (state.filters.busy && enabled && !cached) return ['', 'Đang tải…'];
    if (!cached && enabled && runFailed()) return ['failed', 'Tải thất bại ở lần cập nhật gần nhất'];
    if (!cached) return ['', enabled ? 'Chưa tải' : 'Chưa tải — bật để tải về'];
    const last = Number(s.lastFilterUpdate) > 0 ? ' · cập nhật ' + whenText(s.lastFilterUpdate) : '';
    if (active) return ['active', 'Đang hoạt động' + last];
    if (!enabled) return ['', 'Đã tải, đang tắt'];
    const flag = str(entry.kind) === 'cookies' ? 'Ẩn thông báo cookie' : 'Chặn quảng cáo và trình theo dõi';
    return ['', 'Đã tải · không dùng khi “' + flag + '” tắt' + last];
  }

  function filterListRow(entry, catalogue) {
    const id = str(entry.id);
    const name = str(entry.name) || id;
    const enabled = list(state.settings.filterLists).map(str).includes(id);
    const row = el('div', 'filter-list');
    row.dataset.id = id;
    const [cls, text] = listState(entry, enabled);
    const texts = el('div', 'texts');
    texts.title = str(entry.url);
    const line = el('div', 'hint');
    line.append(el('span', 'list-kind', KIND_NAMES[str(entry.kind)] || str(entry.kind)),
      document.createTextNode(' · '), el('span', 'state' + (cls ? ' ' + cls : ''), text));
    texts.append(el('div', 'name', name), line);
    const toggle = el('button', 'toggle');
    toggle.type = 'button';
    toggle.setAttribute('role', 'switch');
    toggle.setAttribute('aria-label', name);
    toggle.setAttribute('aria-checked', String(enabled));
    // The ids keep the catalogue's order; ids it lacks stay at the end.
    toggle.addEventListener('click', () => {
      const now = new Set(list(state.settings.filterLists).map(str));
      if (now.has(id)) now.delete(id);
      else now.add(id);
      toggle.setAttribute('aria-checked', String(now.has(id)));
      const known = catalogue.filter((x) => now.has(x));
      const others = list(state.settings.filterLists).map(str).filter((x) => now.has(x) && !catalogue.includes(x));
      setSetting('filterLists', known.concat(others));
    });
    row.append(texts, toggle);
    return row;
  }

  function drawFilters() {
    const f = state.filters;
    const rules = Number(f.rules);
    $('filter-status').textContent = str(f.status) || 'Bộ lọc tích hợp';
    $('filter-rules').textContent = f.busy ? 'Đang cập nhật…'
      : (rules > 0 ? O.num(rules) + ' quy tắc' : '') +
        (Number(state.settings.lastFilterUpdate) > 0
          ? (rules > 0 ? ' · ' : '') + 'Tải lần cuối ' + whenText(state.settings.lastFilterUpdate) : '');
    $('filter-update').disabled = f.busy === true;
    const entries = list(state.data.lists).filter((x) => x && typeof x === 'object');
    const catalogue = entries.map((x) => str(x.id));
    $('filter-lists').replaceChildren(...entries.map((x) => filterListRow(x, catalogue)));
  }

  // A list of hosts kept in one setting, each removable.
  function drawHosts(box, key, empty) {
    const hosts = list(state.settings[key]).map(str);
    box.replaceChildren(...hosts.map((host) => {
      const row = el('div', 'host-row');
      row.dataset.host = host;
      const remove = el('button', 'btn danger remove');
      remove.type = 'button';
      remove.setAttribute('aria-label', 'Gỡ ' + host);
      remove.append(iconEl('trash'), document.createTextNode('Gỡ'));
      remove.addEventListener('click', () => setSetting(key, list(state.settings[key]).map(str).filter((h) => h !== host)));
      row.append(siteIcon('https://' + host + '/', host), el('div', 'host', host), remove);
      return row;
    }));
    if (!hosts.length) box.appendChild(el('div', 'muted', empty));
  }

  function drawAdblock() {
    drawFilters();
    drawHosts($('shield-exceptions'), 'shieldExceptions', 'Chặn quảng cáo đang bật trên mọi trang.');
    drawHosts($('popup-allow'), 'popupAllow', 'Chưa cho trang nào mở cửa sổ bật lên.');
  }

  $('filter-update').addEventListener('click', () => {
    state.filters.busy = true;
    drawFilters();
    O.send({ cmd: 'updateFilters' });
  });
  O.on('filters', (msg) => {
    state.filters = msg;
    drawFilters();
  });

  // --- downloads

  function drawDownloads() {
    const own = str(state.settings.downloadDir).trim();
    const shown = own ? str(state.settings.downloadDir) : str(state.data.defaultDownloadDir);
    $('download-dir').textContent = shown + (own ? '' : ' (mặc định)');
    $('download-reset').disabled = !own;
  }

  $('download-pick').addEventListener('click', () => O.send({ cmd: 'pickDownloadDir' }));
  $('download-reset').addEventListener('click', () => O.send({ cmd: 'pickDownloadDir', reset: true }));
  $('download-open').addEventListener('click', () => O.send({ cmd: 'downloadsMenu', action: 'folder' }));

  // --- privacy

  $('clear-data').addEventListener('click', () => O.send({ cmd: 'clearBrowsingData' }));
  bindSwitch($('dev-tools'), 'devTools');

  function drawPrivacy() {
    $('dev-tools').setAttribute('aria-checked', String(state.settings.devTools === true));
  }

  // --- messages

  function drawAll() {
    drawKeyed();
    drawGeneral();
    drawNewTab();
    drawAdblock();
    drawDownloads();
    drawUpdate();
    drawProfiles();
    drawSide();
    drawLimits();
    drawImportForm();
    drawSync();
    drawPrivacy();
  }

  function take(msg) {
    if (msg.settings && typeof msg.settings === 'object') state.settings = msg.settings;
    if (Array.isArray(msg.profiles)) state.profiles = msg.profiles.filter((p) => p && typeof p === 'object');
    if (typeof state.settings.timeLimitsOn === 'boolean') state.limitsOn = state.settings.timeLimitsOn;
    drawAll();
  }

  O.on('settingsData', (msg) => {
    state.data = msg;
    if (msg.filters && typeof msg.filters === 'object') state.filters = msg.filters;
    if (msg.update && typeof msg.update === 'object') state.update = msg.update;
    take(msg);
    askUsage();
  });
  O.on('settings', take);
  O.on('update', (msg) => {
    if (msg.update && typeof msg.update === 'object') state.update = msg.update;
    if (typeof msg.autoUpdate === 'boolean') state.settings.autoUpdate = msg.autoUpdate;
    drawUpdate();
  });

  const first = showSection();
  limitsWereSeen = limitsInView();
  drawAll();
  function start() {
    O.ready(location.pathname.replace(/^\/+/, '') === 'privacy' ? 'privacy' : 'settings');
    // Opened to import (as by the launch option): the sources come at once.
    if (first === 'import') O.send({ cmd: 'importScan' });
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start, { once: true });
  else start();
})();
