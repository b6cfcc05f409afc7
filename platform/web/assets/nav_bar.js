// The navigation bar, laid out as the platform lays it out: the buttons sit at the bar's ends at their own
// widths; the title is centred on the bar, or in the room the buttons leave when it does not fit there. When
// even that room is too small the back control reads "Back", and then buttons and title are cut short with an
// ellipsis, so that they never overlap at any width.
'use strict';

const BAR = {margin: 5, gap: 8, arrow: 10, minTitleShare: 0.4};

function drawNav(nav) {
  let bar = document.getElementById('navbar');
  if (!nav) return bar?.remove();
  const key = JSON.stringify(nav);
  if (bar && bar.dataset.key === key) return;
  bar = bar || el('div');
  bar.id = 'navbar';
  bar.dataset.key = key;
  bar.className = 'navbar';
  bar.setAttribute('role', 'navigation');
  bar.setAttribute('aria-label', nav.title || 'Navigation');
  place(bar, nav.frame || [0, 20, 320, 44]);
  const title = el('div', 'nav-title', nav.title || '');
  title.setAttribute('role', 'heading');
  title.setAttribute('aria-level', '1');
  title.tabIndex = -1;  // where focus goes when a new screen slides in
  let left = null, right = null;
  if (nav.back) {
    left = barButton('back', nav.back.title || 'Back', () => send({type: 'back'}));
    left.setAttribute('aria-label', `Back to ${nav.back.title || 'the previous screen'}`);
    left.dataset.full = nav.back.title || 'Back';
  } else if (nav.left) {
    left = itemButton(nav.left, 'left');
  }
  if (nav.right) right = itemButton(nav.right, 'right');
  bar.replaceChildren(...[left, title, right].filter(Boolean));
  if (!bar.parentNode) document.getElementById('screen').insertBefore(bar, windowEl);
  layoutBar(bar, (nav.frame || [0, 20, 320, 44])[2], left, title, right);
}

function barButton(cls, text, action) {
  const b = el('button', `bar-button ${cls}`);
  b.type = 'button';
  b.append(el('span', 'bar-label', text));
  b.onclick = action;
  return b;
}

function itemButton(item, side) {
  const b = barButton(`${side} ${item.style || 'bordered'}`, item.title, () => send({type: 'tap', id: item.id}));
  b.disabled = item.enabled === false;
  return b;
}

// The width an element takes for its whole text.
function naturalWidth(e) {
  e.style.width = 'max-content';
  const w = e.getBoundingClientRect().width / frameScale;
  e.style.width = '';
  return Math.ceil(w);
}

function layoutBar(bar, width, left, title, right) {
  const back = left?.classList.contains('back');
  const arrow = back ? BAR.arrow : 0;
  let leftW = left ? naturalWidth(left) : 0;
  let rightW = right ? naturalWidth(right) : 0;
  const titleW = title.textContent ? naturalWidth(title) : 0;
  // The title's room between the buttons.
  const room = () => ({
    lo: left ? BAR.margin + arrow + leftW + BAR.gap : BAR.margin,
    hi: width - (right ? BAR.margin + rightW + BAR.gap : BAR.margin),
  });
  let {lo, hi} = room();
  if (back && titleW > hi - lo && left.dataset.full !== 'Back') {
    left.firstElementChild.textContent = 'Back';
    leftW = naturalWidth(left);
    ({lo, hi} = room());
  }
  if (titleW > hi - lo) {
    // Still too narrow: the title keeps a share of the bar, the buttons split the rest, the wider one gives first.
    const inner = width - 2 * BAR.margin - arrow - (left ? BAR.gap : 0) - (right ? BAR.gap : 0);
    const forButtons = Math.max(0, inner - Math.min(titleW, inner * BAR.minTitleShare));
    if (leftW + rightW > forButtons) {
      const half = forButtons / 2;
      if (leftW <= half) rightW = forButtons - leftW;
      else if (rightW <= half) leftW = forButtons - rightW;
      else leftW = rightW = half;
      leftW = Math.floor(leftW);
      rightW = Math.floor(rightW);
    }
    ({lo, hi} = room());
  }
  const shown = Math.max(0, Math.min(titleW, hi - lo));
  const x = Math.min(Math.max((width - shown) / 2, lo), hi - shown);
  title.style.left = x + 'px';
  title.style.width = shown + 'px';
  if (left) {
    left.style.left = BAR.margin + arrow + 'px';
    left.style.width = leftW + 'px';
  }
  if (right) {
    right.style.right = BAR.margin + 'px';
    right.style.width = rightW + 'px';
  }
}
