'use strict';
// The download page: the sender's public details, the access request and, once approved, what
// is shared. Every text from the sender or the visitor goes in as text, never as markup.
(function () {
  const $ = (id) => document.getElementById(id);
  const nameKey = 'dravnel.visitorName';

  function show(id, visible) { $(id).hidden = !visible; }

  function status(text) {
    $('status').textContent = text;
    show('status', text !== '');
  }

  function formatSize(bytes) {
    const units = ['B', 'KB', 'MB', 'GB', 'TB'];
    let value = bytes;
    let unit = 0;
    while (value >= 1024 && unit < units.length - 1) { value /= 1024; unit += 1; }
    return (unit === 0 ? String(value) : value.toFixed(1)) + ' ' + units[unit];
  }

  async function getJson(path, options) {
    const answer = await fetch(path, Object.assign({ cache: 'no-store', credentials: 'same-origin' }, options));
    return answer.json();
  }

  function downloadLink(file) {
    const link = document.createElement('a');
    link.className = 'download';
    link.href = '/browser/download/' + file.index;
    link.setAttribute('download', file.name);
    link.textContent = 'Download';
    link.setAttribute('aria-label', 'Download ' + file.name);
    return link;
  }

  function showFiles(files) {
    const list = $('file-list');
    list.replaceChildren();
    for (const file of files) {
      const item = document.createElement('li');
      const name = document.createElement('span');
      name.className = 'name';
      name.textContent = file.name;
      const size = document.createElement('span');
      size.className = 'size';
      size.textContent = formatSize(file.size);
      item.append(name, size, downloadLink(file));
      list.append(item);
    }
    show('files', true);
    // One after another, so the browser does not take them for a flood.
    $('download-all').onclick = async () => {
      const links = Array.from(list.querySelectorAll('a.download'));
      for (const link of links) {
        link.click();
        await new Promise((done) => setTimeout(done, 1000));
      }
    };
  }

  function showText(text) {
    $('shared-text').value = text;
    show('text', true);
    $('copy').onclick = async () => {
      const area = $('shared-text');
      try {
        await navigator.clipboard.writeText(area.value);
      } catch (e) {
        // Pages on a local address are not a secure context: copy the selection instead.
        area.select();
        document.execCommand('copy');
      }
      $('copy').textContent = 'Copied';
    };
  }

  async function loadShared() {
    const shared = await getJson('/browser/files');
    if (!shared.approved) return false;
    show('ask', false);
    status('');
    if (shared.type === 'raw_text') showText(shared.text || '');
    else showFiles(shared.files || []);
    return true;
  }

  async function ask() {
    const name = $('visitor-name').value.trim();
    try { localStorage.setItem(nameKey, name); } catch (e) { /* storage may be off */ }
    $('ask-button').disabled = true;
    status('Waiting for the sender to accept…');
    try {
      const reply = await getJson('/browser/access', {
        method: 'POST',
        headers: { 'X-Visitor-Name': encodeURIComponent(name) },
      });
      if (reply.accepted && await loadShared()) return;
      status('The sender denied access.');
    } catch (e) {
      status('The sender cannot be reached. Sharing may have stopped.');
    }
    $('ask-button').disabled = false;
  }

  async function start() {
    try {
      const info = await getJson('/browser/info');
      $('sender-name').textContent = info.name;
      const what = info.type === 'raw_text' ? 'a text'
        : info.filesCount === 1 ? '1 file' : info.filesCount + ' files';
      $('sender-details').textContent = 'Sharing ' + what + ' · ' + info.os;
      if (info.approved && await loadShared()) return;
    } catch (e) {
      status('The sender cannot be reached. Sharing may have stopped.');
      return;
    }
    try { $('visitor-name').value = localStorage.getItem(nameKey) || ''; } catch (e) { /* off */ }
    $('ask-button').onclick = ask;
    $('visitor-name').onkeydown = (event) => { if (event.key === 'Enter') ask(); };
    show('ask', true);
  }

  start();
})();
