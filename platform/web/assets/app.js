// Draws the application's key window from the server's snapshots and sends the user's actions back as
// events. The page keeps no application state: every change comes back in a snapshot.
'use strict';

const windowEl = document.getElementById('window');
const overlayEl = document.getElementById('overlay');
const noticeEl = document.getElementById('notice');

const page = {
  seq: -1,            // seq of the snapshot drawn last
  openedSeq: 0,       // last openURL shown
  ended: false,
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
    reply = await fetch('/event', {
      method: 'POST',
      headers: {'Content-Type': 'application/json'},
      body: JSON.stringify(event),
      credentials: 'same-origin',
    });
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
  overlayEl.replaceChildren(el('div', 'ended', 'Togglepane has ended.'));
  notice('The application ended. Start it again to continue.');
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

function el(tag, cls, text) {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined && text !== null) e.textContent = text;
  return e;
}

function place(e, frame) {
  e.style.left = frame[0] + 'px';
  e.style.top = frame[1] + 'px';
  e.style.width = frame[2] + 'px';
  e.style.height = frame[3] + 'px';
}

function applyFont(e, font) {
  if (!font) return;
  const name = font.name || 'Helvetica';
  e.style.fontSize = font.size + 'px';
  e.style.fontWeight = /bold/i.test(name) ? 'bold' : 'normal';
  e.style.fontStyle = /oblique|italic/i.test(name) ? 'italic' : 'normal';
  const family = name.split('-')[0];
  e.style.fontFamily = `"${family}", "Helvetica Neue", Helvetica, Arial, "Liberation Sans", sans-serif`;
}

function draw(snap) {
  if (!snap || page.ended) return;
  if (typeof snap.seq === 'number') {
    if (snap.seq < page.seq) return;  // an older answer overtaken by a newer stream message
    page.seq = snap.seq;
  }
  drawNav(snap.nav);
  syncViews(windowEl, snap.views || []);
  drawOverlay(snap);
  if (snap.opened && snap.opened.seq > page.openedSeq) {
    page.openedSeq = snap.opened.seq;
    notice('The application opened an address:', snap.opened.url, snap.opened.link);
  }
}

function drawNav(nav) {
  let bar = document.getElementById('navbar');
  if (!nav) return bar?.remove();
  const key = JSON.stringify(nav);
  if (bar && bar.dataset.key === key) return;
  bar = bar || el('div');
  bar.id = 'navbar';
  bar.dataset.key = key;
  bar.className = 'navbar';
  place(bar, nav.frame || [0, 20, 320, 44]);
  const title = el('div', 'nav-title', nav.title || '');
  const items = [title];
  if (nav.back) {
    const back = el('button', 'bar-button back', nav.back.title || 'Back');
    back.type = 'button';
    back.onclick = () => send({type: 'back'});
    items.push(back);
  }
  for (const side of ['left', 'right']) {
    const item = nav[side];
    if (!item || (side === 'left' && nav.back)) continue;
    const b = el('button', `bar-button ${side} ${item.style || 'bordered'}`, item.title);
    b.type = 'button';
    b.disabled = item.enabled === false;
    b.onclick = () => send({type: 'tap', id: item.id});
    items.push(b);
  }
  bar.replaceChildren(...items);
  if (!bar.parentNode) document.getElementById('screen').insertBefore(bar, overlayEl);
}

// Keeps the elements of views that did not change (their images, scroll positions, frames, focus) and
// rebuilds only the others, in the snapshot's order.
function syncViews(parent, views) {
  const old = new Map();
  for (const child of parent.children) if (child.dataset.id) old.set(child.dataset.id, child);
  let cursor = parent.firstElementChild;
  while (cursor && !cursor.dataset.id) cursor = cursor.nextElementSibling;
  for (const v of views) {
    const before = old.get(v.id);
    old.delete(v.id);
    const e = drawView(v, before);
    if (before && before === cursor) cursor = e;  // redrawn in its place
    if (e !== cursor) parent.insertBefore(e, cursor);
    else cursor = cursor.nextElementSibling;
  }
  for (const stale of old.values()) stale.remove();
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
    build(v) { return el('div', null, v.text || ''); },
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
      e.append(switchControl(v.id, v.on));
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
      fillTable(e, v);
      e.appScroll = v.scroll || 0;
      requestAnimationFrame(() => setTableScroll(e, v.scroll || 0));
      return e;
    },
    update(e, v) {
      if ((v.style === 'grouped') !== e.classList.contains('grouped')) return false;
      fillTable(e, v);
      e.appScroll = v.scroll || 0;
      const recent = performance.now() - (page.userScroll.get(v.id) || -1e9) < 500;
      if (!recent && Math.abs(e.scrollTop - (v.scroll || 0)) > 1) setTableScroll(e, v.scroll || 0);
      return true;
    },
  },
};

// ---- switches -----------------------------------------------------------------------------------------

function switchControl(id, on) {
  const s = el('div', 'switch');
  s.setAttribute('role', 'switch');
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
  content.replaceChildren(...parts);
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
  if (r.switch) textRight = 112;
  if (t.editing && r.movable) textRight += 35;
  text.style.right = textRight + 'px';
  row.append(text);
  const right = el('div', 'row-right');
  if (r.switch) right.append(switchControl(r.switch.id, r.switch.on));
  if (r.accessory === 'disclosure') right.append(el('span', 'acc-disclosure'));
  if (r.accessory === 'checkmark') right.append(el('span', 'acc-checkmark', '\u2714'));
  if (r.accessory === 'detail') {
    const d = el('button', 'acc-detail');
    d.type = 'button';
    d.title = 'Details';
    d.onclick = (ev) => { ev.stopPropagation(); send({type: 'detail', id: r.id}); };
    right.append(d);
  }
  if (t.editing && r.movable) right.append(reorderHandle(t, r, row));
  row.append(right);
  const subviews = el('div', 'row-subviews');
  syncViews(subviews, r.children || []);
  row.append(subviews);
  row.addEventListener('click', () => {
    if (t.editing) return;
    if (r.selectionStyle !== 'none') row.classList.add('selected');
    forgetDrawn(row);
    send({type: 'tap', id: r.id});
  });
  return row;
}

// Dragging the handle moves the row; where it is let go decides the new place.
function reorderHandle(t, r, row) {
  const h = el('div', 'reorder', '\u2261');
  h.title = 'Drag to move';
  h.addEventListener('pointerdown', (down) => {
    down.preventDefault();
    down.stopPropagation();
    h.setPointerCapture(down.pointerId);
    const startY = down.clientY;
    row.classList.add('dragging');
    const moveTo = (ev) => { row.style.transform = `translateY(${ev.clientY - startY}px)`; };
    const drop = (ev) => {
      h.removeEventListener('pointermove', moveTo);
      row.classList.remove('dragging');
      row.style.transform = '';
      const to = rowAt(t, r.y + r.height / 2 + (ev.clientY - startY));
      if (to && (to[0] !== r.section || to[1] !== r.row)) {
        send({type: 'move', id: t.id, from: [r.section, r.row], to});
      }
    };
    h.addEventListener('pointermove', moveTo);
    h.addEventListener('pointerup', drop, {once: true});
  });
  h.addEventListener('click', (ev) => ev.stopPropagation());
  return h;
}

function rowAt(t, y) {
  const geometry = sectionGeometry(t);
  const rowHeight = t.rowHeight || 44;
  let best = null;
  (t.sections || []).forEach((s, i) => {
    if (!s.rowCount) return;
    const g = geometry[i];
    if (y >= g.top - rowHeight / 2 && y < g.bottom + rowHeight / 2 && !best) {
      best = [i, Math.max(0, Math.min(s.rowCount - 1, Math.floor((y - g.top) / rowHeight)))];
    }
  });
  return best;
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
  return `<base href="${escapeAttr(base)}">` + content;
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
  if (v.scalesToFit && doc.documentElement) {
    const wide = doc.documentElement.scrollWidth;
    if (wide > frame.clientWidth && doc.body) doc.body.style.zoom = String(frame.clientWidth / wide);
  }
}

// ---- alerts and the progress overlay ------------------------------------------------------------------

function drawOverlay(snap) {
  const alert = (snap.alerts || [])[0];
  const key = JSON.stringify([alert || null, snap.hud || null]);
  if (overlayEl.dataset.key === key) return;
  overlayEl.dataset.key = key;
  const parts = [];
  if (snap.hud) {
    const hud = el('div', 'hud');
    hud.append(el('div', 'spinner'), el('div', 'hud-text', snap.hud.text || ''));
    parts.push(hud);
  }
  if (alert) parts.push(el('div', 'dim'), drawAlert(alert));
  overlayEl.replaceChildren(...parts);
  overlayEl.classList.toggle('active', parts.length > 0);
  const field = overlayEl.querySelector('input');
  if (field) field.focus();
}

function drawAlert(a) {
  const box = el('div', 'alert');
  box.setAttribute('role', 'alertdialog');
  box.dataset.alertId = a.id;
  if (a.title) box.append(el('div', 'alert-title', a.title));
  if (a.message) box.append(el('div', 'alert-message', a.message));
  if (a.field) {
    const input = el('input', 'alert-field');
    input.type = 'text';
    input.value = a.field.text || '';
    input.oninput = () => queueText(a.field.id, input.value);
    box.append(input);
  }
  const buttons = el('div', 'alert-buttons');
  if ((a.buttons || []).length === 2) buttons.classList.add('side-by-side');
  for (const b of a.buttons || []) {
    const button = el('button', 'alert-button', b.title);
    button.type = 'button';
    button.onclick = () => send({type: 'alert', id: a.id, index: b.index});
    buttons.append(button);
  }
  box.append(buttons);
  return box;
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
