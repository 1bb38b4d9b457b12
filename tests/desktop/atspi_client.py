#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The real program's main window as a screen reader meets it: through AT-SPI, the
# accessibility bus's D-Bus protocol, spoken here call by call with python3-dbus, so that
# every object is named by the bus name and object path the program gives it.
# atspi_test.sh starts the program, its X server and both buses, gives the window the
# keyboard focus as a window manager would, and runs this client:
#
#   atspi_client.py PROGRAM_PID TREE_FILE
#
# It finds the program's accessible tree (the registry's root on the accessibility bus,
# whose address the session bus's org.a11y.Bus gives) and writes it to TREE_FILE, then
# checks, one table each:
#   - every sheet cell, input, caption and button is there under the name a screen reader
#     reads for it, with its role; the boxes are editable and show the sheet's start texts
#     (tests/scenarios/defaults.txt); and every row of tests/tables/accessible_names.txt
#     is there too
#   - a box given the focus through AT-SPI takes it, and keeps its object path before,
#     while and after it has the focus: a screen reader holds on to an object by its path
#   - a text set into a box through AT-SPI reaches the sheet, which refills the boxes
#     that depend on it, as the scenario files have them
# It prints one line per failed check and exits 1 when any failed; it stops at once,
# also with 1, when the tree cannot be read at all. Every wait has its own limit; how
# long anything took is never checked.

import collections
import json
import os
import re
import sys
import time

import dbus

CHECK_NAME = "atspi"

# Seconds allowed for each thing waited for: each takes well under a second here, the
# margin is for a loaded machine (or a program built with the sanitizers).
APP_LIMIT = 20  # the program registered with the accessibility registry
TREE_LIMIT = 10  # its window's boxes in its tree
FOCUS_LIMIT = 5  # a box taking the focus
EDIT_LIMIT = 5  # the sheet refilling the boxes after an edit
CALL_LIMIT = 10  # the reply to any one D-Bus call

ACCESSIBLE = "org.a11y.atspi.Accessible"
ACTION = "org.a11y.atspi.Action"
COMPONENT = "org.a11y.atspi.Component"
TEXT = "org.a11y.atspi.Text"
EDITABLE_TEXT = "org.a11y.atspi.EditableText"
PROPERTIES = "org.freedesktop.DBus.Properties"
REGISTRY = ("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")

# AT-SPI's roles (AtspiRole) and states (AtspiStateType) that the checks read.
ROLE_LABEL = 29
ROLE_PUSH_BUTTON = 43
ROLE_TEXT = 61  # what the toolkit reports for a line edit
ROLE_STATIC = 116
STATE_EDITABLE = 7
STATE_FOCUSED = 12

# What each kind of control of the window is for a screen reader: its roles, the first
# being what the toolkit reports today. A caption may be reported as either a label or
# static text; both are read as the text beside the controls.
KIND_ROLES = {
    "box": (ROLE_TEXT,),
    "caption": (ROLE_LABEL, ROLE_STATIC),
    "button": (ROLE_PUSH_BUTTON,),
}

# The captions the window shows: a row's label and a column's caption name each cell,
# "3 IRON head weight"; the inputs are named by their labels, without the trailing blank
# that one of them has.
ROW_LABELS = (
    "1 IRON", "2 IRON", "3 IRON", "4 IRON", "5 IRON", "6 IRON",
    "7 IRON", "8 IRON", "9 IRON", "WEDGE", "SAND WEDGE", "LOB WEDGE",
)
COLUMN_CAPTIONS = (
    "club length", "head weight", "shaft weight", "grip weight",
    "swing weight", "MOI", "tip trim", "butt trim",
)
INPUT_NAMES = (
    "RAW SHAFT LENGTH IN INCHES",
    "RAW SHAFT WEIGHT IN GRAMS",
    "RAW SHAFT TIP TRIM FOR FLEX IN INCHES",
    "CLUB TO CLUB LENGTH CHANGE IN INCHES",
    "CLUB TO CLUB TIP TRIM IN INCHES",
    "HEAD TO HEAD WEIGHT CHANGE IN GRAMS",
    "GRIP WEIGHT IN GRAMS",
    "CLUB LENGTH- SHAFT LENGTH DIFFERENCE",
)
BUTTON_COUNT = 7


def cell_name(column, row):
    """The accessible name of the cell of column 1..8 and row 0..11."""
    return f"{ROW_LABELS[row]} {COLUMN_CAPTIONS[column - 1]}"


def column_names(column):
    return [cell_name(column, row) for row in range(len(ROW_LABELS))]


FIRST_CELL = cell_name(1, 0)  # where the focus is at start

# Boxes given the focus through AT-SPI, each in one of the two ways a screen reader has;
# after each, the focus moves on to the first cell through GrabFocus.
FOCUS_CASES = (
    (cell_name(2, 2), "GrabFocus"),  # 3 IRON head weight
    (cell_name(6, 9), "SetFocus action"),  # WEDGE MOI
    (cell_name(8, 11), "GrabFocus"),  # LOB WEDGE butt trim
)

# Texts set into a box through AT-SPI's EditableText, one case after the other on the
# one sheet: the box, the edits (method and arguments), the text the box then shows, and
# the texts of the boxes the sheet refills from it. The digits are those of the scenario
# file named with each case.
EditCase = collections.namedtuple("EditCase", "what box edits shows expected")
EDIT_CASES = (
    # fills_club_lengths.txt: the 1 iron's length refills the lengths below it, the
    # wedges copying the 9 iron's.
    EditCase("a club length set for the 1 iron", FIRST_CELL,
             (("SetTextContents", "38"),), "38",
             dict(zip(column_names(1)[1:],
                      ("37.5", "37", "36.5", "36", "35.5", "35", "34.5", "34",
                       "34", "34", "34")))),
    # fills_grips_and_switches.txt: the grip weight input is copied into every grip
    # weight as it stands, unit and all...
    EditCase("a grip weight set and its unit inserted", INPUT_NAMES[6],
             (("SetTextContents", "45"), ("InsertText", 2, " g", 2)), "45 g",
             dict.fromkeys(column_names(4), "45 g")),
    # ... and, emptied, empties them all.
    EditCase("the grip weight deleted", INPUT_NAMES[6],
             (("DeleteText", 0, 4),), "",
             dict.fromkeys(column_names(4), "")),
    # what_an_edit_refreshes.txt: the 1 iron's head weight refills the head weights
    # below it, 7 grams a club.
    EditCase("a head weight set for the 1 iron", cell_name(2, 0),
             (("SetTextContents", "230"),), "230",
             {cell_name(2, 1): "237", cell_name(2, 11): "307"}),
)
EDIT_SIGNATURES = {"SetTextContents": "s", "InsertText": "isi", "DeleteText": "ii"}

failures = 0


def say(message):
    print(f"{CHECK_NAME}: {message}", file=sys.stderr)


def fail(message):
    """A failed check: reported, and the checks that do not depend on it still run."""
    global failures
    print(f"FAIL: {message}", file=sys.stderr)
    failures += 1


def die(message):
    """Something the checks need did not work: nothing more can be checked."""
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


# The test's tables and scenario files.

TESTS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def table_rows(name):
    """The rows of a table of tests/tables, as tests/lib/tables.sh reads them."""
    folder = os.environ.get("KORVANE_TEST_TABLES") or os.path.join(TESTS_DIR, "tables")
    path = os.path.join(folder, name)
    try:
        with open(path, encoding="utf-8") as table:
            lines = table.read().splitlines()
    except OSError as error:
        die(f"cannot read {path}: {error}")
    rows = [[field.strip() for field in line.split("|")]
            for line in lines if line.strip() and not line.startswith("#")]
    if not rows:
        die(f"{path} has no rows")
    return rows


def start_texts():
    """The texts of the boxes and the captions of the buttons of a fresh sheet, by
    control ("Text1(0)", "Text9", "Command1"), from the scenario of the defaults."""
    path = os.path.join(TESTS_DIR, "scenarios", "defaults.txt")
    texts = {}
    try:
        with open(path, encoding="utf-8") as scenario:
            for line in scenario:
                found = re.match(r'expect ((?:Text|Command)\d+)(?:\[(\d+)\])? (".*)$', line)
                if found:
                    control = found[1] + (f"({found[2]})" if found[2] else "")
                    texts[control], _ = json.JSONDecoder().raw_decode(found[3])
    except (OSError, ValueError) as error:
        die(f"cannot read the start texts from {path}: {error}")
    return texts


# AT-SPI over D-Bus.

Node = collections.namedtuple("Node", "bus path role name")


class Atspi:
    """The accessibility bus, and the calls made on it."""

    def __init__(self):
        try:
            session = dbus.SessionBus()
            address = session.call_blocking(
                "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", "", (),
                timeout=CALL_LIMIT)
            self.bus = dbus.bus.BusConnection(str(address))
        except dbus.DBusException as error:
            die(f"cannot reach the accessibility bus through the session bus: {error}")
        say(f"accessibility bus at {address}")

    def call(self, node, interface, method, signature="", *args):
        return self.bus.call_blocking(node[0], node[1], interface, method, signature, args,
                                      timeout=CALL_LIMIT)

    def property(self, node, interface, name):
        return self.call(node, PROPERTIES, "Get", "ss", interface, name)

    def children(self, node):
        return [(str(bus), str(path))
                for bus, path in self.call(node, ACCESSIBLE, "GetChildren")]

    def states(self, node):
        low, high = self.call(node, ACCESSIBLE, "GetState")
        return int(low) | int(high) << 32

    def focused(self, node):
        return bool(self.states(node) >> STATE_FOCUSED & 1)

    def text(self, node):
        return str(self.call(node, TEXT, "GetText", "ii", 0, -1))

    def find_program(self, pid):
        """The program's application object in the registry, once it has registered."""
        deadline = time.monotonic() + APP_LIMIT
        while True:
            for child in self.children(REGISTRY):
                owner = self.bus.call_blocking(
                    "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                    "GetConnectionUnixProcessID", "s", (child[0],), timeout=CALL_LIMIT)
                if int(owner) == pid:
                    return child
            if time.monotonic() > deadline:
                die(f"the program (PID {pid}) did not register with the accessibility "
                    f"registry within {APP_LIMIT}s")
            time.sleep(0.1)

    def walk(self, app):
        """Every object of the program's tree, depth first from the application."""
        nodes = []
        pending = [app]
        while pending:
            node = pending.pop()
            role = int(self.call(node, ACCESSIBLE, "GetRole"))
            name = str(self.property(node, ACCESSIBLE, "Name"))
            nodes.append(Node(node[0], node[1], role, name))
            pending.extend(reversed(self.children(node)))
        return nodes

    def walk_window(self, app, box_names):
        """The tree, once every box named is in it; as it is then when some never come,
        for the checks to say which."""
        deadline = time.monotonic() + TREE_LIMIT
        while True:
            nodes = self.walk(app)
            if box_names <= boxes_by_name(nodes).keys() or time.monotonic() > deadline:
                return nodes
            time.sleep(0.1)

    def wait_for(self, limit, test):
        """Whether test() came true within limit seconds."""
        deadline = time.monotonic() + limit
        while not test():
            if time.monotonic() > deadline:
                return False
            time.sleep(0.05)
        return True


def describe(node):
    return f"{node.name!r} (role {node.role}, {node.path})"


def boxes_by_name(nodes):
    """The boxes of a walk of the tree, by name: the names of the boxes are the window's
    own, one box each."""
    return {node.name: node for node in nodes if node.role in KIND_ROLES["box"]}


def write_tree(atspi, nodes, path):
    """The tree as walked, one object a line: path, role, name, and a box's text."""
    with open(path, "w", encoding="utf-8") as tree:
        for node in nodes:
            role = str(atspi.call(node, ACCESSIBLE, "GetRoleName"))
            line = f"{node.bus} {node.path}\t{role}\t{node.name!r}"
            if node.role in KIND_ROLES["box"]:
                line += f"\ttext {atspi.text(node)!r}"
            tree.write(line + "\n")


# The checks.

def expected_controls():
    """Every control the window must show a screen reader: control → (kind, name, text),
    text None where a box's text is not looked at."""
    texts = start_texts()
    controls = {}
    for column in range(1, len(COLUMN_CAPTIONS) + 1):
        controls[f"Label{column + 1}"] = ("caption", COLUMN_CAPTIONS[column - 1], None)
        for row in range(len(ROW_LABELS)):
            control = f"Text{column}({row})"
            controls[control] = ("box", cell_name(column, row), texts.get(control))
    for row, label in enumerate(ROW_LABELS):
        controls[f"Label1({row})"] = ("caption", label, None)
    for number, name in enumerate(INPUT_NAMES, start=9):
        controls[f"Text{number}"] = ("box", name, texts.get(f"Text{number}"))
    for number in range(1, BUTTON_COUNT + 1):
        controls[f"Command{number}"] = ("button", texts.get(f"Command{number}"), None)
    missing = [control for control, (_, name, text) in controls.items()
               if name is None or (control.startswith("Text") and text is None)]
    if missing:
        die(f"tests/scenarios/defaults.txt has no start text for {', '.join(missing)}")

    # The shared table of accessible names, row by row: a control named above must have
    # the table's name; one that is not (an input's label) must be there all the same.
    for row in table_rows("accessible_names.txt"):
        if len(row) != 3:
            die(f"accessible_names.txt: {' | '.join(row)} is not 'row name | control | name'")
        what, control, name = row
        kind = next((kind for prefix, kind in (("Text", "box"), ("Label", "caption"),
                                               ("Command", "button"))
                     if control.startswith(prefix)), None)
        if kind is None:
            die(f"accessible_names.txt: no kind of control is called {control}")
        if control in controls and controls[control][1] != name:
            fail(f"accessible_names.txt names {control} ({what}) {name!r}; the window's "
                 f"captions make it {controls[control][1]!r}")
        controls.setdefault(control, (kind, name, None))
    return controls


def check_names(atspi, nodes, controls):
    """Each control is there under its name, with its role, as many times as it is
    expected (the four fill switches are all named ON); the boxes are editable and show
    their text."""
    groups = collections.defaultdict(list)
    for control, (kind, name, text) in controls.items():
        groups[kind, name].append((control, text))
    for (kind, name), members in groups.items():
        named = [node for node in nodes if node.name == name]
        found = [node for node in named if node.role in KIND_ROLES[kind]]
        if len(found) != len(members):
            others = [describe(node) for node in named if node not in found]
            fail(f"{len(members)} {kind} named {name!r} expected "
                 f"({', '.join(control for control, _ in members)}), {len(found)} found"
                 + (f"; of that name: {', '.join(others)}" if others else ""))
            continue
        if kind != "box":
            continue
        (control, text), node = members[0], found[0]
        interfaces = set(map(str, atspi.call(node, ACCESSIBLE, "GetInterfaces")))
        if not {TEXT, EDITABLE_TEXT} <= interfaces:
            fail(f"{control} {describe(node)} has no Text and EditableText interfaces: "
                 f"{sorted(interfaces)}")
            continue
        if not atspi.states(node) >> STATE_EDITABLE & 1:
            fail(f"{control} {describe(node)} is not editable")
        if text is not None and atspi.text(node) != text:
            fail(f"{control} {describe(node)} shows {atspi.text(node)!r}, expected {text!r}")


def give_focus(atspi, node, how):
    """Gives a box the focus as a screen reader does; whether the program took the call."""
    if how == "GrabFocus":
        return bool(atspi.call(node, COMPONENT, "GrabFocus"))
    actions = [str(action[0]) for action in atspi.call(node, ACTION, "GetActions")]
    if "SetFocus" not in actions:
        fail(f"{describe(node)} offers no SetFocus action, only {actions}")
        return False
    return bool(atspi.call(node, ACTION, "DoAction", "i", actions.index("SetFocus")))


def check_focus(atspi, app, start):
    """The focus given to a box through AT-SPI, and moved on again: the box takes it, and
    its object path stays the one it had before anything was done."""
    before = boxes_by_name(start)
    first = before.get(FIRST_CELL)
    if first is None:
        fail(f"no box {FIRST_CELL!r} to start the focus from")
        return
    if not atspi.wait_for(FOCUS_LIMIT, lambda: atspi.focused(first)):
        fail(f"{describe(first)} has not the focus at start (no FOCUSED within {FOCUS_LIMIT}s)")
    for name, how in FOCUS_CASES:
        node = before.get(name)
        if node is None:
            fail(f"no box {name!r} to give the focus to")
            continue
        if atspi.focused(node):
            fail(f"{describe(node)} has the focus already; {FIRST_CELL!r} should have it")
        if not give_focus(atspi, node, how):
            fail(f"{how} on {describe(node)} was refused")
        if not atspi.wait_for(FOCUS_LIMIT, lambda: atspi.focused(node)):
            fail(f"{describe(node)} did not take the focus within {FOCUS_LIMIT}s of {how}")
        check_same_path(before, atspi.walk(app), name, f"with the focus from {how}")
        atspi.call(first, COMPONENT, "GrabFocus")
        if not atspi.wait_for(FOCUS_LIMIT,
                              lambda: atspi.focused(first) and not atspi.focused(node)):
            fail(f"the focus did not move on from {describe(node)} to {FIRST_CELL!r} "
                 f"within {FOCUS_LIMIT}s")
        check_same_path(before, atspi.walk(app), name, "after the focus moved on")


def check_same_path(before, nodes, name, when):
    now = boxes_by_name(nodes).get(name)
    if now is None:
        fail(f"{name!r} is gone from the tree {when}")
    elif (now.bus, now.path) != (before[name].bus, before[name].path):
        fail(f"{name!r} is {now.bus} {now.path} {when}, was {before[name].bus} "
             f"{before[name].path} at start")


def check_edits(atspi, nodes):
    """Texts set into a box through AT-SPI reach the sheet: the boxes it refills show the
    new texts."""
    boxes = boxes_by_name(nodes)
    for case in EDIT_CASES:
        names = [case.box, *case.expected]
        absent = [name for name in names if name not in boxes]
        if absent:
            fail(f"{case.what}: no box {', '.join(map(repr, absent))}")
            continue
        box = boxes[case.box]
        steps = []
        for method, *args in case.edits:
            steps.append(f"{method}({', '.join(map(repr, args))})")
            if not atspi.call(box, EDITABLE_TEXT, method, EDIT_SIGNATURES[method], *args):
                fail(f"{case.what}: {steps[-1]} on {describe(box)} was refused")
        wanted = {case.box: case.shows, **case.expected}

        def wrong():
            seen = {name: atspi.text(boxes[name]) for name in wanted}
            return {name: text for name, text in seen.items() if text != wanted[name]}

        if not atspi.wait_for(EDIT_LIMIT, lambda: not wrong()):
            shown = "; ".join(f"{name!r} shows {text!r}, expected {wanted[name]!r}"
                              for name, text in wrong().items())
            fail(f"{case.what} ({', '.join(steps)} on {case.box!r}), after {EDIT_LIMIT}s: {shown}")


def main():
    if len(sys.argv) != 3 or not sys.argv[1].isdigit():
        print(f"usage: {sys.argv[0]} PROGRAM_PID TREE_FILE", file=sys.stderr)
        sys.exit(2)
    pid, tree_file = int(sys.argv[1]), sys.argv[2]
    controls = expected_controls()
    box_names = {name for kind, name, _ in controls.values() if kind == "box"}
    atspi = Atspi()
    try:
        app = atspi.find_program(pid)
        say(f"the program's application object is {app[0]} {app[1]}")
        start = atspi.walk_window(app, box_names)
        write_tree(atspi, start, tree_file)
        check_names(atspi, start, controls)
        check_focus(atspi, app, start)
        check_edits(atspi, atspi.walk(app))
    except dbus.DBusException as error:
        die(f"an AT-SPI call failed: {error}")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
