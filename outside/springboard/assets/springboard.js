// Draws the home screen stand-in from the server's scenes and sends the user's taps back. The page keeps no
// state of its own beyond what it last drew; every change comes back as a new scene.
'use strict';

const $ = (id) => document.getElementById(id);
const page = {scene: null, seq: 0, openedSeq: null, windowKey: null, queue: Promise.resolve(), stream: null, fit: null};

// ---- events ------------------------------------------------------------------------------------------

function send(event) {
  page.queue = page.queue.then(() => deliver(event));
  return page.queue;
}

async function deliver(event) {
  let reply;
  try {
    reply = await postEvent(event);
  } catch (err) {
    return notice('The home screen does not answer.');
  }
  if (!reply.ok && reply.status !== 422) return notice(`The home screen refused that (${reply.status}).`);
  const body = await reply.json();
  if (body.error) notice(body.error);
  if (body.snapshot) draw(body.snapshot);
}

function notice(text) {
  $('notice').textContent = text || '';
}

// ---- drawing -----------------------------------------------------------------------------------------

function iconTile(icon, cls) {
  const tile = el('button', cls);
  tile.dataset.id = icon.id;
  tile.title = icon.name || icon.id;
  const art = el('span', 'art');
  if (icon.src) {
    const img = el('img');
    img.alt = '';
    img.src = icon.src;
    img.onerror = () => img.remove();
    art.append(img);
  } else {
    art.classList.add('plain');
    art.textContent = (icon.name || '?').slice(0, 1);
  }
  tile.append(art, el('span', 'name', icon.name || ''));
  tile.onclick = () => send({type: 'tap', action: 'launch:' + icon.id});
  return tile;
}

function bars(count, filled) {
  const wrap = el('span', 'bars');
  for (let i = 0; i < count; i++) wrap.append(el('i', i < filled ? 'on' : ''));
  return wrap;
}

function drawStatus(status) {
  const bar = $('statusbar');
  if (unchanged(bar, status)) return;
  const left = el('span', 'left'), centre = el('span', 'centre', status.time), right = el('span', 'right');
  if (status.airplane) left.append(el('span', 'airplane', '\u2708'));
  if (status.signal) left.append(status.signal.numeric ? el('b', 'num', String(status.signal.value)) : bars(5, status.signal.bars));
  if (status.carrier !== null) left.append(el('span', 'carrier', status.carrier));
  if (status.wifi) left.append(status.wifi.numeric ? el('b', 'num', String(status.wifi.value)) : el('span', 'wifi wifi' + status.wifi.bars));
  for (const extra of status.extras) right.append(el('span', 'extra', extra));
  const battery = status.battery;
  if (battery.numeric) right.append(el('span', 'level', battery.level + '%'));
  const cell = el('span', 'battery');
  const fill = el('i');
  fill.style.width = battery.level + '%';
  cell.append(fill);
  right.append(cell);
  bar.replaceChildren(left, centre, right);
  const call = $('callbar');
  call.textContent = status.call ? status.callText : '';
  call.className = status.call ? 'shown' : '';
  $('call').textContent = status.call ? 'End call' : 'Call';
}

function drawHome(scene) {
  const pages = $('pages');
  let grid = pages.firstElementChild;
  if (!grid) pages.append((grid = el('div', 'grid')));
  syncKeyed(grid, scene.pages[scene.page] || [], (icon) => iconTile(icon, 'icon'));
  const dots = $('dots');
  if (!unchanged(dots, [scene.pages.length, scene.page])) {
    dots.replaceChildren(...scene.pages.map((_, i) => {
      const dot = el('button', i === scene.page ? 'dot current' : 'dot');
      dot.title = `Page ${i + 1}`;
      dot.onclick = () => send({type: 'page', page: i});
      return dot;
    }));
  }
  syncKeyed($('dock'), scene.dock, (icon) => iconTile(icon, 'icon'));
}

function drawElement(item) {
  let e;
  if (item.kind === 'image' || (item.kind === 'button' && item.src !== undefined)) {
    e = el(item.action ? 'button' : 'div', 'pic');
    if (item.src) {
      const img = el('img');
      img.alt = item.text || '';
      img.src = item.src;
      if (item.src2x) img.srcset = `${item.src} 1x, ${item.src2x} 2x`;
      img.draggable = false;
      img.onerror = () => img.remove();  // a picture that does not load leaves a blank place
      e.append(img);
    } else {
      e.classList.add('blank');
    }
  } else if (item.kind === 'button') {
    e = el('button', 'titled', item.text);
  } else if (item.kind === 'label') {
    e = el('div', 'label', item.text);
  } else if (item.kind === 'arrow') {
    e = el('div', 'arrow');
  } else {
    e = el('div', 'panel');
  }
  e.dataset.id = item.id;
  if (item.on !== undefined) e.dataset.on = item.on ? 'on' : 'off';
  if (item.hold) e.classList.add('hold');
  if (item.text) e.title = item.text;
  place(e, item.frame);
  if (item.action) {
    e.classList.add('tappable');
    const held = item.action.startsWith('toggle:') ? longPress(e, item.action) : () => false;
    e.onclick = (ev) => {
      ev.stopPropagation();
      if (!held()) send({type: 'tap', action: item.action});
    };
  }
  return e;
}

// A press held down for a moment is a hold, not a tap: the home screen does the toggle's hold action, and
// the click that ends the press is not taken as a tap. Gives whether the last press was a hold.
function longPress(e, action) {
  let timer = null, held = false;
  const cancel = () => {
    clearTimeout(timer);
    timer = null;
  };
  e.addEventListener('pointerdown', () => {
    held = false;
    cancel();
    timer = setTimeout(() => {
      timer = null;
      held = true;
      send({type: 'hold', action});
    }, 600);
  });
  for (const type of ['pointerup', 'pointerleave', 'pointercancel']) e.addEventListener(type, cancel);
  e.addEventListener('contextmenu', (ev) => ev.preventDefault());
  return () => held;
}

function drawWindow(scene) {
  const host = $('window');
  const win = scene.window;
  if (!win) {
    host.replaceChildren();
    host.className = '';
    page.windowKey = null;
    return;
  }
  const key = `${scene.boot}:${win.theme}`;
  let frame = host.firstElementChild;
  if (page.windowKey !== key || !frame) {
    frame = el('div', 'frame');
    frame.dataset.theme = win.theme;
    // The slide only when the window opens, not on every redraw while it is open.
    if (win.animated) frame.classList.add('slide');
    host.replaceChildren(frame);
  }
  page.windowKey = key;
  place(frame, win.frame);
  syncKeyed(frame, win.elements, drawElement);
  host.className = 'open';
}

function drawCentre(scene) {
  const centre = $('centre');
  if (!scene.widget) {
    centre.className = '';
    centre.replaceChildren();
    return;
  }
  centre.className = 'open';
  let widget = centre.querySelector('.widget');
  if (!widget || widget.dataset.theme !== scene.widget.theme) {
    const head = el('div', 'nc-head', 'Notifications');
    widget = el('div', 'widget');
    widget.dataset.theme = scene.widget.theme;
    const grabber = el('button', 'grabber');
    grabber.title = 'Close';
    grabber.onclick = () => send({type: 'close'});
    centre.replaceChildren(head, widget, grabber);
  }
  place(widget, scene.widget.frame);
  syncKeyed(widget, scene.widget.elements, drawElement);
}

// Whether `what` is what `e` last showed (and notes it as shown): a part of the scene that did not change
// keeps its elements, so a tap redraws only what it changed and the browser repaints only that.
function unchanged(e, what) {
  const key = JSON.stringify(what);
  if (e.dataset.drawn === key) return true;
  e.dataset.drawn = key;
  return false;
}

// Makes `parent`'s children the elements of `items` in their order, keeping the element of every item that
// did not change since it was drawn and making the others with `build`.
function syncKeyed(parent, items, build) {
  const old = new Map();
  for (const child of parent.children) old.set(child.dataset.id, child);
  items.forEach((item, i) => {
    const key = JSON.stringify(item);
    let e = old.get(item.id);
    old.delete(item.id);  // a second item of the same id gets its own element
    if (!e || e.dataset.drawn !== key) {
      const fresh = build(item);
      fresh.dataset.drawn = key;
      if (e) e.replaceWith(fresh);  // in its place: the elements after it need not move
      e = fresh;
    }
    if (parent.children[i] !== e) parent.insertBefore(e, parent.children[i] || null);
  });
  while (parent.children.length > items.length) parent.lastElementChild.remove();
}

function draw(scene) {
  if (!scene || typeof scene.boot !== 'number') return;
  if (typeof scene.seq === 'number') {
    if (scene.seq <= page.seq) return;  // an older answer overtaken by a newer stream message
    page.seq = scene.seq;
  }
  page.scene = scene;
  const phone = $('phone');
  if (phone.className !== scene.orientation) {
    phone.className = scene.orientation;
    page.fit?.();
  }
  const screen = $('screen');
  screen.style.width = scene.screen.width + 'px';
  screen.style.height = scene.screen.height + 'px';
  drawStatus(scene.status);
  drawHome(scene);
  drawWindow(scene);
  drawCentre(scene);
  $('lock').className = scene.locked ? 'locked' : '';
  $('lock').textContent = scene.locked ? 'Press Home to unlock' : '';
  $('toast').textContent = scene.message || '';
  $('toast').className = scene.message ? 'shown' : '';
  $('open-widget').disabled = !scene.widgetAvailable;
  document.body.dataset.boot = scene.boot;
  followOpened(scene.opened);
}

// The settings application runs as its own program with its own page: go there, and give it the way back
// (its page returns here when it ends).
function followOpened(opened) {
  const seen = Number(sessionStorage.getItem('springboard-opened') || '0');
  if (!opened) return;
  if (page.openedSeq === null && opened.seq <= seen) {
    page.openedSeq = opened.seq;
    return;
  }
  if (page.openedSeq === null) page.openedSeq = seen;
  if (opened.seq <= page.openedSeq) return;
  page.openedSeq = opened.seq;
  sessionStorage.setItem('springboard-opened', String(opened.seq));
  if (!/^http:\/\/(127\.0\.0\.1|localhost|\[::1\]):\d+\//.test(opened.url)) return;
  location.assign(opened.url + '#home=' + encodeURIComponent(location.origin + '/'));
}

// ---- input -------------------------------------------------------------------------------------------

function statusBarGestures() {
  const bar = $('statusbar');
  let start = null;
  bar.addEventListener('pointerdown', (ev) => {
    start = ev.clientY;
    bar.setPointerCapture(ev.pointerId);
  });
  bar.addEventListener('pointerup', (ev) => {
    if (start === null) return;
    const pulled = ev.clientY - start > 30;
    start = null;
    send({type: pulled ? 'pull' : 'statusbar'});
  });
}

function pageSwipes() {
  const pages = $('pages');
  let start = null;
  pages.addEventListener('pointerdown', (ev) => { start = ev.clientX; });
  pages.addEventListener('pointerup', (ev) => {
    if (start === null || !page.scene) return;
    const dx = ev.clientX - start;
    start = null;
    if (Math.abs(dx) < 40) return;
    const next = page.scene.page + (dx < 0 ? 1 : -1);
    if (next >= 0 && next < page.scene.pages.length) send({type: 'page', page: next});
  });
}

async function start() {
  page.fit = fitToViewport($('phone'), {width: 28, height: 52});
  $('home').onclick = () => send({type: 'home'});
  $('open-window').onclick = () => send({type: 'window'});
  $('open-widget').onclick = () => send({type: 'widget'});
  $('rotate').onclick = () => send({type: 'rotate'});
  $('call').onclick = () => send({type: 'call'});
  $('lock').onclick = () => send({type: 'home'});
  statusBarGestures();
  pageSwipes();
  try {
    const reply = await fetch('/snapshot', {credentials: 'same-origin'});
    if (reply.ok) draw(await reply.json());
  } catch (err) {
    notice('The home screen does not answer.');
  }
  page.stream = new EventSource('/events');
  page.stream.onmessage = (ev) => {
    try {
      draw(JSON.parse(ev.data));
      notice('');
    } catch (err) {
      console.warn(err);
    }
  };
  page.stream.onerror = () => notice('Waiting for the home screen…');
}

start();
