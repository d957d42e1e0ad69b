#!/usr/bin/env python3
"""Writes the sample magazine data/EKLA.DAT: code page 437, CR LF line ends,
one header line (0xFE name 0xFE) per article, markup codes behind 0xF8.

Run from anywhere: python3 data/make_ekla.py [output path]
"""
import os
import random
import sys

MARK = b"\xf8"
HEADER = b"\xfe"
# Bytes a colour code must not produce: they end or split lines or articles.
FORBIDDEN = {0x0A, 0x0D, 0x1A, 0xFE}


class Col:
    """A colour code giving the whole attribute byte."""

    def __init__(self, attr):
        self.code = (attr + 38) % 256
        assert self.code not in FORBIDDEN, attr


def text(s):
    b = s.encode("cp437")
    assert MARK not in b and HEADER not in b and b"\x1a" not in b, s
    return b


def asc(n):
    return MARK + b"ASC" + ("%03d" % n).encode()


def link(target, *label):
    return [MARK + b"LNK" + text(target) + MARK, *label, MARK + b"LKE"]


def line(*parts):
    """Joins text, Col and byte parts; a colour code never runs into a code name."""
    flat = []
    for p in parts:
        if isinstance(p, list):
            flat.extend(p)
        else:
            flat.append(p)
    out = bytearray()
    pending = None
    for p in flat:
        if isinstance(p, Col):
            out += MARK + bytes([p.code])
            pending = len(out)
            continue
        b = text(p) if isinstance(p, str) else p
        if pending is not None and pending == len(out):
            code = bytes([out[-1]]) + b[:2]
            assert code not in (b"ASC", b"COL", b"LNK", b"LKE"), code
        out += b
    return bytes(out)


def article(name, lines):
    return HEADER + text(name) + HEADER + b"\r\n" + b"".join(l + b"\r\n" for l in lines)


WHITE, YELLOW, CYAN, GREEN, GREY = 0x0F, 0x0E, 0x0B, 0x0A, 0x07
TITLE = 0x1F  # white on blue
NAMES = ["black", "blue", "green", "cyan", "red", "magenta", "brown", "light grey",
         "dark grey", "light blue", "light green", "light cyan", "light red",
         "light magenta", "yellow", "white"]


def boxed(title, attr=TITLE):
    inner = 74
    return [
        line("  ", Col(attr), "\u2554" + "\u2550" * inner + "\u2557"),
        line("  ", Col(attr), "\u2551" + title.center(inner) + "\u2551"),
        line("  ", Col(attr), "\u255a" + "\u2550" * inner + "\u255d"),
    ]


def menu_item(target, label, note):
    return line("     ", Col(YELLOW), b"\x10 ", link(target, Col(CYAN), label.ljust(42)),
                Col(GREY), note)


def index():
    return [
        *boxed("E K L A   # 9   \u2500   the main menu"),
        b"",
        line("   ", Col(GREY), "Welcome to issue nine. Click an article with the left mouse button,"),
        line("   ", Col(GREY), "or select one with Tab or Shift+Tab and open it with Enter."),
        line("   ", Col(GREY), "Esc or the right button goes back, and Esc here leaves the reader."),
        b"",
        menu_item("howto", "How to read this magazine", "keys and mouse"),
        menu_item("markup", "Markup showcase", "colours, characters, links"),
        menu_item("chronicle", "The long chronicle of the harbour", "3000 lines"),
        menu_item("wide", "Wide tables", "lines past column 80"),
        menu_item("archive", "Back issues", "not on this disk"),
        menu_item("credits", "Credits", "who made it"),
        b"",
        line("   ", Col(0x08), "\u2500" * 72),
        line("   ", Col(GREY), "Ctrl+F shows the raw text with its codes; Ctrl+A switches link"),
        line("   ", Col(GREY), "highlighting. Alt+D returns to the shell from anywhere."),
    ]


def howto():
    keys = [
        ("Up, Down", "one line"),
        ("PgUp, PgDn", "one page of 22 lines"),
        ("Home, End", "start and end of the article"),
        ("Left, Right", "five columns sideways"),
        ("Ctrl+Left, Ctrl+Right", "first column, end of the top line"),
        ("Ctrl+Q F, Ctrl+R", "search, search again"),
        ("Ctrl+Q I", "go to a line number"),
        ("Ctrl+P", "print the article or the screen"),
        ("Ctrl+F", "markup on or off (shows the codes)"),
        ("Ctrl+A", "link highlighting on or off"),
        ("Tab, Shift+Tab", "select the next or previous crosslink"),
        ("Enter", "follow the selected crosslink"),
        ("Esc", "back to the previous article"),
        ("Alt+D", "back to the shell"),
    ]
    out = [*boxed("How to read this magazine"), b""]
    out.append(line(" ", Col(WHITE), "Keys"))
    for k, what in keys:
        out.append(line("   ", Col(YELLOW), k.ljust(24), Col(GREY), what))
    out += [
        b"",
        line(" ", Col(WHITE), "The mouse"),
        line("   ", Col(GREY), "Left button on a crosslink: follow it."),
        line("   ", Col(GREY), "Right button anywhere: back to the previous article."),
        line("   ", Col(GREY), "Top line: click the line number to go to a line, ", Col(YELLOW),
             "Quit: ESC", Col(GREY), ","),
        line("   ", Col(YELLOW), "Alt-D: Back to DOS", Col(GREY), ", ", Col(YELLOW), "Print: ^P",
             Col(GREY), ", ", Col(YELLOW), "Search: ^QF", Col(GREY), " and ", Col(YELLOW), "^R",
             Col(GREY), " do what they say."),
        line("   ", Col(GREY), "Bottom line: ^F and ^A toggle, the arrows scroll, PGUP PGDN HOME"),
        line("   ", Col(GREY), "END page, ^QI asks for a line number."),
        b"",
        line(" ", Col(GREY), "Next: the ", link("markup", "markup showcase"), Col(GREY),
             ", or back to the ", link("index", "main menu"), Col(GREY), "."),
    ]
    return out


def markup():
    out = [*boxed("Markup showcase")]
    out.append(line(" ", Col(WHITE), "Sixteen foreground colours on black (black itself on light grey):"))
    for row in range(4):
        parts = ["  "]
        for fg in range(row * 4, row * 4 + 4):
            parts += [Col(fg if fg else 0x70), ("%2d " % fg) + NAMES[fg]]
            if fg % 4 != 3:
                parts += [Col(GREY), " " * (15 - len(NAMES[fg]))]
        out.append(line(*parts))
    out.append(line(" ", Col(WHITE), "Every foreground on every background (attributes 00-7F):"))
    for bg in range(8):
        parts = [Col(GREY), " %d " % bg]
        for fg in range(16):
            attr = bg << 4 | fg
            parts += [Col(attr), "%02X" % attr]
        parts += [Col(GREY), " " + NAMES[bg]]
        out.append(line(*parts))
    # While links are lit, a colour code outside a link loses bit 7; with them
    # unlit it keeps it, which the adapter shows as it was last switched.
    out.append(line(" ", Col(WHITE), "Bit 7 (attributes 80-FF):", Col(GREY),
                    " while links are lit the reader clears it outside"))
    out.append(line(" ", Col(GREY), "links, so these show plain backgrounds 0-7; after Ctrl+A they keep it and"))
    out.append(line(" ", Col(GREY), "show bright backgrounds 8-F, which blink once the article is opened again:"))
    bright = [Col(GREY), "   "]
    for bg in range(8):
        attr = 0x80 | bg << 4 | (0x0F if bg < 4 else 0x00)
        bright += [Col(attr), " %02X " % attr, Col(GREY), " "]
    out.append(line(*bright))
    out.append(line(" ", Col(GREY), "With /b (black and white) the colour codes are ignored: these tables"))
    out.append(line(" ", Col(GREY), "show white on black."))
    # A character made by number never starts a code, so asc(248) shows the codes' byte.
    out.append(line(" ", Col(WHITE), "Characters by number: ", asc(248), "ASC026 is ", asc(26),
                    ", ", asc(248), "ASC$41 is ", MARK + b"ASC$41", ", ", asc(248), "ASC248 is ",
                    asc(248)))
    for hi in range(16):
        parts = [Col(GREY), "  %X_ " % hi, Col(YELLOW)]
        for lo in range(16):
            n = hi * 16 + lo
            raw = n not in (0x00, 0x0A, 0x0D, 0x1A, 0xF8, 0xFE, 0x09, 0x08, 0x07)
            parts += [bytes([n]) if raw else asc(n), " "]
        if hi == 0:
            parts += [Col(GREY), "  ", MARK + b"COLxyz", "(a COL code leaves no trace)"]
        out.append(line(*parts))
    return out


def markup_links():
    return [
        line(" ", Col(GREY), "Crosslinks, lit on a bright background (after Ctrl+A in their own colours):"),
        line(" ", Col(WHITE), "Links: ", link("index", "main menu"), Col(GREY), "  ",
             link("howto", Col(GREEN), "how to read"), Col(GREY), "  ",
             link("chronicle", "the chronicle"), Col(GREY), "  ",
             link("archive", "a missing article"), Col(GREY), " (does nothing)"),
    ]


WORDS = ("harbour tide rope gull lantern keel anchor net boat pier fog mast sail "
         "crab salt storm oar buoy dock chart compass herring wave shell reef "
         "lighthouse skipper cargo barrel").split()
VERBS = "mended watched carried counted painted lost found rowed sold sang".split()


def chronicle():
    rnd = random.Random(9)
    out = [line(Col(WHITE), " The long chronicle of the harbour"), b""]
    for n in range(1, 3001):
        words = [rnd.choice(WORDS) for _ in range(rnd.randint(4, 9))]
        who = rnd.choice(["Ada", "Bo", "Cato", "Dina", "Egil", "Frea"])
        s = "%4d  %s %s the %s." % (n, who, rnd.choice(VERBS), " ".join(words))
        if n == 1717:
            s = "%4d  Frea found the zephyrine bottle under the old pier." % n
        out.append(text(s[:78]))
    out += [b"", line(" ", link("index", "Back to the main menu"))]
    return out


def wide():
    out = [line(Col(WHITE), " Wide tables: use Right, Left and Ctrl+Right to look sideways"),
           b""]
    ruler = "".join(("%d" % (c // 10 % 10)) if c % 10 == 0 else ("+" if c % 5 == 0 else ".")
                    for c in range(1, 241))
    out.append(text(ruler))
    for r in range(1, 31):
        cells = " ".join("%5d" % (r * c) for c in range(1, 41))
        out.append(line(Col(CYAN if r % 2 else GREY), "row %2d " % r + cells))
    out.append(text("This line is longer than the screen, and it goes on and on past "
                    "column eighty, past column one hundred and twenty, and it ends only "
                    "near column two hundred, where the last word is: here."))
    out += [b"", line(" ", link("index", "Back to the main menu"))]
    return out


def credits():
    return [
        *boxed("Credits"), b"",
        line("   ", Col(GREY), "Words, colours and the chronicle: the Ekla crew."),
        line("   ", Col(GREY), "Made with care in code page 437: \u2591\u2592\u2593\u2588 ",
             b"\x01 \x03 ", asc(13), " \u00e9\u00e8\u00e4\u00f6\u00fc \u00df \u03c0 \u221e"),
        b"",
        line("   ", link("index", "Back to the main menu")),
    ]


def build():
    parts = [
        text("Ekla #9 sample magazine. Text before the first header belongs to no article.\r\n"),
        article("index", index()),
        article("howto", howto()),
        article("markup", markup() + [b""] + markup_links()),
        article("chronicle", chronicle()),
        article("wide", wide()),
        article("credits", credits()),
    ]
    return b"".join(parts)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "EKLA.DAT")
    with open(path, "wb") as f:
        f.write(build())


if __name__ == "__main__":
    main()
