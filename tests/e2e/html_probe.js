// Measures a page of the HTML edition for html_browser.sh and writes the
// figures into the body's data-probe attribute, where a dump of the document
// shows them: whether this machine has the article box's first font (1 or 0),
// the box's scroll and client heights, the width of an inner vertical
// scrollbar, and the cell of the first ║ with a box line above and below it,
// with the distance between rows.
document.fonts.ready.then(() => {
  const box = document.querySelector(".screen");
  const face = getComputedStyle(box).fontFamily.split(",")[0].trim();
  const pen = document.createElement("canvas").getContext("2d");
  const span = (f) => {
    pen.font = "16px " + f;
    return pen.measureText("mmmwwwiii║░").width;
  };
  // A font the machine lacks gives way to the next one: a generic family's.
  const have = /^(monospace|serif|sans-serif)$/.test(face) ||
               ["serif", "sans-serif"].some((g) => span(face + "," + g) !== span(g));
  const fig = [have ? 1 : 0, box.scrollHeight, box.clientHeight, box.offsetWidth - box.clientWidth];
  const lines = box.textContent.split("\n");
  const up = "╔╗╦╠╣╬║╓╖╟╢╫", down = "╚╝╩╠╣╬║╙╜╟╢╫";
  let at = -1, start = 0;
  for (let r = 1; r + 1 < lines.length && at < 0; ++r) {
    start += lines[r - 1].length + 1;
    for (let c = lines[r].indexOf("║"); c >= 0; c = lines[r].indexOf("║", c + 1)) {
      if (up.includes(lines[r - 1][c] || "") && down.includes(lines[r + 1][c] || "")) {
        at = start + c;
        break;
      }
    }
  }
  if (at >= 0) {
    const walk = document.createTreeWalker(box, NodeFilter.SHOW_TEXT);
    for (let n = walk.nextNode(); n; n = walk.nextNode()) {
      if (at < n.data.length) {
        const range = document.createRange();
        range.setStart(n, at);
        range.setEnd(n, at + 1);
        const r = range.getBoundingClientRect();
        fig.push(r.left, r.top, r.width, r.height, parseFloat(getComputedStyle(box).lineHeight));
        break;
      }
      at -= n.data.length;
    }
  }
  document.body.setAttribute("data-probe", fig.join(" "));
});
