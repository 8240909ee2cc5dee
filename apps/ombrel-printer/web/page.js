// The render service's page: sends a job (or a layout with its data) to the service and
// shows its tickets one at a time, with their warnings beside them, and the PDF to take.
"use strict";

const byId = (id) => document.getElementById(id);
const state = { job: null, form: null, report: null, shown: 0, images: new Map(), name: "tickets" };

function say(text) {
  byId("status").textContent = text;
}

function fail(text) {
  const error = byId("error");
  error.textContent = text;
  error.hidden = false;
  say("");
}

// The answer's body, or an Error with the service's words.
async function ask(url, body, accept, headers = {}) {
  const answer = await fetch(url, { method: "POST", body, headers: { Accept: accept, ...headers } });
  if (!answer.ok) {
    let message = answer.status + " " + answer.statusText;
    try {
      message = (await answer.json()).error || message;
    } catch (_) {
      // not JSON: the status says it
    }
    throw new Error(message);
  }
  return answer;
}

// A job begins with a command; a layout file never does.
async function isJob(file) {
  const start = new Uint8Array(await file.slice(0, 64).arrayBuffer());
  for (const byte of start) {
    if (byte === 0x20 || byte === 0x0a || byte === 0x0d || byte === 0x09) continue;
    return byte === 0x3c; // "<"
  }
  return false;
}

function plural(count, word) {
  return count + " " + word + (count === 1 ? "" : "s");
}

async function show(event) {
  event.preventDefault();
  const file = byId("job-file").files[0];
  const data = byId("data-file").files[0];
  if (!file) return;
  byId("error").hidden = true;
  byId("show").disabled = true;
  say("Printing…");
  for (const url of state.images.values()) URL.revokeObjectURL(url);
  state.images.clear();
  state.name = file.name.replace(/\.[^.]*$/, "") || "tickets";
  try {
    if (await isJob(file) && !data) {
      state.form = null;
      state.job = file;
    } else {
      const form = new FormData();
      form.append("layout", file, file.name);
      if (data) form.append("data", data, data.name);
      state.form = form;
      state.job = await (await ask("/v1/tickets", form, "application/octet-stream")).blob();
    }
    state.report = await (await ask("/v1/render", state.job, "application/json",
                                     { "Content-Type": "application/octet-stream" })).json();
    if (state.report.ticket_count === 0) {
      fail("The job prints no ticket.");
      byId("viewer").hidden = true;
      return;
    }
    byId("viewer").hidden = false;
    await preparePdf();
    await showTicket(0);
    say(plural(state.report.ticket_count, "ticket") + " printed.");
    byId("ticket").focus();
  } catch (error) {
    fail(error.message);
  } finally {
    byId("show").disabled = false;
  }
}

async function preparePdf() {
  const link = byId("download-pdf");
  const pdf = state.form
    ? await ask("/v1/tickets", state.form, "application/pdf")
    : await ask("/v1/render", state.job, "application/pdf",
                { "Content-Type": "application/octet-stream" });
  if (link.href.startsWith("blob:")) URL.revokeObjectURL(link.href);
  link.href = URL.createObjectURL(await pdf.blob());
  link.download = state.name + ".pdf";
}

async function ticketImage(index) {
  if (!state.images.has(index)) {
    const png = await ask("/v1/render?ticket=" + (index + 1), state.job, "image/png",
                          { "Content-Type": "application/octet-stream" });
    state.images.set(index, URL.createObjectURL(await png.blob()));
  }
  return state.images.get(index);
}

function listItems(list, items) {
  list.replaceChildren(...items.map((text) => {
    const item = document.createElement("li");
    item.textContent = text;
    return item;
  }));
}

async function showTicket(index) {
  const count = state.report.ticket_count;
  index = Math.max(0, Math.min(count - 1, index));
  state.shown = index;
  const ticket = state.report.tickets[index];
  const image = byId("ticket-image");
  image.src = await ticketImage(index);
  image.width = ticket.width;
  image.alt = "Ticket " + (index + 1) + " as printed, " + ticket.width + " by " + ticket.height + " dots";
  byId("position").textContent = "Ticket " + (index + 1) + " of " + count;
  byId("previous").disabled = index === 0;
  byId("next").disabled = index === count - 1;
  listItems(byId("warnings"), ticket.warnings.map((w) => "byte " + w.offset + ": " + w.reason));
  byId("no-warnings").hidden = ticket.warnings.length > 0;
  listItems(byId("codes"), ticket.codes.map((c) => c.kind + ": " + c.data));
}

function pageBy(step) {
  if (state.report) showTicket(state.shown + step).catch((error) => fail(error.message));
}

function takeDrop(event) {
  event.preventDefault();
  byId("drop-zone").classList.remove("dragging");
  const files = [...event.dataTransfer.files];
  const csv = files.find((f) => /\.csv$/i.test(f.name));
  const main = files.find((f) => f !== csv);
  const put = (input, file) => {
    const list = new DataTransfer();
    list.items.add(file);
    input.files = list.files;
  };
  if (main) put(byId("job-file"), main);
  if (csv) put(byId("data-file"), csv);
  if (main) byId("upload").requestSubmit();
}

byId("upload").addEventListener("submit", show);
byId("previous").addEventListener("click", () => pageBy(-1));
byId("next").addEventListener("click", () => pageBy(1));
byId("ticket").addEventListener("keydown", (event) => {
  if (event.key === "ArrowLeft") pageBy(-1);
  else if (event.key === "ArrowRight") pageBy(1);
  else if (event.key === "Home") pageBy(-Infinity);
  else if (event.key === "End") pageBy(Infinity);
  else return;
  event.preventDefault();
});
const zone = byId("drop-zone");
zone.addEventListener("dragover", (event) => {
  event.preventDefault();
  zone.classList.add("dragging");
});
zone.addEventListener("dragleave", () => zone.classList.remove("dragging"));
zone.addEventListener("drop", takeDrop);
