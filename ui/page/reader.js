// The reader view: the article of the page (title, byline, text, pictures)
// in a calm overlay above it. The browser evaluates this whole text in its
// own script world on demand, followed by a call of
// `__orvelReader.toggle(prefs)`; a second evaluation keeps the first object
// and its state. The overlay is built from fresh elements and text alone:
// nothing of the page is ever parsed as markup, and only plain web
// addresses of links and pictures come across.
(() => {
  'use strict';
  if (window.__orvelReader) return;

  const kDefaults = {size: 20, theme: 'auto', font: 'serif', inset: 0, dark: false};
  const kThemes = ['light', 'sepia', 'dark', 'auto'];
  const kFonts = ['serif', 'sans'];
  const kMinSize = 14;
  const kMaxSize = 32;
  const kSizeStep = 2;
  const kToastMs = 2600;
  const kFadeMs = 180;
  const kMinWords = 120;
  const kWordsPerMinute = 230;
  const kMaxDepth = 40;
  const kNoArticle = 'Không tìm thấy nội dung bài viết để đọc trên trang này';

  const post = (message) => {
    try {
      window.ipc.postMessage(JSON.stringify(message));
    } catch (e) {}
  };

  // --- Reading the page.

  const kPositive =
    /article|body|content|entry|main|page|post|text|blog|story|detail|news|chi-tiet|noi-dung|fck_detail|singular/i;
  const kNegative = new RegExp(
    [
      'comment', 'meta', 'footer', 'footnote', 'sidebar', 'widget', 'related', 'share', 'social', 'promo', 'advert',
      '\\bads?\\b', 'ad-', 'banner', 'sponsor', 'nav', 'menu', 'header', 'breadcrumb', 'subscribe', 'newsletter',
      'popup', 'modal', 'cookie', '\\btags?\\b', 'author-box', 'recommend', 'most-', 'trending', 'signup', 'login',
      'print', 'hidden',
    ].join('|'),
    'i',
  );

  const collapse = (text) => (text || '').replace(/\s+/g, ' ').trim();
  const textOf = (node) => collapse(node.textContent);
  const tagOf = (el) => el.tagName.toUpperCase();
  const attr = (el, name) => el.getAttribute(name) || '';
  const hintOf = (el) => [attr(el, 'id'), attr(el, 'class'), attr(el, 'role')].join(' ');
  // The share of an element's text that lies inside its links.
  const linkDensity = (el, length = textOf(el).length) => {
    let linked = 0;
    for (const a of el.getElementsByTagName('a')) linked += textOf(a).length;
    return linked / Math.max(1, length);
  };
  const rendered = (el) => (el.checkVisibility ? el.checkVisibility() : el.getClientRects().length > 0);
  const shown = (el) => {
    const style = getComputedStyle(el);
    return style.display !== 'none' && style.visibility !== 'hidden' && parseFloat(style.opacity) !== 0;
  };
  const metaContent = (selector) => {
    const el = document.querySelector(selector);
    return el ? collapse(el.getAttribute('content')) : '';
  };
  const absolute = (address) => {
    try {
      return new URL(address.trim(), document.baseURI);
    } catch (e) {
      return null;
    }
  };
  // Links keep web and mail addresses only; anything else would run or
  // show something of its own from the overlay.
  const safeLink = (address) => {
    const url = absolute(address);
    return url && ['http:', 'https:', 'mailto:'].includes(url.protocol) ? url.href : '';
  };
  const safePicture = (address) => {
    const url = absolute(address);
    if (!url) return '';
    return url.protocol === 'http:' || url.protocol === 'https:' || /^data:image\//i.test(url.href) ? url.href : '';
  };

  const unwanted = (el) => {
    const hint = hintOf(el);
    return kNegative.test(hint) && !kPositive.test(hint);
  };

  // A manual splits its text into sections, one element each: the best of
  // them is only a part. The root grows to the smallest ancestor holding
  // nearly all the text that the best one's outermost container holds
  // outside unwanted parts (comments, sidebars), unless that ancestor is
  // mostly links. It never grows over several articles: that is a list of
  // teasers.
  const kWholeShare = 0.95;
  const kMaxRootLinks = 0.35;
  const widenRoot = (best, mass) => {
    const body = document.body;
    const chain = [];
    for (let el = best; el && el !== body && el !== document.documentElement; el = el.parentElement) {
      if (el !== best && el.getElementsByTagName('article').length > 1) break;
      chain.push(el);
    }
    if (!chain.length) return best;
    const whole = mass.get(chain[chain.length - 1]) || 0;
    const at = chain.findIndex((el) => (mass.get(el) || 0) >= kWholeShare * whole);
    if (at <= 0) return best;
    // Up to where the ancestors stop adding text: an introduction beside
    // the sections comes in, the page's frame stays out.
    let root = chain[at];
    for (let i = at + 1; i < chain.length && (mass.get(chain[i]) || 0) > (mass.get(root) || 0); ++i) root = chain[i];
    return linkDensity(root) <= kMaxRootLinks ? root : best;
  };

  // The element that holds the article's text, or null.
  const findRoot = () => {
    for (const el of document.querySelectorAll('[itemprop="articleBody"]')) if (textOf(el).length > 500) return el;
    const top = document.documentElement;
    const scores = new Map();
    const add = (el, value) => {
      if (el && el !== top) scores.set(el, (scores.get(el) || 0) + value);
    };
    // The value of the paragraphs below each element with no unwanted part
    // between them.
    const mass = new Map();
    const spread = (p, value) => {
      for (let el = p.parentElement; el && el !== top; el = el.parentElement) {
        mass.set(el, (mass.get(el) || 0) + value);
        if (unwanted(el)) break;
      }
    };
    for (const p of document.querySelectorAll('p, pre, blockquote')) {
      const text = textOf(p);
      if (text.length < 25 || !rendered(p)) continue;
      const commas = (text.match(/[,，、]/g) || []).length;
      const value = 1 + commas + Math.min(Math.floor(text.length / 100), 3);
      const parent = p.parentElement;
      add(parent, value);
      if (parent) add(parent.parentElement, value / 2);
      spread(p, value);
    }
    let best = null;
    let bestScore = 0;
    for (const [el, value] of scores) {
      const hint = hintOf(el);
      let score = value;
      if (kPositive.test(hint)) score += 25;
      if (kNegative.test(hint)) score -= 25;
      if (tagOf(el) === 'ARTICLE' || tagOf(el) === 'MAIN') score += 15;
      score *= 1 - Math.min(0.9, linkDensity(el));
      if (score > bestScore) {
        best = el;
        bestScore = score;
      }
    }
    return best && widenRoot(best, mass);
  };

  // --- Cleaning: a copy of the root in fresh elements.

  const kDropped = new Set([
    'SCRIPT', 'STYLE', 'NOSCRIPT', 'IFRAME', 'FORM', 'BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'NAV', 'ASIDE',
    'FOOTER', 'SVG', 'CANVAS', 'OBJECT', 'EMBED', 'VIDEO', 'AUDIO', 'DIALOG', 'TEMPLATE', 'LINK', 'META',
  ]);
  const kBlocks = new Set([
    'P', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'UL', 'OL', 'LI', 'BLOCKQUOTE', 'PRE', 'FIGURE', 'FIGCAPTION', 'TABLE',
    'THEAD', 'TBODY', 'TR', 'TD', 'TH', 'HR', 'DL', 'DT', 'DD',
  ]);
  const kHeadings = new Set(['H1', 'H2', 'H3', 'H4', 'H5', 'H6']);
  const kInlines = new Set([
    'A', 'EM', 'STRONG', 'B', 'I', 'U', 'CODE', 'SUB', 'SUP', 'SMALL', 'MARK', 'BR', 'SPAN', 'TIME', 'ABBR', 'Q', 'S',
    'DEL', 'INS', 'KBD',
  ]);

  const lastCandidate = (srcset) => {
    const candidates = (srcset || '').split(/,\s+/).map((c) => c.trim()).filter(Boolean);
    return candidates.length ? candidates[candidates.length - 1].split(/\s+/)[0] : '';
  };
  // A missing address or a short inline one stands in for a picture still to come.
  const placeholder = (address) => !address || (/^\s*data:/i.test(address) && address.length < 200);
  const pictureAddress = (img) => {
    const lazy = ['data-src', 'data-original', 'data-lazy-src'].map((name) => attr(img, name).trim()).find(Boolean);
    let address = lazy || lastCandidate(attr(img, 'data-srcset'));
    if (!address) address = img.currentSrc || img.src;
    if (placeholder(address)) address = lastCandidate(attr(img, 'srcset'));
    return placeholder(address) ? '' : safePicture(address);
  };
  const copyPicture = (el) => {
    const img = tagOf(el) === 'PICTURE' ? el.querySelector('img') : el;
    if (!img) return [];
    const box = img.getBoundingClientRect();
    if (box.width < 60 || box.height < 40) return [];
    const address = pictureAddress(img);
    if (!address) return [];
    const made = document.createElement('img');
    made.src = address;
    made.alt = attr(img, 'alt');
    made.loading = 'lazy';
    return [made];
  };

  // The sign after a heading that links to the heading itself.
  const kPermalinkSigns = /^[\s¶§🔗⚓#]*$/u;
  const isPermalink = (a) => kPermalinkSigns.test(a.textContent) && attr(a, 'href').startsWith('#');
  const kMaxContainerLinks = 0.6;
  const hasContent = (el) => collapse(el.textContent) !== '' || el.querySelector('img') !== null;
  const directTextOver = (el, length) => {
    for (const child of el.childNodes) {
      if (child.nodeType === Node.TEXT_NODE && collapse(child.data).length > length) return true;
    }
    return false;
  };

  // The cleaned copies of `node`, which lies `depth` levels below the root.
  const copyNode = (node, depth) => {
    if (node.nodeType === Node.TEXT_NODE) return [document.createTextNode(node.data)];
    if (node.nodeType !== Node.ELEMENT_NODE || depth > kMaxDepth) return [];
    const tag = tagOf(node);
    if (kDropped.has(tag) || attr(node, 'aria-hidden') === 'true' || !shown(node)) return [];
    // A heading of the text stays whatever its class says ("groupheader").
    if (!kHeadings.has(tag) && unwanted(node)) {
      const length = textOf(node).length;
      if (length < 200 || linkDensity(node, length) > 0.4) return [];
    }
    if (tag === 'IMG' || tag === 'PICTURE') return copyPicture(node);
    if (tag === 'A' && isPermalink(node)) return [];
    const children = () => {
      const out = [];
      for (const child of node.childNodes) out.push(...copyNode(child, depth + 1));
      return out;
    };
    if (kBlocks.has(tag) || kInlines.has(tag)) {
      const made = document.createElement(tag === 'SPAN' || tag === 'TIME' ? 'span' : tag.toLowerCase());
      if (tag === 'A') {
        const href = safeLink(attr(node, 'href'));
        if (href) {
          made.href = href;
          made.target = '_blank';
          made.rel = 'noopener';
        }
      }
      if ((tag === 'TD' || tag === 'TH') && node.colSpan > 1) made.colSpan = node.colSpan;
      made.append(...children());
      return tag === 'BR' || tag === 'HR' || hasContent(made) ? [made] : [];
    }
    // Any other element is a container: its content goes to its parent,
    // in a paragraph of its own when it holds running text itself. One
    // that is mostly links is a table of contents or a list of elsewheres.
    const length = textOf(node).length;
    if (length > 0 && linkDensity(node, length) > kMaxContainerLinks) return [];
    if (directTextOver(node, 40)) {
      const p = document.createElement('p');
      p.append(...children());
      return hasContent(p) ? [p] : [];
    }
    // A space keeps the words of neighbouring containers apart.
    const flat = children();
    return flat.length ? [...flat, document.createTextNode(' ')] : [];
  };

  const clean = (root) => {
    const body = document.createElement('div');
    for (const child of root.childNodes) body.append(...copyNode(child, 1));
    return body;
  };

  // The text of a cleaned body, one line for each block.
  const kLineBlocks = new Set([...kBlocks, 'DIV']);
  const blockText = (body) => {
    let out = '';
    const walk = (node) => {
      if (node.nodeType === Node.TEXT_NODE) {
        out += node.data;
        return;
      }
      if (node.nodeType !== Node.ELEMENT_NODE) return;
      const tag = tagOf(node);
      if (tag === 'BR') {
        out += '\n';
        return;
      }
      const block = kLineBlocks.has(tag);
      if (block) out += '\n';
      for (const child of node.childNodes) walk(child);
      if (block) out += '\n';
    };
    walk(body);
    return out.split('\n').map(collapse).filter(Boolean).join('\n');
  };
  const countWords = (text) => (text.match(/\S+/g) || []).length;

  // --- The article.

  const kSeparators = [' | ', ' - ', ' – ', ' — '];
  // Cuts a trailing site name off a title.
  const withoutSite = (title) => {
    let at = -1;
    let separator = '';
    for (const s of kSeparators) {
      const i = title.lastIndexOf(s);
      if (i > at) {
        at = i;
        separator = s;
      }
    }
    if (at <= 0) return title;
    const tail = title.slice(at + separator.length).trim();
    return tail.length >= 2 && tail.length <= 40 ? title.slice(0, at).trim() : title;
  };
  // A heading's text without a trailing permalink sign.
  const headingText = (el) => textOf(el).replace(/(\s+#|[\s¶§🔗⚓])+$/u, '');
  // The first heading names the article when the document's title holds
  // it; in a manual it names the first section ("Abstract").
  const titleOf = () => {
    const og = metaContent('meta[property="og:title" i]');
    if (og) return withoutSite(og);
    const h1 = document.querySelector('h1');
    const heading = h1 ? headingText(h1) : '';
    const documentTitle = collapse(document.title);
    const fold = (text) => text.toLocaleLowerCase();
    if (heading && (!documentTitle || fold(documentTitle).includes(fold(heading)))) return withoutSite(heading);
    return withoutSite(documentTitle || heading);
  };
  const siteOf = () => metaContent('meta[property="og:site_name" i]') || location.hostname.replace(/^www\./i, '');
  const bylineOf = () => {
    const named = metaContent('meta[name="author" i]');
    if (named) return named;
    for (const selector of ['[rel~="author" i]', '[itemprop="author"]']) {
      const el = document.querySelector(selector);
      const text = el ? textOf(el) || collapse(el.getAttribute('content')) : '';
      if (text) return text;
    }
    return '';
  };
  // "ngày 5 tháng 3 năm 2025"; a date written as year-month-day keeps the
  // day the publisher wrote, whatever the time zone.
  const showDate = (raw) => {
    raw = collapse(raw);
    if (!raw) return '';
    const at = new Date(raw);
    if (Number.isNaN(at.getTime())) return '';
    const written = /^(\d{4})-(\d{2})-(\d{2})/.exec(raw);
    const [year, month, day] = written
      ? [Number(written[1]), Number(written[2]), Number(written[3])]
      : [at.getFullYear(), at.getMonth() + 1, at.getDate()];
    return `ngày ${day} tháng ${month} năm ${year}`;
  };
  const dateOf = () => {
    const published = metaContent('meta[property="article:published_time" i]');
    if (published) return showDate(published);
    const time = document.querySelector('time[datetime]');
    return time ? showDate(time.getAttribute('datetime')) : '';
  };

  // The line of the byline (and often the date) that opens many articles:
  // the overlay shows them above the text already.
  const kBylineLineSlack = 60;
  const dropBylineLine = (body, byline) => {
    if (!byline) return;
    const blocks = [...body.querySelectorAll('p, h2, h3, h4, h5, h6, li, dd, blockquote')].slice(0, 3);
    const line = blocks.find((el) => {
      const text = textOf(el);
      return text.includes(byline) && text.length <= byline.length + kBylineLineSlack;
    });
    if (line) line.remove();
  };

  // The article of the page, or null when it has none.
  const readArticle = () => {
    const root = findRoot();
    if (!root) return null;
    const body = clean(root);
    if (countWords(blockText(body)) < kMinWords) return null;
    const title = titleOf();
    const heading = body.querySelector('h1, h2');
    if (heading && headingText(heading) === title) heading.remove();
    const byline = bylineOf();
    dropBylineLine(body, byline);
    const text = blockText(body);
    const words = countWords(text);
    const image = metaContent('meta[property="og:image" i]');
    return {
      title,
      site: siteOf(),
      byline,
      date: dateOf(),
      minutes: Math.max(1, Math.round(words / kWordsPerMinute)),
      lead: !body.querySelector('img') && image ? safePicture(image) : '',
      body,
      text,
    };
  };
  // Any failure on a strange page counts as no article.
  const tryArticle = () => {
    try {
      return readArticle();
    } catch (e) {
      return null;
    }
  };

  // --- The overlay.

  const kSerif = '"Iowan Old Style", "Palatino Linotype", Charter, Georgia, "Times New Roman", serif';
  const kSans = 'system-ui, -apple-system, "Segoe UI", Cantarell, "Noto Sans", Roboto, sans-serif';
  const kCss = `
    :host { all: initial !important; display: block !important; position: fixed !important; inset: 0 !important;
      z-index: 2147483647 !important; }
    .layer { position: absolute; inset: 0; overflow-y: auto; overscroll-behavior: contain; outline: none;
      background: var(--bg); color: var(--fg); transition: opacity ${kFadeMs}ms ease;
      -webkit-font-smoothing: antialiased; }
    .layer.closing { opacity: 0; }
    .layer.light { --bg: #FBFBF9; --fg: #1C2128; --muted: #5C6470; --rule: rgba(28, 33, 40, 0.12);
      --bar: rgba(251, 251, 249, 0.92); --link: #1F5FBF; --hover: rgba(28, 33, 40, 0.08); }
    .layer.sepia { --bg: #F4ECDC; --fg: #3B2F22; --muted: #76654F; --rule: rgba(59, 47, 34, 0.16);
      --bar: rgba(244, 236, 220, 0.92); --link: #8A4B14; --hover: rgba(59, 47, 34, 0.08); }
    .layer.dark { --bg: #17191D; --fg: #E4E6EA; --muted: #9AA1AD; --rule: rgba(228, 230, 234, 0.14);
      --bar: rgba(23, 25, 29, 0.92); --link: #8AB4F8; --hover: rgba(228, 230, 234, 0.1); }
    .bar { position: sticky; top: 0; z-index: 1; display: flex; align-items: center; gap: 4px;
      padding: 10px 16px; background: var(--bar); border-bottom: 1px solid var(--rule);
      -webkit-backdrop-filter: blur(10px); backdrop-filter: blur(10px); font: 13px/1.2 ${kSans}; }
    .bar .site { flex: 1; min-width: 0; overflow: hidden; text-overflow: ellipsis; white-space: nowrap;
      color: var(--muted); font-weight: 600; }
    .bar .group { display: flex; align-items: center; gap: 2px; padding: 0 6px; border-left: 1px solid var(--rule); }
    button { all: unset; box-sizing: border-box; cursor: pointer; min-width: 30px; height: 30px; padding: 0 8px;
      border-radius: 8px; display: inline-flex; align-items: center; justify-content: center; color: var(--fg);
      font: inherit; }
    button:hover { background: var(--hover); }
    button:focus-visible { outline: 2px solid var(--link); outline-offset: 1px; }
    button[aria-pressed="true"] { background: var(--hover); box-shadow: inset 0 0 0 1px var(--rule); }
    .small { font-size: 12px; }
    .large { font-size: 18px; font-weight: 600; }
    .serif { font-family: ${kSerif}; font-size: 16px; }
    .sans { font-family: ${kSans}; font-size: 15px; }
    .swatch { min-width: 0; width: 22px; height: 22px; padding: 0; border-radius: 50%;
      border: 1px solid var(--rule); margin: 0 2px; }
    .swatch.light { background: #FBFBF9; }
    .swatch.sepia { background: #F4ECDC; }
    .swatch.dark { background: #17191D; }
    .swatch[aria-pressed="true"] { box-shadow: 0 0 0 2px var(--link); }
    .column { max-width: 680px; margin: 0 auto; padding: 40px 24px 96px; font-size: var(--size);
      line-height: 1.7; overflow-wrap: break-word; }
    .column.serif-text { font-family: ${kSerif}; }
    .column.sans-text { font-family: ${kSans}; }
    .kicker { font: 600 13px/1.4 ${kSans}; letter-spacing: 0.06em; text-transform: uppercase; color: var(--muted); }
    h1.title { font-size: 1.7em; line-height: 1.2; margin: 0.4em 0 0.5em; }
    .line { font: 14px/1.5 ${kSans}; color: var(--muted); margin-bottom: 2em; }
    .lead { display: block; max-width: 100%; height: auto; margin: 0 auto 1.5em; border-radius: 6px; }
    .body img { display: block; max-width: 100%; height: auto; margin: 1em auto; border-radius: 4px; }
    .body a { color: var(--link); }
    .body h1, .body h2, .body h3, .body h4, .body h5, .body h6 { line-height: 1.3; margin: 1.4em 0 0.5em; }
    .body p, .body ul, .body ol, .body dl, .body pre, .body table, .body figure { margin: 0 0 1em; }
    .body blockquote { margin: 1.2em 0; padding: 0 0 0 1em; border-left: 3px solid var(--rule); color: var(--muted); }
    .body figure { margin: 1.5em 0; }
    .body figcaption { font: 14px/1.5 ${kSans}; color: var(--muted); text-align: center; }
    .body pre, .body code, .body kbd { font-family: ui-monospace, "DejaVu Sans Mono", monospace; font-size: 0.85em; }
    .body pre { overflow-x: auto; padding: 0.8em 1em; border-radius: 6px; background: var(--hover); }
    .body table { border-collapse: collapse; width: 100%; font-size: 0.85em; }
    .body td, .body th { border: 1px solid var(--rule); padding: 0.35em 0.6em; text-align: left; vertical-align: top; }
    .body hr { border: none; border-top: 1px solid var(--rule); margin: 2em 0; }
    .end { margin-top: 3em; text-align: center; font: 13px/1.4 ${kSans}; color: var(--muted); }
  `;
  const kToastCss = `
    :host { all: initial !important; display: block !important; position: fixed !important; left: 0 !important;
      right: 0 !important; bottom: 32px !important; z-index: 2147483647 !important; pointer-events: none !important; }
    .toast { width: fit-content; max-width: calc(100vw - 48px); margin: 0 auto; padding: 10px 16px;
      border-radius: 10px; background: rgba(28, 33, 40, 0.94); color: #FBFBF9;
      font: 14px/1.4 ${kSans}; box-shadow: 0 6px 24px rgba(0, 0, 0, 0.25); }
  `;
  const sheets = new Map();
  const sheetOf = (css) => {
    if (!sheets.has(css)) {
      const sheet = new CSSStyleSheet();
      sheet.replaceSync(css);
      sheets.set(css, sheet);
    }
    return sheets.get(css);
  };
  // An element of ours at the end of the page's root, drawn in a closed
  // shadow root that the page's styles cannot reach.
  const hostFor = (name, css) => {
    const host = document.createElement(name);
    const shadow = host.attachShadow({mode: 'closed'});
    shadow.adoptedStyleSheets = [sheetOf(css)];
    return {host, shadow};
  };
  const make = (tag, className, text) => {
    const el = document.createElement(tag);
    if (className) el.className = className;
    if (text) el.textContent = text;
    return el;
  };
  const button = (className, label, tooltip, action) => {
    const b = make('button', className, label);
    b.title = tooltip;
    b.setAttribute('aria-label', tooltip);
    b.addEventListener('click', action);
    return b;
  };

  let toastShown = null;
  const showToast = (text) => {
    if (toastShown) toastShown.end();
    const {host, shadow} = hostFor('orvel-reader-toast', kToastCss);
    const box = make('div', 'toast', text);
    box.setAttribute('role', 'status');
    shadow.append(box);
    document.documentElement.append(host);
    const timer = setTimeout(() => end(), kToastMs);
    const end = () => {
      clearTimeout(timer);
      host.remove();
      if (toastShown && toastShown.host === host) toastShown = null;
    };
    toastShown = {host, end};
  };

  const normalised = (prefs) => {
    const p = Object.assign({}, kDefaults, prefs && typeof prefs === 'object' ? prefs : {});
    const size = Number(p.size);
    return {
      size: Number.isFinite(size) ? Math.min(kMaxSize, Math.max(kMinSize, Math.round(size))) : kDefaults.size,
      theme: kThemes.includes(p.theme) ? p.theme : kDefaults.theme,
      font: kFonts.includes(p.font) ? p.font : kDefaults.font,
      inset: Number(p.inset) > 0 ? Number(p.inset) : 0,
      dark: p.dark === true,
    };
  };

  let current = null; // the open view: its elements, preferences and the page's overflow
  let closing = null; // a view fading out

  const prefersDark = () => {
    try {
      return matchMedia('(prefers-color-scheme: dark)').matches;
    } catch (e) {
      return false;
    }
  };
  const apply = (view) => {
    const {prefs, layer, column, controls} = view;
    const theme = prefs.theme === 'auto' ? (prefs.dark || prefersDark() ? 'dark' : 'light') : prefs.theme;
    layer.className = `layer ${theme}`;
    column.className = `column ${prefs.font === 'sans' ? 'sans' : 'serif'}-text`;
    column.style.setProperty('--size', `${prefs.size}px`);
    for (const [key, value, b] of controls) b.setAttribute('aria-pressed', String(prefs[key] === value));
  };
  const changed = (view) => {
    apply(view);
    post({t: 'readerPrefs', size: view.prefs.size, theme: view.prefs.theme, font: view.prefs.font});
  };
  const resize = (view, step) => {
    view.prefs.size = Math.min(kMaxSize, Math.max(kMinSize, view.prefs.size + step));
    changed(view);
  };
  const choose = (view, key, value) => {
    view.prefs[key] = value;
    changed(view);
  };

  const onKey = (e) => {
    const view = current;
    if (!view) return;
    if (e.key === 'Escape') {
      e.preventDefault();
      close();
    } else if (e.ctrlKey) {
      return;
    } else if (e.key === '+' || e.key === '=') {
      e.preventDefault();
      resize(view, kSizeStep);
    } else if (e.key === '-') {
      e.preventDefault();
      resize(view, -kSizeStep);
    }
  };

  const build = (found, prefs) => {
    const {host, shadow} = hostFor('orvel-reader', kCss);
    const layer = make('div', 'layer');
    layer.tabIndex = -1;
    layer.setAttribute('role', 'dialog');
    layer.setAttribute('aria-label', found.title || found.site);
    const view = {host, shadow, layer, column: make('article'), prefs, controls: []};

    const bar = make('div', 'bar');
    const dpr = window.devicePixelRatio || 1;
    bar.style.paddingTop = `${10 + Math.round(prefs.inset / dpr)}px`;
    const sizes = make('div', 'group');
    sizes.append(
      button('small', 'A', 'Chữ nhỏ hơn (−)', () => resize(view, -kSizeStep)),
      button('large', 'A', 'Chữ lớn hơn (+)', () => resize(view, kSizeStep)),
    );
    const fonts = make('div', 'group');
    const themes = make('div', 'group');
    const control = (group, key, value, b) => {
      view.controls.push([key, value, b]);
      group.append(b);
    };
    control(fonts, 'font', 'serif', button('serif', 'Aa', 'Chữ có chân', () => choose(view, 'font', 'serif')));
    control(fonts, 'font', 'sans', button('sans', 'Aa', 'Chữ không chân', () => choose(view, 'font', 'sans')));
    for (const [value, tooltip] of [['light', 'Sáng'], ['sepia', 'Giấy ngà'], ['dark', 'Tối']])
      control(themes, 'theme', value, button(`swatch ${value}`, '', tooltip, () => choose(view, 'theme', value)));
    control(themes, 'theme', 'auto', button('', 'Tự động', 'Theo giao diện', () => choose(view, 'theme', 'auto')));
    const closer = make('div', 'group');
    closer.append(button('', '✕', 'Thoát chế độ đọc (Esc)', () => close()));
    bar.append(make('div', 'site', found.site), sizes, fonts, themes, closer);

    const {column} = view;
    column.append(make('div', 'kicker', found.site), make('h1', 'title', found.title));
    const line = [found.byline, found.date, `${found.minutes} phút đọc`].filter(Boolean).join(' · ');
    column.append(make('div', 'line', line));
    if (found.lead) {
      const lead = make('img', 'lead');
      lead.src = found.lead;
      lead.alt = '';
      column.append(lead);
    }
    found.body.className = 'body';
    column.append(found.body, make('p', 'end', '— Hết bài · Orvel Browser —'));

    layer.append(bar, column);
    shadow.append(layer);
    apply(view);
    return view;
  };

  // The root's own overflow, kept to be put back.
  const overflowOf = (root) =>
    ['overflow-x', 'overflow-y'].map((name) => [
      name,
      root.style.getPropertyValue(name),
      root.style.getPropertyPriority(name),
    ]);
  const restoreOverflow = (root, saved) => {
    for (const [name, value, priority] of saved) {
      if (value) root.style.setProperty(name, value, priority);
      else root.style.removeProperty(name);
    }
  };

  // Ends a fade-out at once, as when the view opens again meanwhile.
  const finishClosing = () => {
    if (!closing) return;
    clearTimeout(closing.timer);
    closing.host.remove();
    restoreOverflow(closing.root, closing.overflow);
    closing = null;
  };

  const open = (prefs) => {
    if (current) return;
    finishClosing();
    const root = document.documentElement;
    const found = root ? tryArticle() : null;
    if (!found) {
      if (root) showToast(kNoArticle);
      post({t: 'readerState', open: false});
      return;
    }
    const view = build(found, normalised(prefs));
    view.root = root;
    view.overflow = overflowOf(root);
    root.append(view.host);
    root.style.setProperty('overflow', 'hidden', 'important');
    current = view;
    window.addEventListener('keydown', onKey, true);
    view.layer.focus({preventScroll: true});
    window.__orvelReaderOpen = true;
    post({t: 'readerState', open: true});
  };

  const close = () => {
    const view = current;
    if (!view) return;
    current = null;
    window.removeEventListener('keydown', onKey, true);
    view.layer.classList.add('closing');
    closing = {host: view.host, root: view.root, overflow: view.overflow, timer: setTimeout(finishClosing, kFadeMs)};
    window.__orvelReaderOpen = false;
    post({t: 'readerState', open: false});
  };

  const api = {
    toggle(prefs) {
      if (current) close();
      else open(prefs);
    },
    open,
    close,
    get isOpen() {
      return current !== null;
    },
    // What the view would show, for checking the extraction: null when the
    // page has no article.
    extract() {
      const found = tryArticle();
      if (!found) return null;
      const {title, site, byline, date, minutes, text} = found;
      return {title, site, byline, date, minutes, text};
    },
    // The open view's shadow root, seen only from this script world.
    get root() {
      return current ? current.shadow : null;
    },
  };
  Object.defineProperty(window, '__orvelReader', {value: Object.freeze(api), writable: false, configurable: false});
})();
