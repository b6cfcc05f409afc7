// Draws the application's key window from the server's snapshots and sends the user's actions back as
// events. The page keeps no application state: every change comes back in a snapshot.
'use strict';

const windowEl = document.getElementById('window');
const overlayEl = document.getElementById('overlay');
const noticeEl = document.getElementById('notice');
const carrierEl = document.getElementById('carrier');

const page = {
  seq: -1,            // seq of the snapshot drawn last
  openedSeq: 0,       // last openURL shown
  ended: false,
  name: '',           // the application's name, from the snapshot
  focusBeforeAlert: null,  // selector of what had the focus when the alert came
  userScroll: new Map(),  // table id -> time of the user's last scroll
  pendingText: new Map(), // text field id -> timer of an unsent text event
  pendingScroll: new Map(), // table id -> timer of an unsent scroll event
  stream: null,
  queue: Promise.resolve(),
};

// ---- events -------------------------------------------------------------------------------------------

// Events go one at a time, in order: typed text must reach the application before the button that reads it.
function send(event) {
  if (event.type !== 'scroll') flushScroll();
  if (event.type !== 'text') flushText();
  page.queue = page.queue.then(() => deliver(event));
  return page.queue;
}

async function deliver(event) {
  if (page.ended) return;
  let reply;
  try {
    reply = await postEvent(event);
  } catch (err) {
    // An action may end the application (Home, or a screen that ends it): the connection then drops before
    // the answer. Only a process that still answers is "not answering".
    if (event.type === 'home' || !(await stillRunning())) return ended();
    return notice('The application does not answer.');
  }
  if (event.type === 'home') return ended();
  if (!reply.ok && reply.status !== 422) {
    if (!(await stillRunning())) return ended();  // a server that is stopping answers 503 on its way out
    return notice(`The application refused the action (${reply.status}).`);
  }
  const body = await reply.json();
  if (body.error) console.warn('refused:', body.error, event);
  if (body.snapshot) draw(body.snapshot);
}

async function stillRunning() {
  try {
    const reply = await fetch('/snapshot', {credentials: 'same-origin'});
    return reply.ok;
  } catch (err) {
    return false;
  }
}

// Typing sends the whole text of the field after a short pause, and at once before any other action.
function queueText(id, text) {
  clearTimeout(page.pendingText.get(id)?.timer);
  const timer = setTimeout(() => { page.pendingText.delete(id); send({type: 'text', id, text}); }, 200);
  page.pendingText.set(id, {timer, text});
}

function flushText() {
  for (const [id, {timer, text}] of page.pendingText) {
    clearTimeout(timer);
    send({type: 'text', id, text});
  }
  page.pendingText.clear();
}

function ended() {
  page.ended = true;
  page.stream?.close();
  windowEl.replaceChildren();
  overlayEl.replaceChildren(el('div', 'ended', `${page.name || 'The application'} has ended.`));
  notice('The application ended. Start it again to continue.');
  const home = homeScreen();
  if (home) setTimeout(() => location.assign(home), 300);
}

// The home screen that started the application hands its address over in the fragment ("#home=..."); when
// the application ends, the page goes back there, as a device returns to its home screen. Loopback only.
function homeScreen() {
  const found = /(?:^#|&)home=([^&]+)/.exec(location.hash);
  if (!found) return null;
  let address;
  try {
    address = decodeURIComponent(found[1]);
  } catch (err) {
    return null;
  }
  return /^http:\/\/(127\.0\.0\.1|localhost|\[::1\]):\d+\//.test(address) ? address : null;
}

// `address` is shown as a link only when the server says it is a web address and it parses as an http: or
// https: one here too: a javascript: or data: address handed to openURL stays plain text.
function notice(text, address, linkable) {
  noticeEl.replaceChildren(text);
  if (!address) return;
  let web = false;
  try {
    web = linkable === true && ['http:', 'https:'].includes(new URL(address).protocol);
  } catch (err) {
    web = false;
  }
  const shown = el(web ? 'a' : 'span', null, address);
  if (web) {
    shown.href = address;
    shown.target = '_blank';
    shown.rel = 'noopener noreferrer';
  }
  noticeEl.append(' ', shown);
}

// ---- drawing ------------------------------------------------------------------------------------------

function applyFont(e, font) {
  if (!font) return;
  const name = font.name || 'Helvetica';
  e.style.fontSize = font.size + 'px';
  e.style.fontWeight = /bold/i.test(name) ? 'bold' : 'normal';
  e.style.fontStyle = /oblique|italic/i.test(name) ? 'italic' : 'normal';
  const family = name.split('-')[0].replace(/["\\]/g, '');
  e.style.fontFamily = `"${family}", var(--ui-font)`;
}

function draw(snap) {
  if (!snap || page.ended) return;
  if (typeof snap.seq === 'number') {
    if (snap.seq < page.seq) return;  // an older answer overtaken by a newer stream message
    page.seq = snap.seq;
  }
  drawName(snap.name);
  const focused = focusedThing();
  noteTransition(snap.nav);
  drawNav(snap.nav);
  syncViews(windowEl, snap.views || []);
  motion.pending = null;
  drawOverlay(snap);
  keepFocus(focused);
  if (snap.opened && snap.opened.seq > page.openedSeq) {
    page.openedSeq = snap.opened.seq;
    notice('The application opened an address:', snap.opened.url, snap.opened.link);
  }
}

// The application's name: the tab's title and the status bar's text, and what the page says when it ends.
function drawName(name) {
  if (typeof name !== 'string' || name === page.name) return;
  page.name = name;
  document.title = name;
  carrierEl.textContent = name;
}

// Keeps the elements of views that did not change (their images, scroll positions, frames, focus) and
// rebuilds only the others, in the snapshot's order.
function syncViews(parent, views) {
  const old = new Map();
  for (const child of parent.children) if (child.dataset.id) old.set(child.dataset.id, child);
  let cursor = parent.firstElementChild;
  while (cursor && !cursor.dataset.id) cursor = cursor.nextElementSibling;
  const added = [];
  for (const v of views) {
    const before = old.get(v.id);
    old.delete(v.id);
    const e = drawView(v, before);
    if (!before) added.push(e);
    if (before && before === cursor) cursor = e;  // redrawn in its place
    if (e !== cursor) parent.insertBefore(e, cursor);
    else cursor = cursor.nextElementSibling;
  }
  const removed = [...old.values()];
  if (!(removed.length && added.length && slideScreens(parent, removed, added))) for (const e of removed) e.remove();
}

function ownKey(v) {
  const {children, ...own} = v;
  return JSON.stringify(own);
}

function drawView(v, existing) {
  const key = ownKey(v);
  let e = existing;
  if (!e || e.dataset.type !== v.type) {
    e = build(v);
  } else if (e.dataset.key !== key) {
    const kind = kinds[v.type];
    if (!(kind && kind.update && kind.update(e, v))) {
      const fresh = build(v);
      for (const child of [...e.children]) if (child.dataset.id) fresh.append(child);
      e.replaceWith(fresh);
      e = fresh;
    }
  }
  e.dataset.key = key;
  place(e, v.frame);
  e.style.background = v.background || '';
  e.hidden = !!v.hidden;
  syncViews(e, v.children || []);
  return e;
}

function build(v) {
  const kind = kinds[v.type] || kinds.view;
  const e = kind.build(v);
  e.classList.add('view', 'v-' + v.type);
  e.dataset.id = v.id;
  e.dataset.type = v.type;
  return e;
}

const kinds = {
  view: {build: () => el('div')},

  label: {
    build(v) {
      const e = el('div');
      const text = el('span', 'label-text', v.text || '');
      applyFont(text, v.font);
      if (v.color) text.style.color = v.color;
      e.style.justifyContent = {center: 'center', right: 'flex-end'}[v.align] || 'flex-start';
      text.style.textAlign = v.align || 'left';
      e.append(text);
      return e;
    },
  },

  image: {
    build(v) {
      const e = el('div');
      if (v.src) {
        const img = el('img');
        img.src = v.src;
        img.alt = '';
        e.append(img);
      }
      return e;
    },
  },

  button: {
    build(v) {
      const e = el('button', null, v.title || '');
      e.type = 'button';
      e.onclick = () => send({type: 'tap', id: v.id});
      return e;
    },
  },

  textarea: {
    build(v) {
      const e = el('div', null, v.text || '');
      applyFont(e, v.font);
      e.tabIndex = 0;  // scrolls with the keyboard too
      e.setAttribute('role', 'document');
      showsMore(e);
      return e;
    },
  },

  textfield: {
    build(v) {
      const e = el('input');
      e.type = 'text';
      e.value = v.text || '';
      e.classList.add('border-' + (v.border || 'none'));
      e.oninput = () => queueText(v.id, e.value);
      e.onkeydown = (k) => { if (k.key === 'Enter') flushText(); };
      if (v.focused) requestAnimationFrame(() => e.focus());
      return e;
    },
    update(e, v) {
      // The user's own typing wins over an echo of it.
      if (document.activeElement !== e && !page.pendingText.has(v.id)) e.value = v.text || '';
      e.className = `view v-textfield border-${v.border || 'none'}`;
      if (v.focused && document.activeElement !== e) e.focus();
      return true;
    },
  },

  switch: {
    build(v) {
      const e = el('div');
      e.append(switchControl(v.id, v.on, 'Switch'));
      return e;
    },
    update(e, v) {
      setSwitch(e.firstElementChild, v.on);
      return true;
    },
  },

  web: {
    build(v) {
      const e = el('div');
      const frame = el('iframe');
      // No scripts run inside; same-origin only so the page can catch link clicks and images load.
      frame.setAttribute('sandbox', 'allow-same-origin');
      frame.setAttribute('referrerpolicy', 'no-referrer');
      frame.title = v.url || 'web view';
      frame.srcdoc = withBase(v.content || '', v.url || '');
      frame.onload = () => hookLinks(frame, v);
      e.append(frame);
      return e;
    },
  },

  table: {
    build(v) {
      const e = el('div');
      e.classList.add(v.style === 'grouped' ? 'grouped' : 'plain');
      const content = el('div', 'table-content');
      e.append(content);
      e.addEventListener('scroll', () => onTableScroll(e, v.id));
      e.addEventListener('keydown', (k) => tabBeyondHeldRows(e, k));
      fillTable(e, v);
      e.appScroll = v.scroll || 0;
      requestAnimationFrame(() => setTableScroll(e, v.scroll || 0));
      return e;
    },
    update(e, v) {
      if ((v.style === 'grouped') !== e.classList.contains('grouped')) return false;
      fillTable(e, v);
      focusRowAfterTab(e);
      e.appScroll = v.scroll || 0;
      const recent = performance.now() - (page.userScroll.get(v.id) || -1e9) < 500;
      if (!recent && Math.abs(e.scrollTop - (v.scroll || 0)) > 1) setTableScroll(e, v.scroll || 0);
      return true;
    },
  },
};

// ---- switches -----------------------------------------------------------------------------------------

function switchControl(id, on, name) {
  const s = el('div', 'switch');
  s.setAttribute('role', 'switch');
  s.setAttribute('aria-label', name);
  s.tabIndex = 0;
  s.dataset.switchId = id;
  const track = el('div', 'switch-track');
  track.append(el('span', 'switch-on', 'ON'), el('span', 'switch-knob'), el('span', 'switch-off', 'OFF'));
  s.append(track);
  setSwitch(s, on);
  const flip = (ev) => {
    ev.stopPropagation();
    const next = s.getAttribute('aria-checked') !== 'true';
    setSwitch(s, next);  // slides at once; the snapshot that answers confirms or puts it back
    forgetDrawn(s);
    send({type: 'switch', id, on: next});
  };
  s.addEventListener('click', flip);
  s.addEventListener('keydown', (k) => { if (k.key === ' ' || k.key === 'Enter') { k.preventDefault(); flip(k); } });
  return s;
}

// The element now shows what the user did rather than the last snapshot: the next snapshot redraws it,
// whether the application took the action or refused it.
function forgetDrawn(e) {
  const drawn = e.closest('.row') || e.closest('.view');
  if (drawn) drawn.dataset.key = '';
}

function setSwitch(s, on) {
  s.setAttribute('aria-checked', on ? 'true' : 'false');
  s.classList.toggle('on', !!on);
}

// ---- tables -------------------------------------------------------------------------------------------

const GROUPED_INSET = 10;
const HEADER_HEIGHT = {grouped: 36, plain: 22};

// Where each section's rows start and end in the content. The rows the table holds carry their own y; a
// section none of whose rows is held is placed after the one before it.
function sectionGeometry(t) {
  const rowHeight = t.rowHeight || 44;
  const grouped = t.style === 'grouped';
  let next = grouped ? 10 : 0;
  return (t.sections || []).map((s) => {
    let header = s.header ? HEADER_HEIGHT[grouped ? 'grouped' : 'plain'] : 0;
    if (typeof s.headerHeight === 'number') header = s.headerHeight;
    let top;
    if (typeof s.y === 'number') top = s.y + header;  // the table says where the section's header starts
    else if (s.rows && s.rows.length) top = s.rows[0].y - s.rows[0].row * rowHeight;
    else top = next + header;
    const bottom = top + (s.rowCount || 0) * rowHeight;
    next = bottom + (grouped ? 10 : 0);
    return {top, bottom, header};
  });
}

function fillTable(e, t) {
  const content = e.firstElementChild;
  content.style.height = (t.contentHeight || 0) + 'px';
  const grouped = t.style === 'grouped';
  const oldRows = new Map();
  for (const r of content.querySelectorAll(':scope > .row')) oldRows.set(r.dataset.rowId, r);
  const parts = [];
  const geometry = sectionGeometry(t);
  (t.sections || []).forEach((s, i) => {
    const g = geometry[i];
    if (grouped && s.rowCount > 0) {
      const box = el('div', 'section-box');
      box.style.top = g.top + 'px';
      box.style.height = (g.bottom - g.top) + 'px';
      parts.push(box);
    }
    if (s.header) {
      const h = el('div', 'section-header', s.header);
      h.style.top = (g.top - g.header) + 'px';
      h.style.height = g.header + 'px';
      parts.push(h);
    }
    for (const r of s.rows || []) {
      const last = r.row === s.rowCount - 1;
      parts.push(drawRow(t, r, oldRows.get(r.id), {first: r.row === 0, last}));
    }
  });
  // A row being dragged stays while the pointer holds it, even once the table no longer holds its row.
  if (drag.active?.table === e && !parts.includes(drag.active.row)) parts.push(drag.active.row);
  const keep = new Set(parts);
  for (const child of [...content.children]) if (!keep.has(child)) child.remove();
  let cursor = content.firstChild;
  for (const part of parts) {
    if (part === cursor) cursor = cursor.nextSibling;
    else content.insertBefore(part, cursor);
  }
  if (drag.active?.table === e) shiftOthers(drag.active);
}

function drawRow(t, r, existing, pos) {
  const key = JSON.stringify([r, pos, t.editing]);
  if (existing && existing.dataset.key === key) return existing;
  if (existing && existing.dataset.key) {
    // A flipped switch slides instead of the row being drawn anew.
    const before = JSON.parse(existing.dataset.key);
    const was = {...before[0], switch: before[0].switch && {...before[0].switch, on: null}};
    const now = {...r, switch: r.switch && {...r.switch, on: null}};
    if (JSON.stringify([was, before[1], before[2]]) === JSON.stringify([now, pos, t.editing])) {
      setSwitch(existing.querySelector('.switch'), r.switch.on);
      existing.dataset.key = key;
      return existing;
    }
  }
  const row = el('div', 'row');
  row.dataset.rowId = r.id;
  row.dataset.section = r.section;
  row.dataset.row = r.row;
  row.tabIndex = 0;
  row.setAttribute('role', r.switch ? 'group' : 'button');
  row.setAttribute('aria-label', r.text || '');
  row.dataset.key = key;
  row.classList.toggle('first', pos.first);
  row.classList.toggle('last', pos.last);
  row.classList.toggle('selected', !!r.selected && r.selectionStyle !== 'none');
  row.classList.add('sel-' + (r.selectionStyle || 'blue'));
  row.style.top = r.y + 'px';
  row.style.height = r.height + 'px';
  if (t.style === 'grouped') {
    row.style.left = GROUPED_INSET + 'px';
    row.style.right = GROUPED_INSET + 'px';
  }
  let textLeft = 10;
  if (r.image) {
    const img = el('img', 'row-image');
    img.src = r.image;
    img.alt = '';
    row.append(img);
    textLeft = 10 + 30 + 10;
  }
  const text = el('div', 'row-text', r.text || '');
  applyFont(text, r.font);
  text.style.left = textLeft + 'px';
  // The text runs up to whatever the row shows on its right.
  let textRight = 10;
  if (r.accessory === 'disclosure' || r.accessory === 'checkmark') textRight = 35;
  if (r.accessory === 'detail') textRight = 50;
  // While rows can be moved the switch gives way to the move handle, as on the device.
  const showSwitch = r.switch && !t.editing;
  if (showSwitch) textRight = 112;
  if (t.editing && r.movable) textRight = 45;
  text.style.right = textRight + 'px';
  row.append(text);
  const right = el('div', 'row-right');
  if (showSwitch) right.append(switchControl(r.switch.id, r.switch.on, r.text || 'Switch'));
  if (r.accessory === 'disclosure') right.append(el('span', 'acc-disclosure'));
  if (r.accessory === 'checkmark') right.append(el('span', 'acc-checkmark', '\u2714'));
  if (r.accessory === 'detail') {
    const d = el('button', 'acc-detail');
    d.type = 'button';
    d.title = 'Details';
    d.setAttribute('aria-label', `Details: ${r.text || ''}`);
    d.onclick = (ev) => { ev.stopPropagation(); send({type: 'detail', id: r.id}); };
    right.append(d);
  }
  if (t.editing && r.movable) right.append(reorderHandle(t, r, row));
  row.append(right);
  const subviews = el('div', 'row-subviews');
  syncViews(subviews, r.children || []);
  row.append(subviews);
  const choose = () => {
    if (t.editing) return;
    if (r.selectionStyle !== 'none') row.classList.add('selected');
    forgetDrawn(row);
    send({type: 'tap', id: r.id});
  };
  row.addEventListener('click', choose);
  row.addEventListener('keydown', (k) => {
    if (k.target !== row) return;
    if (t.editing && r.movable && moveByKey(t, r, k)) return k.preventDefault();
    if (k.key === 'Enter' || k.key === ' ') {
      k.preventDefault();
      choose();
    }
  });
  return row;
}

// The table holds only the rows in view (and a few beyond), so Tab past the last one it holds (Shift+Tab before
// the first) would leave the table while rows remain beyond its edge. Instead the table scrolls a row's height
// that way and says so at once; the focus moves on when the rows that came into view are drawn.
function tabBeyondHeldRows(e, k) {
  if (k.key !== 'Tab' || k.altKey || k.ctrlKey || k.metaKey) return;
  const stops = [...e.querySelectorAll('.row, .row button, .row [tabindex="0"]')];
  const forward = !k.shiftKey;
  if (stops.length === 0 || document.activeElement !== (forward ? stops.at(-1) : stops[0])) return;
  const row = document.activeElement.closest('.row');
  const top = parseFloat(row.style.top), height = row.offsetHeight;
  const bottom = top + height;
  const room = forward ? e.scrollHeight - e.clientHeight - e.scrollTop : e.scrollTop;
  if (room < 1) return;
  k.preventDefault();
  const wanted = forward ? Math.max(e.scrollTop, bottom + height - e.clientHeight) : Math.min(e.scrollTop, top - height);
  e.tabPending = {forward, from: top};
  e.scrollTop = Math.max(0, Math.min(wanted, e.scrollTop + (forward ? room : -room)));
  flushScroll();
}

// The row after (or before) the one Tab left, once the table has drawn it.
function focusRowAfterTab(e) {
  const pending = e.tabPending;
  if (!pending) return;
  if (!e.contains(document.activeElement)) {
    delete e.tabPending;  // the user went elsewhere meanwhile: the focus stays there
    return;
  }
  const rows = [...e.querySelectorAll(':scope > .table-content > .row')]
    .sort((a, b) => parseFloat(a.style.top) - parseFloat(b.style.top));
  const next = pending.forward ? rows.find((r) => parseFloat(r.style.top) > pending.from)
                               : rows.findLast((r) => parseFloat(r.style.top) < pending.from);
  if (!next) return;
  delete e.tabPending;
  next.focus({preventScroll: true});
  const inView = parseFloat(next.style.top) >= e.scrollTop &&
                 parseFloat(next.style.top) + next.offsetHeight <= e.scrollTop + e.clientHeight;
  if (!inView) next.scrollIntoView({block: 'nearest'});
}

function setTableScroll(e, offset) {
  if (Math.abs(e.scrollTop - offset) < 1) return;
  e.scrollTop = offset;
  e.programmaticScroll = e.scrollTop;  // the scroll event this causes is the application's, not the user's
}

// The table asks its data source for the rows that come into view only when told where it is scrolled to.
function onTableScroll(e, id) {
  if (e.programmaticScroll !== undefined && Math.abs(e.scrollTop - e.programmaticScroll) < 1) {
    delete e.programmaticScroll;
    return;
  }
  delete e.programmaticScroll;
  page.userScroll.set(id, performance.now());
  clearTimeout(page.pendingScroll.get(id));
  page.pendingScroll.set(id, setTimeout(() => {
    page.pendingScroll.delete(id);
    sendScroll(e);
  }, 80));
}

function sendScroll(e) {
  const offset = Math.round(e.scrollTop);
  if (Math.abs(offset - (e.appScroll ?? 0)) < 1) return;
  e.appScroll = offset;
  send({type: 'scroll', id: e.dataset.id, offset});
}

// Any other action follows the scrolling that came before it (even when the browser has not told us of
// that scrolling yet), so the table knows which rows are in view first.
function flushScroll() {
  for (const timer of page.pendingScroll.values()) clearTimeout(timer);
  page.pendingScroll.clear();
  for (const e of windowEl.querySelectorAll('.v-table')) sendScroll(e);
}

// ---- web views ----------------------------------------------------------------------------------------

function escapeAttr(text) {
  return text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;');
}

// Relative links and images in the content resolve against the address the web view loaded; a file URL
// becomes the server's /file/ route for it.
function withBase(content, url) {
  let base = url;
  try {
    if (url.startsWith('file://')) base = '/file' + encodeURI(decodeURI(url.slice('file://'.length)));
  } catch (err) {
    base = '';  // a malformed address: relative references stay unresolved rather than wrong
  }
  if (!base) return content;
  return `<base href="${escapeAttr(base)}">` + withAbsoluteSources(content, new URL(base, location.href).href);
}

// The browser's look-ahead may fetch a picture before it has read the <base> element, and would then ask the
// page's own origin ("/Icon.png"): the sources are made absolute before the frame sees them. A parsed
// document loads nothing, and the frame's content was never in standards mode (the <base> comes first).
function withAbsoluteSources(content, base) {
  const doc = new DOMParser().parseFromString(content, 'text/html');
  const sources = doc.querySelectorAll('[src]');
  if (sources.length === 0) return content;
  for (const e of sources) {
    try { e.setAttribute('src', new URL(e.getAttribute('src'), base).href); } catch (err) { /* left as written */ }
  }
  return doc.documentElement.outerHTML;
}

function linkTarget(href) {
  const own = location.origin + '/file/';
  if (href.startsWith(own)) {
    try { return 'file:///' + decodeURI(href.slice(own.length)); } catch (err) { return href; }
  }
  return href;
}

function hookLinks(frame, v) {
  let doc;
  try { doc = frame.contentDocument; } catch (err) { return; }
  if (!doc) return;
  doc.addEventListener('click', (ev) => {
    const a = ev.target.closest && ev.target.closest('a[href]');
    if (!a) return;
    ev.preventDefault();
    send({type: 'link', id: v.id, url: linkTarget(a.href)});
  });
  frame.dataset.hooked = '1';  // from here on a click on a link reaches the application
  if (v.scalesToFit && doc.documentElement) {
    const wide = doc.documentElement.scrollWidth;
    if (wide > frame.clientWidth && doc.body) doc.body.style.zoom = String(frame.clientWidth / wide);
  }
}

// ---- alerts and the progress overlay ------------------------------------------------------------------

function drawOverlay(snap) {
  const alert = (snap.alerts || [])[0];
  // The field's text is left out: an echo of the user's typing must not draw the alert anew under the caret.
  const shape = alert && {...alert, field: alert.field && {...alert.field, text: null}};
  const key = JSON.stringify([shape || null, snap.hud || null]);
  if (overlayEl.dataset.key === key) {
    const input = overlayEl.querySelector('.alert-field');
    if (input && document.activeElement !== input && !page.pendingText.has(alert.field.id)) {
      input.value = alert.field.text || '';
    }
    return;
  }
  const shownBefore = overlayEl.querySelector('.alert')?.dataset.alertId;
  overlayEl.dataset.key = key;
  const parts = [];
  if (snap.hud) {
    const hud = el('div', 'hud');
    hud.setAttribute('role', 'status');
    hud.append(el('div', 'spinner'), el('div', 'hud-text', snap.hud.text || ''));
    parts.push(hud);
  }
  let box = null, dim = null;
  if (alert) {
    dim = el('div', 'dim');
    box = drawAlert(alert);
    parts.push(dim, box);
  }
  if (alert && !shownBefore) page.focusBeforeAlert = focusedThing();
  // The window under an alert takes no events, so it takes no focus either.
  for (const e of [windowEl, document.getElementById('navbar')]) if (e) e.inert = !!alert;
  overlayEl.replaceChildren(...parts);
  overlayEl.classList.toggle('active', parts.length > 0);
  if (box) {
    if (box.dataset.alertId !== shownBefore) alertArrives(box, dim);
    showsMore(box.querySelector('.alert-message'));
    (box.querySelector('.alert-field') || box.querySelector('.alert-button:last-child'))?.focus();
  } else if (shownBefore) {
    const again = page.focusBeforeAlert && document.querySelector(page.focusBeforeAlert);
    again?.focus({preventScroll: true});
    page.focusBeforeAlert = null;
  }
}

// The platform's convention: the cancel button comes first, the default (answering) one last.
function alertAnswer(a, which) {
  const buttons = a.buttons || [];
  if (!buttons.length) return null;
  return which === 'cancel' ? buttons[0] : buttons[buttons.length - 1];
}

function drawAlert(a) {
  const box = el('div', 'alert');
  box.setAttribute('role', 'alertdialog');
  box.setAttribute('aria-modal', 'true');
  box.dataset.alertId = a.id;
  if (a.title) {
    const title = el('div', 'alert-title', a.title);
    title.id = `alert-title-${a.id}`;
    box.setAttribute('aria-labelledby', title.id);
    box.append(title);
  }
  if (a.message) {
    const message = el('div', 'alert-message', a.message);
    message.id = `alert-message-${a.id}`;
    message.tabIndex = 0;  // a long message scrolls with the keyboard too
    box.setAttribute('aria-describedby', message.id);
    box.append(message);
  }
  const answer = (b) => b && send({type: 'alert', id: a.id, index: b.index});
  if (a.field) {
    const input = el('input', 'alert-field');
    input.type = 'text';
    input.value = a.field.text || '';
    input.setAttribute('aria-label', a.title || 'Text');
    input.oninput = () => queueText(a.field.id, input.value);
    box.append(input);
  }
  const buttons = el('div', 'alert-buttons');
  if ((a.buttons || []).length === 2) buttons.classList.add('side-by-side');
  for (const b of a.buttons || []) {
    const button = el('button', 'alert-button', b.title);
    button.type = 'button';
    button.onclick = () => answer(b);
    buttons.append(button);
  }
  box.append(buttons);
  box.addEventListener('keydown', (k) => {
    if (k.key === 'Escape') {
      k.preventDefault();
      answer(alertAnswer(a, 'cancel'));
    } else if (k.key === 'Enter' && !k.target.classList.contains('alert-button')) {
      k.preventDefault();
      answer(alertAnswer(a, 'default'));
    }
  });
  return box;
}

// A box whose text runs past its bottom scrolls, and says so: a fade at the edge where more text waits.
function showsMore(e) {
  if (!e) return;
  const mark = () => {
    e.classList.toggle('more-below', e.scrollTop + e.clientHeight < e.scrollHeight - 1);
    e.classList.toggle('more-above', e.scrollTop > 1);
  };
  e.addEventListener('scroll', mark, {passive: true});
  requestAnimationFrame(mark);
}

// ---- focus --------------------------------------------------------------------------------------------

// What has the focus, as a selector that finds it again after a redraw.
function focusedThing() {
  const a = document.activeElement;
  if (!a || a === document.body) return null;
  if (a.dataset.switchId) return `.switch[data-switch-id="${CSS.escape(a.dataset.switchId)}"]`;
  if (a.dataset.rowId) return `.row[data-row-id="${CSS.escape(a.dataset.rowId)}"]`;
  if (a.classList.contains('bar-button')) return `#navbar .${[...a.classList].map(CSS.escape).join('.')}`;
  const view = a.closest('[data-id]');
  return view ? `[data-id="${CSS.escape(view.dataset.id)}"]` : null;
}

// After a redraw the focus stays on what the user was on; when that left with its screen, it goes to the new
// screen's title, so Tab carries on from the top of the new screen.
function keepFocus(before) {
  const a = document.activeElement;
  if (!before || (a && a !== document.body && !a.closest('.leaving'))) return;
  if (overlayEl.querySelector('.alert')) return;
  const again = document.querySelector(before);
  if (again && !again.closest('.leaving')) again.focus({preventScroll: true});
  else document.querySelector('#navbar .nav-title')?.focus({preventScroll: true});
}

// ---- start --------------------------------------------------------------------------------------------

function tick() {
  const now = new Date();
  let h = now.getHours() % 12;
  if (h === 0) h = 12;
  const m = String(now.getMinutes()).padStart(2, '0');
  document.getElementById('clock').textContent = `${h}:${m} ${now.getHours() < 12 ? 'AM' : 'PM'}`;
}

function listen() {
  // Changes made by timers and other threads arrive here without the page asking.
  const stream = new EventSource('/events');
  page.stream = stream;
  stream.onmessage = (m) => {
    noticeEl.dataset.connection === 'lost' && notice('');
    delete noticeEl.dataset.connection;
    draw(JSON.parse(m.data));
  };
  stream.onerror = () => {
    if (page.ended) return;
    noticeEl.dataset.connection = 'lost';
    notice('Lost the connection to the application; trying again\u2026');
  };
}

async function start() {
  fitToViewport(document.getElementById('phone'), {width: 16, height: 58});
  tick();
  setInterval(tick, 15000);
  document.getElementById('home').onclick = () => send({type: 'home'});
  try {
    const reply = await fetch('/snapshot', {credentials: 'same-origin'});
    if (reply.ok) draw(await reply.json());
    else notice(`The application refused the page (${reply.status}): open the address it printed.`);
  } catch (err) {
    notice('The application does not answer.');
  }
  listen();
}

start();
