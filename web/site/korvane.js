// SPDX-License-Identifier: GPL-3.0-or-later
// The page as the main window: it builds its controls from the form the engine
// describes (the desktop's layout table), hands every edit of a box and every click of
// a button to the engine, and shows the texts the engine changed. It holds no rule,
// caption or number of its own.
//
// The page holds this script in its own text, with the form (written by the engine at
// build time), fit.js, the engine and emscripten's loader for it (createEngine) before
// it, so that it builds the window from what the page brings, with no request of its
// own. The engine started compiling on the browser's other threads first thing in the
// page (korvaneEngineCompiles).

// The compiled engine made into the sheet's. Instantiated at once rather than in a task
// of its own (a small module, well within what a browser instantiates on its main
// thread), so that the sheet answers within the task that builds the window.
function engineStarted(compiled) {
  return createEngine({
    instantiateWasm(imports, receiveInstance) {
      receiveInstance(new WebAssembly.Instance(compiled, imports), compiled);
      return {};
    },
  });
}

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// The engine's texts are UTF-8 in its memory; a slot is a box or a button caption.
class Engine {
  constructor(module) {
    this.module = module;
  }

  read(pointer, length) {
    return decoder.decode(this.module.HEAPU8.subarray(pointer, pointer + length));
  }

  edit(slot, text) {
    const bytes = encoder.encode(text);
    const buffer = this.module._korvane_text_buffer(bytes.length);
    this.module.HEAPU8.set(bytes, buffer);
    this.module._korvane_edit(slot, bytes.length);
  }

  press(slot) {
    this.module._korvane_press(slot);
  }

  // Each slot changed since the last call, with its text now.
  takeChanges() {
    const changes = [];
    const count = this.module._korvane_changed_count();
    for (let i = 0; i < count; ++i) {
      const slot = this.module._korvane_changed_slot(i);
      changes.push([slot, this.read(this.module._korvane_text(slot), this.module._korvane_text_length(slot))]);
    }
    this.module._korvane_forget_changes();
    return changes;
  }
}

// In layout pixels, which the window's zoom scales (korvane.css).
function place(element, [left, top, width, height]) {
  element.style.left = `${left}px`;
  element.style.top = `${top}px`;
  element.style.width = `${width}px`;
  element.style.height = `${height}px`;
}

// The faces the page brings (korvane.css) for the kinds the layout names: those the
// desktop's font configuration resolves them to, on every system. The page draws with
// these alone, so that a caption wraps where the desktop's does whatever faces the
// system has, and asks the system for no face by name: a name it lacks costs a search
// through all its fonts at the first layout.
const bundledFaces = { "sans-serif": "DejaVu Sans", cursive: "Comic Neue" };

// A size in points as the desktop toolkit draws it: in whole pixels at 96 dpi (7 points
// are 9 pixels, not 9.33), which decides where a caption wraps.
function pixelSize(points) {
  return Math.round((points * 96) / 72);
}

// The brought face of the face's kind, then the system's face of that kind.
function setFace(element, face) {
  const brought = bundledFaces[face.kind];
  element.style.fontFamily = brought ? `${JSON.stringify(brought)}, ${face.kind}` : face.kind;
  element.style.fontSize = `${pixelSize(face.points)}px`;
}

// The frames of the boxes and the buttons (korvane.css says why they are written here):
// each line a shadow of one or two layout pixels, which the window's zoom scales, on
// screen and on paper, in the style's shades as the style sheet defines them
// (korvane.css, :root).
function frameRules({ light, face, dark, shadow }) {
  // Sunken: dark and black above and to the left, white and the face below and to the
  // right, the right and the bottom lines on top at the corners.
  const box = `inset -1px 0 ${light}, inset 0 -1px ${light}, inset 0 1px ${dark}, ` +
    `inset 1px 0 ${dark}, inset -2px 0 ${face}, inset 0 -2px ${face}, inset 0 2px ${shadow}, ` +
    `inset 2px 0 ${shadow}`;
  // Raised: white above and to the left, black and dark below and to the right.
  const button = `inset -1px 0 ${shadow}, inset 0 -1px ${shadow}, inset 0 1px ${light}, ` +
    `inset 1px 0 ${light}, inset -2px 0 ${dark}, inset 0 -2px ${dark}`;
  // Pressed: the same lines the other way round.
  const pressed = `inset 1px 0 ${shadow}, inset 0 1px ${shadow}, inset 0 -1px ${light}, ` +
    `inset -1px 0 ${light}, inset 2px 0 ${dark}, inset 0 2px ${dark}`;
  return `.box { box-shadow: ${box}; }
.button { box-shadow: ${button}; }
@media screen {
  .button:active { box-shadow: ${pressed}; }
}`;
}

// Shows a text the engine wrote. The box the user is typing in keeps its caret where it
// was (at the end when the new text is shorter); any other shows its text's beginning,
// where a long number has the digits that matter. A text longer than the typing limit
// shows whole, and the box then takes no more than that length.
function showText(box, text, typedLengthLimit) {
  if (box.value === text) {
    return;
  }
  const focused = document.activeElement === box;
  const caret = focused ? Math.min(box.selectionStart ?? 0, text.length) : 0;
  box.maxLength = Math.max(typedLengthLimit, text.length);
  box.value = text;
  box.setSelectionRange(caret, caret);
  if (!focused) {
    box.scrollLeft = 0;
  }
}

// The menu bar is reached from the keyboard as the desktop toolkit's is: Alt pressed and
// let go alone, or F10, moves the focus onto its first command; left and right move
// between the commands, Enter or Space runs one, and Escape, Alt or F10 again go back
// to the control that had the focus. A command that opens no window of its own gives
// the focus back too.
function buildMenu(form, commands) {
  const bar = document.getElementById("menu-bar");
  bar.setAttribute("aria-label", form.title);
  let cameFrom = null;
  const inBar = () => bar.contains(document.activeElement);
  const leave = () => {
    (cameFrom?.isConnected ? cameFrom : null)?.focus();
    cameFrom = null;
  };
  for (const command of form.menu) {
    const item = document.createElement("button");
    item.type = "button";
    item.id = command.id;
    item.setAttribute("role", "menuitem");
    item.tabIndex = -1;
    item.textContent = command.caption;
    item.addEventListener("click", () => {
      const returnTo = cameFrom ?? (inBar() ? null : document.activeElement);
      if (inBar()) {
        leave();
      }
      commands[command.id](returnTo);
    });
    bar.append(item);
  }
  const enter = () => {
    cameFrom = document.activeElement;
    bar.firstElementChild.focus();
  };
  const toggle = () => (inBar() ? leave() : enter());

  // Alt counts when nothing else was pressed while it was down.
  let altAlone = false;
  document.addEventListener("keydown", (event) => {
    altAlone = event.key === "Alt" && !event.repeat;
    if (event.key === "F10" && !event.shiftKey && !event.ctrlKey && !event.altKey) {
      toggle();
      event.preventDefault();
    } else if (event.key === "Escape" && inBar()) {
      leave();
      event.preventDefault();
    }
  });
  document.addEventListener("keyup", (event) => {
    if (event.key === "Alt" && altAlone) {
      altAlone = false;
      toggle();
      event.preventDefault();
    }
  });
  bar.addEventListener("focusout", (event) => {
    if (!bar.contains(event.relatedTarget)) {
      cameFrom = null;
    }
  });
  // Left and right move between the commands, as in a menu bar.
  bar.addEventListener("keydown", (event) => {
    const items = [...bar.children];
    const at = items.indexOf(document.activeElement);
    if (at < 0 || (event.key !== "ArrowLeft" && event.key !== "ArrowRight")) {
      return;
    }
    const step = event.key === "ArrowRight" ? 1 : items.length - 1;
    items[(at + step) % items.length].focus();
    event.preventDefault();
  });
}

function buildControls(form, engine, blockOf) {
  const client = document.getElementById("client");
  const bySlot = new Map();
  const byId = new Map();
  const showChanges = () => {
    for (const [slot, text] of engine.takeChanges()) {
      const control = bySlot.get(slot);
      if (control instanceof HTMLInputElement) {
        showText(control, text, form.typedLengthLimit);
      } else {
        control.textContent = text;
      }
    }
  };

  // Labels first, beneath the boxes and buttons that overlap them; those follow in the
  // tab order, which is also the order a screen reader walks. Where two overlap, the
  // one the desktop makes later lies on top, as there (the form's order).
  const stacking = new Map(form.controls.map((control, at) => [control.id, at]));
  const labels = form.controls.filter((control) => control.kind === "label");
  const focusable = new Map(form.controls.filter((control) => control.kind !== "label").map((control) => [control.id, control]));
  const ordered = [...labels, ...form.tabOrder.map((id) => focusable.get(id))];
  const labelled = new Set(form.controls.map((control) => control.label));
  for (const control of ordered) {
    let element;
    if (control.kind === "label") {
      element = document.createElement(labelled.has(control.id) ? "label" : "div");
      element.className = `control label ${blockOf(control)}`;
      element.textContent = control.caption;
      element.style.color = control.colour;
    } else if (control.kind === "box") {
      element = document.createElement("input");
      element.type = "text";
      element.className = `control box ${blockOf(control)}`;
      element.autocomplete = "off";
      element.spellcheck = false;
      // The engine reads only a period as the decimal point. A decimal keypad shows the
      // region's separator, a comma in many, and "1,5" would read as 1; the text
      // keyboard offers the period in every region.
      element.inputMode = "text";
      element.setAttribute("autocapitalize", "off");
      element.setAttribute("autocorrect", "off");
      element.maxLength = form.typedLengthLimit;
      // As the box's first text, which sets no caret: the browser would move one to its
      // end, for every box, and tell the page so.
      element.defaultValue = control.text;
      if (control.name !== undefined) {
        element.setAttribute("aria-label", control.name);
      }
      element.addEventListener("input", () => {
        engine.edit(control.slot, element.value);
        showChanges();
      });
      // Leaving a box shows its text's beginning again, unless the page itself lost
      // the focus for a moment.
      element.addEventListener("blur", () => {
        if (document.hasFocus()) {
          element.setSelectionRange(0, 0);
          element.scrollLeft = 0;
        }
      });
    } else {
      element = document.createElement("button");
      element.type = "button";
      element.className = `control button ${blockOf(control)}`;
      element.textContent = control.text;
      element.setAttribute("aria-description", control.description);
      setFace(element, control.face);
      element.addEventListener("click", () => {
        engine.press(control.slot);
        showChanges();
      });
    }
    element.id = control.id;
    place(element, control.rect);
    element.style.zIndex = stacking.get(control.id);
    element.style.background = control.background;
    if (control.slot !== undefined) {
      bySlot.set(control.slot, element);
    }
    byId.set(control.id, element);
    client.append(element);
  }
  for (const control of form.controls) {
    if (control.label !== undefined) {
      byId.get(control.label).htmlFor = control.id;
    }
  }

  // Tab goes round: from the last stop to the first, and back.
  const first = byId.get(form.tabOrder[0]);
  const last = byId.get(form.tabOrder[form.tabOrder.length - 1]);
  client.addEventListener("keydown", (event) => {
    if (event.key !== "Tab") {
      return;
    }
    if (!event.shiftKey && document.activeElement === last) {
      first.focus();
      event.preventDefault();
    } else if (event.shiftKey && document.activeElement === first) {
      last.focus();
      event.preventDefault();
    }
  });
  return first;
}

// The about window: each ABOUT writes the lines again, one below the other from where
// the last stopped, as on a sheet of paper; DONE closes it, and the next ABOUT starts a
// fresh one.
// It opens beside the main window where the screen has room for it, else at its stored
// place over the main window, moved and drawn smaller so that it stays on the screen;
// the focus goes onto DONE, and Escape or DONE close it and give the focus back to
// where it was.
function placeAbout(dialog, about) {
  const root = document.documentElement;
  const px = Number(root.style.getPropertyValue("--scale")) || 1;
  const menuHeight = Number(getComputedStyle(root).getPropertyValue("--menu-height"));
  // With its border of two layout pixels on each side.
  const [width, height] = [about.rect[2] + 4, about.rect[3] + menuHeight + 4];
  const main = document.getElementById("Form1").getBoundingClientRect();
  const gap = 8 * px;
  const screenWidth = root.clientWidth;
  const scale = Math.min(px, (screenWidth - 2 * gap) / width);
  let left = about.place[0] * px;
  let top = about.place[1] * px;
  if (main.right + gap + width * scale + gap <= screenWidth) {
    left = main.right + gap;
    top = main.top;
  }
  left = Math.max(gap, Math.min(left, screenWidth - gap - width * scale));
  top = Math.max(0, Math.min(top, root.clientHeight - height * scale));
  dialog.style.setProperty("--about-zoom", scale);
  dialog.style.setProperty("--dialog-left", `${left + globalThis.scrollX}px`);
  dialog.style.setProperty("--dialog-top", `${top + globalThis.scrollY}px`);
}

function buildAbout(about) {
  const dialog = document.getElementById("Form2");
  dialog.style.setProperty("--width", about.rect[2]);
  dialog.style.setProperty("--height", about.rect[3]);
  dialog.style.setProperty("--background", about.background);
  dialog.style.setProperty("--text", about.colour);
  setFace(dialog, about.face);
  dialog.setAttribute("aria-labelledby", "about-title");

  const title = document.createElement("div");
  title.id = "about-title";
  title.className = "title";
  title.textContent = about.title;
  const surface = document.createElement("div");
  surface.className = "surface";
  const lines = document.createElement("div");
  lines.setAttribute("role", "document");
  const done = document.createElement("button");
  done.type = "button";
  done.id = "done";
  done.className = "control button";
  done.textContent = about.done.caption;
  place(done, about.done.rect);
  done.style.background = "var(--control-face)";
  done.style.fontSize = `${pixelSize(about.face.points)}px`;
  let returnTo = null;
  done.addEventListener("click", () => dialog.close());
  dialog.addEventListener("keydown", (event) => {
    if (event.key === "Escape") {
      dialog.close();
      event.preventDefault();
    }
  });
  dialog.addEventListener("close", () => {
    lines.replaceChildren();
    if (returnTo?.isConnected) {
      returnTo.focus();
    }
    returnTo = null;
  });
  surface.append(lines, done);
  dialog.append(title, surface);

  return (cameFrom) => {
    if (!dialog.open) {
      returnTo = cameFrom ?? document.activeElement;
      placeAbout(dialog, about);
      dialog.show();
    }
    for (const text of about.lines) {
      const line = document.createElement("div");
      line.className = "line";
      line.textContent = text;
      lines.append(line);
    }
    done.focus();
  };
}

async function start() {
  const form = JSON.parse(document.getElementById("form").textContent);
  const root = document.documentElement.style;
  root.setProperty("--client-width", form.client[2]);
  root.setProperty("--client-height", form.client[3]);
  root.setProperty("--control-face", form.controlFace);
  const main = document.getElementById("Form1");
  main.style.setProperty("--background", form.background);
  main.style.setProperty("--text", form.text);
  setFace(main, form.face);
  main.setAttribute("aria-label", form.title);

  // The scale is set while the page is still empty, where reading the viewport's size
  // costs no layout of the controls, which are then laid out once, at that scale; the
  // frames' rules come after that reading, which would otherwise style the page for them.
  const rootStyle = getComputedStyle(document.documentElement);
  const menuHeight = Number(rootStyle.getPropertyValue("--menu-height"));
  const shade = (name) => rootStyle.getPropertyValue(name).trim();
  const shades = {
    light: shade("--frame-light"),
    face: form.controlFace,
    dark: shade("--frame-dark"),
    shadow: shade("--frame-shadow"),
  };
  const measures = pageFit.measure(form.controls, form.client, menuHeight);
  const fit = pageFit.fitToScreen(measures);
  document.head.appendChild(document.createElement("style")).textContent = frameRules(shades);
  // The window is built once the engine has compiled, in one task with the engine's
  // start, rather than before it: the compiled engine reaches this thread in a task of
  // its own, which a window built meanwhile would hold up, and the browser would draw
  // that window first, before the task that finds the engine compiled. What comes
  // before is done while it compiles.
  const engine = new Engine(await engineStarted(await globalThis.korvaneEngineCompiles));
  const first = buildControls(form, engine, (control) => pageFit.blockOf(measures, control));
  const showAbout = buildAbout(form.about);
  buildMenu(form, { PRINT: () => globalThis.print(), about: showAbout });
  document.getElementById("heading").textContent = form.title;
  // Without scrolling to it: held upright, the page shows its top, the inputs.
  first.focus({ preventScroll: true });

  document.documentElement.dataset.ready = "true";
  performance.mark("korvane-interactive");
  // Once more when the first frame has laid out the controls: a scroll bar they bring
  // takes some of the viewport's width.
  requestAnimationFrame(fit);
}

await start();

// Kept for use without a network once the page has loaded: the worker is registered
// after the load, so that its fetching every file does not compete with the page's
// own. A page opened from a file has no service worker, and works as long as it is
// open.
function keepForOffline() {
  navigator.serviceWorker.register("sw.js").catch((error) => console.warn("KORVANE works online only:", error));
}

if ("serviceWorker" in navigator && globalThis.isSecureContext) {
  if (document.readyState === "complete") {
    keepForOffline();
  } else {
    globalThis.addEventListener("load", keepForOffline, { once: true });
  }
}
