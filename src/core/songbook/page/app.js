// The guest's song book: search the room's songs, request one, follow one's
// requests. Every text from the server is put in with textContent, never as
// markup.
"use strict";

(() => {
  const PAGE_SIZE = 50;
  const POLL_MS = 3000;
  const TYPE_DELAY_MS = 250;
  const STATE_TEXT = { waiting: "待ち", sent: "送信済み", declined: "見送り" };

  const $ = (id) => document.getElementById(id);
  // The room's token is the address's fragment, which the browser never
  // sends: it travels only in the header of the calls.
  const token = location.hash.slice(1);
  const device = deviceMark();
  let query = "";
  let offset = 0;
  let searchSerial = 0;
  let chosen = null;
  let typeTimer = 0;

  function deviceMark() {
    const key = "kavix-device";
    try {
      const kept = localStorage.getItem(key);
      if (/^[0-9a-f]{32}$/.test(kept || "")) return kept;
    } catch (e) { /* private mode: a mark for this visit only */ }
    const bytes = new Uint8Array(16);
    crypto.getRandomValues(bytes);
    const mark = Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
    try { localStorage.setItem(key, mark); } catch (e) { /* kept for this visit */ }
    return mark;
  }

  function call(path, options = {}) {
    const headers = Object.assign({ "X-Room-Token": token }, options.headers || {});
    return fetch(path, Object.assign({}, options, { headers, cache: "no-store" }));
  }

  function notice(text) {
    $("notice").textContent = text;
    $("notice").hidden = !text;
  }

  function element(tag, className, text) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  }

  async function loadRoom() {
    const res = await call("/api/room");
    if (res.status === 403) {
      notice("このお部屋のQRコードから開き直してください。");
      return false;
    }
    if (res.ok) {
      const room = await res.json();
      if (room.name) {
        $("room").textContent = room.name;
        document.title = room.name + " - ソングブック";
      }
    }
    return true;
  }

  async function search(append) {
    const serial = ++searchSerial;
    if (!append) offset = 0;
    const params = new URLSearchParams({ q: query, offset: String(offset) });
    let res;
    try {
      res = await call("/api/songs?" + params.toString());
    } catch (e) {
      notice("お店のネットワークにつながっていません。");
      return;
    }
    if (serial !== searchSerial) return; // a newer search has started
    if (res.status === 503) {
      notice("曲リストを準備中です。しばらくお待ちください。");
      setTimeout(() => search(false), POLL_MS);
      return;
    }
    if (res.status === 429) {
      setTimeout(() => search(append), 1000);
      return;
    }
    if (!res.ok) return;
    notice("");
    const page = await res.json();
    const list = $("songs");
    if (!append) list.replaceChildren();
    for (const song of page.songs) list.append(songItem(song));
    offset += page.songs.length;
    $("more").hidden = !page.more;
    $("none").hidden = list.childElementCount > 0;
  }

  function songItem(song) {
    const item = element("li");
    item.append(element("span", "song-title", song.title));
    const sub = [song.singer, song.work].filter((text) => text).join(" / ");
    item.append(element("span", "song-sub", sub));
    item.addEventListener("click", () => openDetail(song));
    return item;
  }

  function openDetail(song) {
    chosen = song;
    $("detail-title").textContent = song.title;
    $("detail-singer").textContent = song.singer;
    $("detail-work").textContent = [song.work, song.category].filter((t) => t).join(" ");
    $("detail-message").textContent = "";
    $("detail-request").disabled = false;
    $("detail").hidden = false;
  }

  function closeDetail() {
    $("detail").hidden = true;
    chosen = null;
  }

  async function request() {
    if (!chosen) return;
    $("detail-request").disabled = true;
    const body = { song: chosen.id, device };
    const name = $("detail-name").value.trim();
    if (name) body.name = name;
    let res;
    try {
      res = await call("/api/requests", {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify(body),
      });
    } catch (e) {
      res = null;
    }
    if (res && res.status === 201) {
      $("detail-message").textContent = "リクエストしました";
      setTimeout(closeDetail, 800);
      refreshMine();
      return;
    }
    $("detail-request").disabled = false;
    $("detail-message").textContent = !res ? "送れませんでした。もう一度どうぞ。"
      : res.status === 429 ? "少し時間をおいてからどうぞ。"
      : res.status === 400 ? "お名前は20文字までで入力してください。"
      : "送れませんでした。";
  }

  async function refreshMine() {
    let res;
    try {
      res = await call("/api/requests?" + new URLSearchParams({ device }).toString());
    } catch (e) {
      return;
    }
    if (!res.ok) return;
    const list = $("mine");
    const items = [];
    for (const entry of (await res.json()).requests) {
      const item = element("li");
      const what = element("span", "", entry.title);
      const state = element("span", "state", STATE_TEXT[entry.state] || "");
      state.dataset.state = entry.state;
      item.dataset.request = String(entry.id);
      item.append(what, state);
      items.push(item);
    }
    list.replaceChildren(...items);
    $("mine-empty").hidden = items.length > 0;
  }

  async function start() {
    if (!/^[0-9a-f]{32}$/.test(token)) {
      notice("このお部屋のQRコードから開いてください。");
      $("query").disabled = true;
      return;
    }
    if (!(await loadRoom())) {
      $("query").disabled = true;
      return;
    }
    $("query").addEventListener("input", () => {
      clearTimeout(typeTimer);
      typeTimer = setTimeout(() => {
        query = $("query").value.trim();
        search(false);
      }, TYPE_DELAY_MS);
    });
    $("more").addEventListener("click", () => search(true));
    $("detail-request").addEventListener("click", request);
    $("detail-close").addEventListener("click", closeDetail);
    $("detail").addEventListener("click", (event) => {
      if (event.target === $("detail")) closeDetail();
    });
    search(false);
    refreshMine();
    setInterval(() => {
      if (document.visibilityState === "visible") refreshMine();
    }, POLL_MS);
  }

  start();
})();
