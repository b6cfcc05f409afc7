// What every page drawn from a server's scenes shares: making an element, placing it by a frame, and posting
// one user action back to the server that drew the page.
'use strict';

function el(tag, cls, text) {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined && text !== null) e.textContent = text;
  return e;
}

// `frame` is [x, y, width, height] in points.
function place(e, frame) {
  e.style.left = frame[0] + 'px';
  e.style.top = frame[1] + 'px';
  e.style.width = frame[2] + 'px';
  e.style.height = frame[3] + 'px';
}

// The server's answer to the action (a rejected promise when the connection fails).
function postEvent(event) {
  return fetch('/event', {
    method: 'POST',
    headers: {'Content-Type': 'application/json'},
    body: JSON.stringify(event),
    credentials: 'same-origin',
  });
}

// How much fitToViewport shrank the frame (1: not at all). What is measured on the screen (a text's width, a
// pointer's travel) is divided by it before it is set as a length inside the frame.
let frameScale = 1;

// A viewport smaller than the phone (a phone's own browser, a small window) shrinks the whole frame to fit,
// Home button included, rather than leave part of it below the fold; a larger one shows it at its own size.
// `room` is what the page keeps around the frame ({width, height}: its margins). Returns the function that
// fits it again, for a frame that changes its shape (a rotation).
function fitToViewport(frame, room) {
  const fit = () => {
    frame.style.zoom = '';
    const scale = Math.min(1, innerWidth / (frame.offsetWidth + room.width),
                           innerHeight / (frame.offsetHeight + room.height));
    frameScale = Math.max(scale, 0.3);
    frame.style.zoom = frameScale < 1 ? String(frameScale) : '';
  };
  addEventListener('resize', fit);
  fit();
  return fit;
}
