// Moving rows in editing mode. The row follows the pointer, the rows it passes step aside, the table scrolls
// while the pointer is near its top or bottom edge, and the row lands on the slot it shows over (a drop past
// the last row lands in the last slot) until the application's answer redraws the table.
'use strict';

const drag = {active: null};
const EDGE_ZONE = 40;  // points from the table's edge where dragging scrolls

function reorderHandle(t, r, row) {
  const h = el('div', 'reorder', '\u2261');
  h.title = 'Drag to move';
  h.setAttribute('aria-hidden', 'true');
  h.addEventListener('pointerdown', (down) => startDrag(down, t, r, row, h));
  h.addEventListener('click', (ev) => ev.stopPropagation());
  return h;
}

function startDrag(down, t, r, row, handle) {
  if (down.button !== 0 || drag.active) return;
  down.preventDefault();
  down.stopPropagation();
  handle.setPointerCapture(down.pointerId);
  const table = row.closest('.v-table');
  const d = {t, r, row, table, startY: down.clientY, y: down.clientY, startScroll: table.scrollTop,
    target: [r.section, r.row], frame: 0};
  drag.active = d;
  row.classList.add('dragging');
  table.classList.add('reordering');
  const move = (ev) => { d.y = ev.clientY; layoutDrag(d); };
  const end = () => {
    if (drag.active !== d) return;
    handle.removeEventListener('pointermove', move);
    cancelAnimationFrame(d.frame);
    drag.active = null;
    row.classList.remove('dragging');
    land(d);
  };
  handle.addEventListener('pointermove', move);
  handle.addEventListener('pointerup', end, {once: true});
  handle.addEventListener('pointercancel', end, {once: true});
  handle.addEventListener('lostpointercapture', end, {once: true});
  d.frame = requestAnimationFrame(() => autoScroll(d));
}

// Near an edge the table scrolls, faster the nearer the pointer is.
function autoScroll(d) {
  if (drag.active !== d) return;
  const box = d.table.getBoundingClientRect();
  let speed = 0;
  if (d.y > box.bottom - EDGE_ZONE) speed = Math.min(EDGE_ZONE, d.y - (box.bottom - EDGE_ZONE));
  else if (d.y < box.top + EDGE_ZONE) speed = -Math.min(EDGE_ZONE, box.top + EDGE_ZONE - d.y);
  if (speed) {
    const before = d.table.scrollTop;
    d.table.scrollTop = before + speed / 4;
    if (d.table.scrollTop !== before) layoutDrag(d);
  }
  d.frame = requestAnimationFrame(() => autoScroll(d));
}

// Places the dragged row under the pointer (kept inside the table's content) and the others aside.
function layoutDrag(d) {
  const {t, r} = d;
  const content = d.table.firstElementChild;
  let offset = (d.y - d.startY) / frameScale + (d.table.scrollTop - d.startScroll);
  offset = Math.max(-r.y, Math.min(offset, content.offsetHeight - r.y - r.height));
  d.row.style.transform = `translateY(${offset}px)`;
  d.target = slotAt(t, r.y + r.height / 2 + offset) || d.target;
  shiftOthers(d);
}

function shiftOthers(d) {
  const [fs, fi] = [d.r.section, d.r.row];
  const [ts, ti] = d.target;
  for (const other of d.table.querySelectorAll('.table-content > .row')) {
    if (other === d.row) continue;
    const s = Number(other.dataset.section), i = Number(other.dataset.row);
    let shift = 0;
    if (fs === ts && s === fs) {
      if (fi < i && i <= ti) shift = -d.r.height;
      if (ti <= i && i < fi) shift = d.r.height;
    } else if (fs !== ts) {
      if (s === fs && i > fi) shift = -d.r.height;
      if (s === ts && i >= ti) shift = d.r.height;
    }
    other.style.transform = shift ? `translateY(${shift}px)` : '';
  }
}

// The slot of the section nearest to content offset `y`; past a section's end, its last slot.
function slotAt(t, y) {
  const geometry = sectionGeometry(t);
  const rowHeight = t.rowHeight || 44;
  let best = null, bestDistance = Infinity;
  (t.sections || []).forEach((s, i) => {
    if (!s.rowCount) return;
    const {top, bottom} = geometry[i];
    const distance = y < top ? top - y : y > bottom ? y - bottom : 0;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = [i, Math.max(0, Math.min(s.rowCount - 1, Math.floor((y - top) / rowHeight)))];
    }
  });
  return best;
}

// The row stays on its new slot, the others aside, until the answer to the move has been drawn.
function land(d) {
  const {t, r, row, table} = d;
  const [ts, ti] = d.target;
  const clear = () => {
    table.classList.remove('reordering');
    for (const e of table.querySelectorAll('.table-content > .row')) e.style.transform = '';
  };
  if (ts === r.section && ti === r.row) return clear();
  const slotTop = sectionGeometry(t)[ts].top + ti * (t.rowHeight || 44);
  row.style.transform = `translateY(${slotTop - r.y}px)`;
  send({type: 'move', id: t.id, from: [r.section, r.row], to: [ts, ti]}).then(clear, clear);
}

// The keyboard's way: Alt with an arrow moves the focused row one slot up or down in its section.
function moveByKey(t, r, k) {
  if (!k.altKey || (k.key !== 'ArrowUp' && k.key !== 'ArrowDown')) return false;
  const count = t.sections?.[r.section]?.rowCount || 0;
  const to = r.row + (k.key === 'ArrowUp' ? -1 : 1);
  if (to >= 0 && to < count) send({type: 'move', id: t.id, from: [r.section, r.row], to: [r.section, to]});
  return true;
}
