'use strict';
// The upload page: the access request and then the chosen files, sent one after another with
// a progress bar each. Every text from the receiver or the visitor goes in as text, never as
// markup.
(function () {
  const $ = (id) => document.getElementById(id);
  const nameKey = 'dravnel.visitorName';

  function show(id, visible) { $(id).hidden = !visible; }

  function status(text) {
    $('status').textContent = text;
    show('status', text !== '');
  }

  async function getJson(path, options) {
    const answer = await fetch(path, Object.assign({ cache: 'no-store', credentials: 'same-origin' }, options));
    return answer.json();
  }

  function formatSize(bytes) {
    const units = ['B', 'KB', 'MB', 'GB', 'TB'];
    let value = bytes;
    let unit = 0;
    while (value >= 1024 && unit < units.length - 1) { value /= 1024; unit += 1; }
    return (unit === 0 ? String(value) : value.toFixed(1)) + ' ' + units[unit];
  }

  function row(file) {
    const item = document.createElement('li');
    item.className = 'upload';
    item.dataset.state = 'waiting';
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = file.name;
    const bar = document.createElement('progress');
    bar.max = 100;
    bar.value = 0;
    bar.setAttribute('aria-label', file.name);
    const state = document.createElement('span');
    state.className = 'size';
    state.textContent = formatSize(file.size);
    item.append(name, bar, state);
    $('uploads').append(item);
    return { item, bar, state };
  }

  function finish(view, ok, text) {
    view.item.dataset.state = ok ? 'done' : 'failed';
    if (ok) view.bar.value = 100;
    view.state.textContent = text;
  }

  // One file: resolves whether it arrived.
  function sendOne(file, view) {
    return new Promise((resolve) => {
      const request = new XMLHttpRequest();
      request.open('POST', '/browser/upload');
      request.setRequestHeader('X-File-Name', encodeURIComponent(file.name));
      request.upload.onprogress = (event) => {
        if (event.lengthComputable && event.total > 0)
          view.bar.value = Math.floor(100 * event.loaded / event.total);
      };
      request.onload = () => {
        let reply = {};
        try { reply = JSON.parse(request.responseText); } catch (e) { /* not ours */ }
        if (request.status === 200 && reply.ok) {
          finish(view, true, 'Done');
          resolve(true);
        } else {
          const why = reply.approved === false ? 'Not allowed' : (reply.error || 'Failed');
          finish(view, false, why);
          resolve(false);
        }
      };
      request.onerror = () => { finish(view, false, 'Failed: connection lost'); resolve(false); };
      request.onabort = request.onerror;
      view.item.dataset.state = 'sending';
      view.state.textContent = 'Sending…';
      request.send(file);
    });
  }

  async function sendAll() {
    const files = Array.from($('files').files);
    if (files.length === 0) return;
    $('send').disabled = true;
    $('files').disabled = true;
    const views = files.map(row);
    let failed = 0;
    for (let i = 0; i < files.length; i += 1) {
      if (!await sendOne(files[i], views[i])) failed += 1;
    }
    status(failed === 0 ? 'All files sent.' : failed + ' of ' + files.length + ' files failed.');
    $('files').value = '';
    $('files').disabled = false;
    $('chosen').textContent = 'No file chosen yet';
    // A refused upload may look like a dropped connection: the access may have ended (the
    // receiver stopped or started again).
    if (failed > 0) await checkAccess();
  }

  async function checkAccess() {
    try {
      const info = await getJson('/browser/info');
      if (info.approved) return;
      show('pick', false);
      showAccess();
      status('Access has ended. Ask again to send more files.');
    } catch (e) {
      status('The receiver cannot be reached. Receiving may have stopped.');
    }
  }

  function showPick() {
    show('access', false);
    status('');
    show('pick', true);
    $('files').onchange = () => {
      const chosen = Array.from($('files').files);
      $('send').disabled = chosen.length === 0;
      const total = chosen.reduce((sum, file) => sum + file.size, 0);
      $('chosen').textContent = chosen.length === 0 ? 'No file chosen yet'
        : chosen.length === 1 ? chosen[0].name + ' (' + formatSize(total) + ')'
        : chosen.length + ' files chosen (' + formatSize(total) + ')';
    };
    $('send').onclick = sendAll;
    $('files').focus();
  }

  async function ask() {
    const name = $('visitor-name').value.trim();
    try { localStorage.setItem(nameKey, name); } catch (e) { /* storage may be off */ }
    $('ask').disabled = true;
    status('Waiting for the receiver to accept…');
    try {
      const reply = await getJson('/browser/access', {
        method: 'POST',
        headers: { 'X-Visitor-Name': encodeURIComponent(name) },
      });
      if (reply.accepted) { showPick(); return; }
      status('The receiver denied access.');
    } catch (e) {
      status('The receiver cannot be reached. Receiving may have stopped.');
    }
    $('ask').disabled = false;
  }

  async function start() {
    try {
      const info = await getJson('/browser/info');
      $('receiver-name').textContent = info.name;
      $('receiver-details').textContent = 'Send files to this computer · ' + info.os;
      if (info.approved) { showPick(); return; }
    } catch (e) {
      status('The receiver cannot be reached. Receiving may have stopped.');
      return;
    }
    showAccess();
  }

  function showAccess() {
    try { $('visitor-name').value = localStorage.getItem(nameKey) || ''; } catch (e) { /* off */ }
    $('ask').disabled = false;
    $('ask').onclick = ask;
    $('visitor-name').onkeydown = (event) => { if (event.key === 'Enter') ask(); };
    show('access', true);
  }

  start();
})();
