// The live panel's page: polls the bench for its state, draws the open
// windows, and sends what the person does as messages. Plain script, no
// build step.
'use strict';

const el = (id) => document.getElementById(id);
const statusLine = el('status');
let logNext = 0;
let lastFrames = -1;
const figures = new Map();  // window id -> {figure, img, loading}
const tokenRows = new Map();  // token -> input

// The host's cursor shapes, as a browser shows them.
const cursors = { '-1': 'default', '1': 'ns-resize', '2': 'ew-resize', '5': 'pointer' };

function say(text, bad) {
  statusLine.textContent = text;
  statusLine.classList.toggle('error', !!bad);
}

// Messages go one after another: a release must not overtake the moves
// before it, nor a key up its key down.
let queue = Promise.resolve();
function send(message) {
  const next = queue.then(() => post(message));
  queue = next.catch(() => {});
  return next;
}

async function post(message) {
  try {
    const r = await fetch('/api/message', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(message),
    });
    const reply = await r.json();
    if (!reply.ok) say(message.kind + ': ' + reply.error, true);
    return reply;
  } catch (e) {
    say('the bench does not answer: ' + e, true);
    return { ok: false };
  }
}

// A point on a window's picture, in the window's own pixels. The window's
// design size holds while a new picture is still loading.
function windowPoint(img, event) {
  const box = img.getBoundingClientRect();
  const w = Number(img.dataset.width) || img.naturalWidth;
  const h = Number(img.dataset.height) || img.naturalHeight;
  const sx = w / box.width, sy = h / box.height;
  return {
    x: Math.floor((event.clientX - box.left) * sx),
    y: Math.floor((event.clientY - box.top) * sy),
  };
}

let pressed = null;  // the window a button went down on
let hoverBusy = false;

function figureFor(w) {
  let f = figures.get(w.id);
  if (f) return f;
  const figure = document.createElement('figure');
  const img = document.createElement('img');
  img.alt = 'panel window ' + w.id;
  img.dataset.window = w.id;
  if (w.width > 0 && w.height > 0) {
    img.dataset.width = w.width;
    img.dataset.height = w.height;
  }
  img.draggable = false;
  const caption = document.createElement('figcaption');
  caption.textContent = w.id + (w.title ? ' ' + w.title : '');
  figure.append(img, caption);
  // The next picture loads aside and replaces the shown one when complete,
  // so the window never blinks empty between frames.
  const next = new Image();
  f = { figure, img, next, loading: false, picture: '', pending: '', url: null };
  next.addEventListener('load', () => {
    img.src = next.src;
    if (f.url && f.url !== next.src) URL.revokeObjectURL(f.url);
    f.url = next.src;
    // Only a picture shown counts as held: one that failed to decode is
    // asked for again.
    f.picture = f.pending;
    f.loading = false;
  });
  next.addEventListener('error', () => {
    URL.revokeObjectURL(next.src);
    f.loading = false;
  });
  img.addEventListener('contextmenu', (e) => e.preventDefault());
  img.addEventListener('mousedown', (e) => {
    e.preventDefault();
    el('panel').focus();
    if (e.button !== 0 && e.button !== 2) return;
    const p = windowPoint(img, e);
    pressed = w.id;
    // Alt reaches a control's second area, as the host's other button would.
    send({ kind: 'press', window: w.id, x: p.x, y: p.y,
           button: e.button === 2 ? 'right' : 'left', second: e.altKey }).then(refreshSoon);
  });
  img.addEventListener('mousemove', (e) => {
    const p = windowPoint(img, e);
    if (pressed === w.id && e.buttons) {
      send({ kind: 'move', x: p.x, y: p.y }).then(refreshSoon);
      return;
    }
    if (hoverBusy) return;
    hoverBusy = true;
    post({ kind: 'pointer', window: w.id, x: p.x, y: p.y }).then((r) => {
      hoverBusy = false;
      if (!r.ok) return;
      img.style.cursor = cursors[String(r.cursor)] || 'default';
      img.title = r.tooltip || '';
      el('pointer').textContent = r.gauge
        ? r.gauge + ' ' + r.x + ',' + r.y + (r.tooltip ? ' — ' + r.tooltip : '')
        : '';
    });
  });
  figures.set(w.id, f);
  return f;
}

document.addEventListener('mouseup', () => {
  if (pressed === null) return;
  pressed = null;
  send({ kind: 'release' }).then(refreshSoon);
});

// The page names the picture it holds; the bench answers 204 while the
// window still looks the same, so a still panel sends no pictures.
async function fetchPicture(f, id) {
  try {
    const r = await fetch('/api/window?id=' + id + '&have=' + encodeURIComponent(f.picture));
    if (r.status !== 200) {
      f.loading = false;
      return;
    }
    const blob = await r.blob();
    f.pending = r.headers.get('X-Picture') || '';
    f.next.src = URL.createObjectURL(blob);
  } catch (e) {
    f.loading = false;
  }
}

function drawWindows(windows, frames) {
  const panel = el('panel');
  const list = el('windows');
  const seen = new Set();
  for (const w of windows) {
    seen.add(w.id);
    let item = list.querySelector('[data-window="' + w.id + '"]');
    if (!item) {
      item = document.createElement('li');
      item.dataset.window = w.id;
      const label = document.createElement('label');
      const box = document.createElement('input');
      box.type = 'checkbox';
      box.addEventListener('change', () =>
        send({ kind: 'window', op: box.checked ? 'open' : 'close', id: w.id }).then(refreshSoon));
      label.append(box, ' ' + w.id + (w.title ? ' ' + w.title : ''));
      item.append(label);
      list.append(item);
    }
    item.querySelector('input').checked = w.open;
    const f = figureFor(w);
    if (w.open) {
      if (!f.figure.parentNode) panel.append(f.figure);
      if (!f.loading && frames !== f.frames) {
        f.loading = true;
        f.frames = frames;
        fetchPicture(f, w.id);
      }
    } else if (f.figure.parentNode) {
      f.figure.remove();
    }
  }
}

function drawTokens(tokens) {
  const body = el('tokens').querySelector('tbody');
  for (const t of tokens) {
    let input = tokenRows.get(t.token);
    if (!input) {
      const row = document.createElement('tr');
      const name = document.createElement('td');
      name.textContent = t.token + (t.name ? ' ' + t.name : '');
      if (t.unit) name.title = t.unit;
      const cell = document.createElement('td');
      input = document.createElement('input');
      input.type = 'number';
      input.step = 'any';
      input.dataset.token = t.token;
      input.addEventListener('change', () => {
        const v = Number(input.value);
        if (input.value === '' || !Number.isFinite(v)) return say('token ' + t.token + ': a number, please', true);
        send({ kind: 'token', token: t.token, value: v }).then(refreshSoon);
      });
      cell.append(input);
      // A token the table gives a range also gets a slider over it.
      if (typeof t.min === 'number' && typeof t.max === 'number' && t.max > t.min) {
        const slider = document.createElement('input');
        slider.type = 'range';
        slider.min = t.min;
        slider.max = t.max;
        // A switch's 0/1 has no values between; a trim's short span does.
        slider.step = t.unit !== '0/1' && t.max - t.min <= 2 ? 'any' : '1';
        slider.dataset.slider = t.token;
        slider.addEventListener('input', () => {
          input.value = slider.value;
          send({ kind: 'token', token: t.token, value: Number(slider.value) }).then(refreshSoon);
        });
        cell.append(slider);
        input.slider = slider;
      }
      row.append(name, cell);
      body.append(row);
      tokenRows.set(t.token, input);
    }
    // The field being edited keeps what the person is typing.
    if (document.activeElement !== input) input.value = String(+t.value.toFixed(6));
    if (input.slider && document.activeElement !== input.slider) input.slider.value = t.value;
  }
}

// ---- sound: the modules' buffers as clips, behind a switch that is off
// until the person clicks it (a browser plays nothing before a click).
let audio = null;
let soundOn = false;
const clips = new Map();  // serial -> {data: Promise<AudioBuffer>, node, gain, plays}
window.liveSound = { started: 0, stopped: 0 };

// The host's volume is in hundredths of a decibel, 0 the loudest.
const gainOf = (volume) => (volume <= -10000 ? 0 : Math.pow(10, Math.min(0, volume) / 2000));

function stopClip(c) {
  if (!c.node) return;
  try { c.node.stop(); } catch (e) { /* already over */ }
  c.node = null;
  window.liveSound.stopped++;
}

function playSounds(sounds) {
  if (!soundOn) return;
  const present = new Set();
  for (const s of sounds) {
    present.add(s.serial);
    let c = clips.get(s.serial);
    if (!c) {
      const gain = audio.createGain();
      gain.connect(audio.destination);
      c = { data: null, node: null, gain, plays: s.plays, playing: false };
      clips.set(s.serial, c);
    }
    c.gain.gain.value = gainOf(s.volume);
    const again = s.plays !== c.plays;
    c.plays = s.plays;
    if (s.playing && (!c.playing || again)) {
      c.playing = true;
      if (!c.data) {
        c.data = fetch('/api/sound?serial=' + s.serial)
          .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error('no clip'))))
          .then((b) => audio.decodeAudioData(b));
      }
      c.data.then((buffer) => {
        if (!c.playing) return;
        stopClip(c);
        const node = audio.createBufferSource();
        node.buffer = buffer;
        node.loop = s.looping;
        node.connect(c.gain);
        node.onended = () => { if (c.node === node) c.node = null; };
        node.start();
        c.node = node;
        window.liveSound.started++;
      }).catch(() => { c.data = null; });
    } else if (!s.playing && c.playing) {
      c.playing = false;
      stopClip(c);
    }
  }
  for (const [serial, c] of clips) {
    if (present.has(serial)) continue;
    c.playing = false;
    stopClip(c);
    clips.delete(serial);
  }
}

el('sound').addEventListener('click', async () => {
  soundOn = !soundOn;
  if (soundOn && !audio) audio = new AudioContext();
  const button = el('sound');
  button.setAttribute('aria-pressed', String(soundOn));
  button.textContent = soundOn ? 'Sound: on' : 'Sound: off';
  if (soundOn) {
    await audio.resume();
  } else {
    for (const c of clips.values()) { c.playing = false; stopClip(c); }
    clips.clear();
  }
});

async function pollLog() {
  const r = await fetch('/api/log?from=' + logNext);
  const data = await r.json();
  if (data.lines.length) {
    const log = el('log');
    const atEnd = log.scrollTop + log.clientHeight >= log.scrollHeight - 4;
    log.append(data.lines.join('\n') + '\n');
    while (log.childNodes.length > 400) log.removeChild(log.firstChild);
    if (atEnd) log.scrollTop = log.scrollHeight;
  }
  logNext = data.next;
}

async function poll() {
  try {
    const r = await fetch('/api/state');
    const state = await r.json();
    drawWindows(state.windows, state.frames);
    drawTokens(state.tokens);
    drawModels(state.flight);
    playSounds(state.sounds);
    if (state.frames !== lastFrames && !statusLine.classList.contains('error'))
      say('running: ' + state.windows.filter((w) => w.open).length + ' windows open');
    lastFrames = state.frames;
    await pollLog();
  } catch (e) {
    say('the bench does not answer: ' + e, true);
  }
}

let soon = null;
function refreshSoon() {
  if (soon) return;
  soon = setTimeout(() => { soon = null; poll(); }, 60);
}

// Keys reach the keyboard state the gauges poll while the panel has focus;
// a character also goes to the simulator's window, as typing there would.
const panelEl = el('panel');
panelEl.addEventListener('keydown', (e) => {
  if (e.repeat) return;
  e.preventDefault();
  send({ kind: 'key', vk: e.keyCode, down: true });
  if (e.key.length === 1 && !e.ctrlKey && !e.altKey) send({ kind: 'type', text: e.key });
});
panelEl.addEventListener('keyup', (e) => {
  e.preventDefault();
  send({ kind: 'key', vk: e.keyCode, down: false });
});

el('typing').addEventListener('submit', (e) => {
  e.preventDefault();
  const text = el('typed').value;
  if (!text) return;
  send({ kind: 'type', text }).then((r) => { if (r.ok) el('typed').value = ''; refreshSoon(); });
});

el('flight').addEventListener('submit', (e) => {
  e.preventDefault();
  const m = { kind: 'flight' };
  for (const name of ['heading', 'altitude', 'speed']) {
    const v = e.target.elements[name].value;
    if (v !== '') m[name] = Number(v);
  }
  if (Object.keys(m).length > 1) send(m).then(refreshSoon);
});
el('pause').addEventListener('change', (e) => send({ kind: 'flight', pause: e.target.checked }));
el('engine').addEventListener('change', (e) =>
  send({ kind: 'engine', on: e.target.checked }).then(refreshSoon));
el('radio-world').addEventListener('change', (e) =>
  send({ kind: 'radio', world: e.target.checked }).then(refreshSoon));

// The boxes follow the bench, so a set-up's own engine or radio lines show.
function drawModels(flight) {
  if (!flight) return;
  el('engine').checked = !!flight.engine;
  el('radio-world').checked = !!flight.radio_world;
}

poll();
setInterval(poll, 250);
