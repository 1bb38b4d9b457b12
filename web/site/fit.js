// SPDX-License-Identifier: GPL-3.0-or-later
// The window drawn as large as the screen allows. Every place in the window is in layout
// pixels and the window is zoomed by --scale; this sets --scale from the viewport, anew
// on every resize and rotation. Held sideways, and on any screen wider than tall, the
// whole window fits without scrolling. Held upright with too little width for the
// window, it is drawn in two blocks one above the other, each as wide as the screen:
// the inputs (their captions, boxes and switches), larger, then the sheet (its row
// captions, the cells and the two CALCULATE buttons) below them. Pinch zoom stays the
// browser's.
//
// "?scale=N" on the address draws the window at N pixels a layout pixel instead, as
// the desktop draws it at N = 1: for comparing the two.
//
// A plain script that the page holds in its own text and runs before korvane.js, which
// calls what it gives: pageFit.measure, pageFit.blockOf and pageFit.fitToScreen. The
// scale is set before the controls are built, so that they are laid out once, at it.

const pageFit = (() => {
  // The space round the window, in layout pixels, as the style sheet leaves it.
  const margin = 8;
  // A touch target's smallest side in CSS pixels; the menu bar is never lower.
  const smallestTarget = 24;
  // The inputs block held upright is drawn at least as large as the sheet below it and at
  // most at this scale, where its captions are 18 CSS pixels high.
  const largestInputsScale = 2;

  // The first vertical line, from the left, that no control crosses and that has controls
  // on both sides: where the inputs end and the sheet begins.
  function blockSplit(controls) {
    const lefts = [...new Set(controls.map(({ rect }) => rect[0]))].sort((a, b) => a - b);
    for (const x of lefts) {
      const crossed = controls.some(({ rect: [left, , width] }) => left < x && x < left + width);
      if (x > 0 && !crossed) {
        return x;
      }
    }
    return 0;
  }

  function blockHeight(controls) {
    return Math.max(...controls.map(({ rect: [, top, , height] }) => top + height));
  }

  // The layout's measures that the scales are worked out from, before any control is
  // built: each control then takes the class of its block, blockOf(measures, control).
  function measure(controls, client, menuHeight) {
    const split = blockSplit(controls);
    const inputs = controls.filter(({ rect: [left] }) => left < split);
    const inputsHeight = blockHeight(inputs) + margin;
    return {
      width: client[2],
      height: client[3],
      menuHeight,
      split,
      inputsWidth: split,
      inputsHeight,
      sheetWidth: client[2] - split,
    };
  }

  function blockOf(measures, control) {
    return control.rect[0] < measures.split ? 'inputs-block' : 'sheet-block';
  }

  function requestedScale() {
    const text = new URLSearchParams(globalThis.location.search).get('scale');
    const scale = Number(text);
    return text !== null && Number.isFinite(scale) && scale > 0 ? scale : null;
  }

  // The largest scale at which a window of width x height layout pixels below its menu
  // bar fits into room, the menu bar never lower than a touch target.
  function fitting(room, width, height, menuHeight) {
    const px = Math.min(room.width / (width + 2 * margin),
                        room.height / (height + menuHeight + 2 * margin));
    if (menuHeight * px >= smallestTarget) {
      return px;
    }
    return Math.min(room.width / (width + 2 * margin),
                    (room.height - smallestTarget) / (height + 2 * margin));
  }

  // The scales for a viewport of width x height CSS pixels: {upright, px, inputsPx}. It
  // is held upright when it is taller than wide and the whole window, as wide as the
  // screen, would leave the smallest controls (17 layout pixels high) below a touch
  // target's size.
  function scalesFor(measures, width, height) {
    const { menuHeight } = measures;
    const smallestControl = 17;
    const upright = height > width &&
      width < (measures.width + 2 * margin) * smallestTarget / smallestControl;
    if (!upright) {
      const px = fitting({ width, height }, measures.width, measures.height, menuHeight);
      return { upright: false, px, inputsPx: px };
    }
    // The sheet first, as wide as the screen, then the inputs as large as the height left
    // allows.
    const px = fitting({ width, height }, measures.sheetWidth,
                       measures.height + measures.inputsHeight, menuHeight);
    const menuBar = Math.max(menuHeight * px, smallestTarget);
    const room = (height - menuBar - (measures.height + 2 * margin) * px) / measures.inputsHeight;
    const inputsPx = Math.max(px, Math.min(room, width / (measures.inputsWidth + 2 * margin),
                                           largestInputsScale));
    return { upright: true, px, inputsPx };
  }

  // Sets the scale now and at every resize; returns the function that sets it, for a
  // look once the controls are there (a scroll bar they bring takes viewport width).
  // Only the root's properties change: the window's zoom, the inputs' further zoom held
  // upright, and the menu bar's and the client area's sizes in layout pixels. The
  // viewport's size is read before any of them is written, so that reading it costs no
  // style of the page anew, once its style is up to date.
  function fitToScreen(measures) {
    const root = document.documentElement;
    // A property set anew, even to the value it has, restyles the whole window: the look
    // once the first frame is laid out would do that before the window is first drawn.
    const set = (name, value) => {
      if (root.style.getPropertyValue(name) !== String(value)) {
        root.style.setProperty(name, value);
      }
    };
    const apply = () => {
      const fixed = requestedScale();
      const { upright, px, inputsPx } = fixed === null
        ? scalesFor(measures, root.clientWidth, root.clientHeight)
        : { upright: false, px: fixed, inputsPx: fixed };
      const inputsZoom = inputsPx / px;
      root.classList.toggle('upright', upright);
      set('--split', measures.split);
      set('--inputs-height', measures.inputsHeight);
      set('--scale', px);
      set('--inputs-zoom', inputsZoom);
      // A fixed scale draws the menu bar as the desktop does; a fitted one keeps it a
      // touch target.
      const menuBar = fixed === null
        ? Math.max(measures.menuHeight, smallestTarget / px)
        : measures.menuHeight;
      set('--menu-bar', `${menuBar}px`);
      const [clientWidth, clientHeight] = upright
        ? [Math.max(measures.sheetWidth, measures.inputsWidth * inputsZoom),
           measures.height + measures.inputsHeight * inputsZoom]
        : [measures.width, measures.height];
      set('--client-w', `${clientWidth}px`);
      set('--client-h', `${clientHeight}px`);
    };
    apply();
    globalThis.addEventListener('resize', apply);
    return apply;
  }

  return { measure, blockOf, fitToScreen };
})();
