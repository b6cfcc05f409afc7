// Checks of what the page draws, run inside the page (page.evaluate): the navigation bar's title and buttons
// never overlap, and no text is cut off without an ellipsis.

// Returns one line per fault found on the screen as drawn now; [] when there is none.
export function layoutProblems() {
  const problems = [];
  const box = (e) => e.getBoundingClientRect();
  const hit = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 &&
      b.top < a.bottom - 0.5;
  const visible = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden' &&
      !e.closest('[hidden]');
  const name = (e) => `${e.className || e.tagName} "${(e.textContent || '').trim().slice(0, 40)}"`;
  // The part of an element's text that shows: the text's own box cut to the element's box.
  const textBox = (e) => {
    const range = document.createRange();
    range.selectNodeContents(e);
    const t = range.getBoundingClientRect(), b = box(e);
    const left = Math.max(t.left, b.left), right = Math.min(t.right, b.right);
    const top = Math.max(t.top, b.top), bottom = Math.min(t.bottom, b.bottom);
    return {left, right: Math.max(left, right), top, bottom: Math.max(top, bottom)};
  };

  const bar = document.getElementById('navbar');
  if (bar) {
    const title = bar.querySelector('.nav-title');
    const buttons = [...bar.querySelectorAll('.bar-button')].filter(visible);
    for (const b of buttons) {
      if (title && title.textContent && hit(textBox(title), box(b))) {
        problems.push(`the title ${name(title)} overlaps the bar button ${name(b)}`);
      }
    }
    if (buttons.length === 2 && hit(box(buttons[0]), box(buttons[1]))) problems.push('the bar buttons overlap');
    const barBox = box(bar);
    for (const e of [title, ...buttons]) {
      if (!e) continue;
      const b = box(e);
      if (b.left < barBox.left - 0.5 || b.right > barBox.right + 0.5) problems.push(`${name(e)} leaves the bar`);
    }
  }

  // Single-line texts: cut off only with an ellipsis. Multi-line ones (alert messages, text areas) scroll.
  const singleLine = '.nav-title, .bar-label, .row-text, .section-header, .label-text, .v-button, .alert-title, ' +
      '.alert-button, .hud-text';
  for (const e of document.querySelectorAll(singleLine)) {
    if (!visible(e) || !e.textContent.trim()) continue;
    const style = getComputedStyle(e);
    const cutWide = e.scrollWidth > e.clientWidth + 1 && style.overflowX !== 'visible';
    if (cutWide && style.textOverflow !== 'ellipsis') problems.push(`${name(e)} is cut off without an ellipsis`);
    // Text that wrapped below its box, or a box too low for its line.
    const host = e.closest('.view, .row, .navbar, .alert, .hud') || e;
    const hostBox = box(host.classList.contains('v-label') ? host : e);
    const t = (() => { const r = document.createRange(); r.selectNodeContents(e); return r.getBoundingClientRect(); })();
    if (t.height > 0 && (t.bottom > hostBox.bottom + 1.5 || t.top < hostBox.top - 1.5)) {
      problems.push(`${name(e)} is cut off at the top or bottom`);
    }
  }
  // A row's text never runs under what the row shows on its right (switch, accessory, move handle).
  for (const row of document.querySelectorAll('.row')) {
    const text = row.querySelector('.row-text');
    if (!text || !visible(text)) continue;
    for (const right of row.querySelectorAll('.row-right > *')) {
      if (visible(right) && hit(textBox(text), box(right))) problems.push(`${name(text)} runs under ${name(right)}`);
    }
  }
  return problems;
}
