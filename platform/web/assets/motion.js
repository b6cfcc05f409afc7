// Motion as the platform shows it: a pushed screen slides in from the right over the one it covers, a popped
// one slides back the other way, the bar's title follows, and an alert fades and grows in. Only what the
// application asked to animate moves; nothing moves when the browser asks for reduced motion. Motion never
// holds an event back: the arriving screen takes taps while it slides, the leaving one takes none.
'use strict';

const motion = {
  depth: null,      // the navigation stack's depth drawn last
  pending: null,    // 'push' or 'pop' while a draw that changes the screen is under way
  duration: 300,
};

function reducedMotion() {
  return matchMedia('(prefers-reduced-motion: reduce)').matches;
}

// Called before a snapshot is drawn: decides whether the screen change it carries slides.
function noteTransition(nav) {
  const depth = nav && typeof nav.depth === 'number' ? nav.depth : null;
  const before = motion.depth;
  motion.depth = depth;
  motion.pending = null;
  if (depth === null || before === null || depth === before || !nav.animated || reducedMotion()) return;
  motion.pending = depth > before ? 'push' : 'pop';
}

// syncViews hands over the views a draw removed from `parent` and the ones it built there. When the draw
// changes the screen, the screen-sized ones slide: the old out, the new in.
function slideScreens(parent, removed, added) {
  const direction = motion.pending;
  const wide = (e) => e.offsetWidth >= windowEl.offsetWidth * 0.9 && e.offsetHeight >= 200;
  if (!direction || !removed.some(wide) || !added.some(wide)) return false;
  motion.pending = null;
  // A screen still leaving from the change before goes at once: only one screen ever leaves, so what is on
  // screen is never two copies of one screen.
  for (const e of windowEl.querySelectorAll('.leaving')) e.remove();
  const width = parent.offsetWidth || windowEl.offsetWidth;
  const sign = direction === 'push' ? 1 : -1;
  const timing = {duration: motion.duration, easing: 'ease-in-out'};
  for (const e of added) e.animate([{transform: `translateX(${sign * width}px)`}, {transform: 'none'}], timing);
  for (const e of removed) {
    // Kept on screen only while it leaves: no longer a view of the snapshot, and no longer touchable.
    delete e.dataset.id;
    e.inert = true;
    e.classList.add('leaving');
    const leave = e.animate([{transform: 'none'}, {transform: `translateX(${-sign * width}px)`}], timing);
    leave.onfinish = leave.oncancel = () => e.remove();
  }
  const bar = document.getElementById('navbar');
  const title = bar?.querySelector('.nav-title');
  if (title) {
    title.animate([{opacity: 0, transform: `translateX(${sign * width / 3}px)`}, {opacity: 1, transform: 'none'}],
        timing);
  }
  for (const b of bar ? bar.querySelectorAll('.bar-button') : []) b.animate([{opacity: 0}, {opacity: 1}], timing);
  return true;
}

// A newly shown alert fades and grows in over its dimmed window.
function alertArrives(box, dim) {
  if (reducedMotion()) return;
  const timing = {duration: 220, easing: 'ease-out'};
  dim?.animate([{opacity: 0}, {opacity: 1}], timing);
  box.animate([{opacity: 0, transform: 'translateY(-50%) scale(0.8)'},
    {opacity: 1, transform: 'translateY(-50%) scale(1.05)', offset: 0.7},
    {opacity: 1, transform: 'translateY(-50%) scale(1)'}], timing);
}
