#!/usr/bin/python3
"""Reads Ortelan's running window through the desktop's accessibility
interface (AT-SPI), as a screen reader does.

It finds the application, its window, every input and value box by its
accessible name and role, the list, and the logo as a push button named
"Programminformationen"; then it opens the information box through the
button's press action and with the Space and Return keys, and closes it
with its OK button each time.

With --search TEXT it then types TEXT into the place field, presses Return
and expects the list to fill with several places (the database is read) and
the remark box to be named by its new caption "Auswählen der Orte".

Run by run_atspi_check, which starts the X server, the D-Bus session, the
accessibility bus and the program. Needs Debian's python3-pyatspi, so it runs
with /usr/bin/python3.
"""

import argparse
import sys
import time

import pyatspi

APPLICATION = "ortelan"
WINDOW_TITLE = "Ortelan  Version 7"
INFO_TITLE = "I N F O R M A T I O N"

# Accessible name, whether the user may type into it, and the box's design
# name (for the report).
TEXT_BOXES = [
    ("Ortsnamen (auch teilweise)", True, "Text10"),
    ("Namenszusatz", True, "Text11"),
    ("Bundesland", True, "Text38"),
    ("Ort / Pfarre", False, "Text4"),
    ("Bezirk", False, "Text16"),
    ("Bundesland", False, "Text9"),
    ("Taufbücher", False, "Text19"),
    ("Heiratsbücher", False, "Text21"),
    ("Sterbebuch", False, "Text23"),
    ("Taufindex", False, "Text31"),
    ("Heiratsindex", False, "Text33"),
    ("Sterbeindex", False, "Text35"),
    ("Eheakten", False, "Text25"),
    ("Eheverkündigung", False, "Text27"),
    ("Begräbnisbuch", False, "Text29"),
    ("Bemerkung", False, "Text18"),
]
TEXT_ROLES = {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY}
LIST_NAME = "Liste der gefundenen Orte"
LOGO_NAME = "Programminformationen"
PICK_CAPTION = "Auswählen der Orte"

failures = []


def report(ok, what):
    print(("ok:   " if ok else "FAIL: ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def wait_for(find, seconds):
    """Calls find until it returns something, for up to `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            found = find()
        except Exception:  # the tree changes while it is read
            found = None
        if found or time.monotonic() > deadline:
            return found
        time.sleep(0.25)


def find_application():
    desktop = pyatspi.Registry.getDesktop(0)
    for application in desktop:
        if application is not None and application.name == APPLICATION:
            return application
    return None


def descendants(accessible, predicate):
    return pyatspi.utils.findAllDescendants(accessible, predicate)


def is_editable(accessible):
    # Qt marks a read-only line box both editable and read-only.
    return not accessible.getState().contains(pyatspi.STATE_READ_ONLY)


def find_window(application, title):
    windows = [child for child in application
               if child is not None and title in (child.name or "")]
    return windows[0] if windows else None


def press_ok(application):
    """Presses the OK button of the information box; True once it is gone."""
    box = find_window(application, INFO_TITLE)
    if box is None:
        return False
    buttons = descendants(box, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == "OK")
    if not buttons:
        return False
    action = buttons[0].queryAction()
    for index in range(action.nActions):
        if action.getName(index) in ("Press", "press", "click"):
            action.doAction(index)
            break
    else:
        action.doAction(0)
    return wait_for(lambda: find_window(application, INFO_TITLE) is None, 10)


def search(window, text):
    places = descendants(window, lambda a: a.getRole() in TEXT_ROLES and a.name == TEXT_BOXES[0][0])
    lists = descendants(window, lambda a: a.getRole() == pyatspi.ROLE_LIST and a.name == LIST_NAME)
    remarks = descendants(window, lambda a: a.getRole() in TEXT_ROLES and a.name == "Bemerkung")
    if not (places and lists and remarks):
        report(False, "the place field, the list and the remark box for the search")
        return
    place, places_list, remark = places[0], lists[0], remarks[0]
    place.queryComponent().grabFocus()
    report(wait_for(lambda: place.getState().contains(pyatspi.STATE_FOCUSED), 5), "the place field takes the focus")
    place.queryEditableText().setTextContents(text)
    shown = place.queryText().getText(0, -1)
    report(shown == text, f"the place field shows '{shown}'")
    pyatspi.Registry.generateKeyboardEvent(0xFF0D, None, pyatspi.KEY_SYM)  # Return
    lines = wait_for(lambda: places_list.childCount if places_list.childCount >= 2 else 0, 10)
    report(bool(lines), f"Return in the place field lists the places found ({lines or 0} lines)")
    renamed = wait_for(lambda: remark.name == PICK_CAPTION, 5)
    report(bool(renamed), f"the remark box is now named '{remark.name}'")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--search", help="search for this place name at the end")
    arguments = parser.parse_args()

    application = wait_for(find_application, 30)
    if not report(application is not None, f"the application '{APPLICATION}' is on the accessibility bus"):
        return 1

    window = wait_for(lambda: find_window(application, WINDOW_TITLE), 10)
    if not report(window is not None, f"its window '{WINDOW_TITLE} ...' is there"):
        return 1
    state = window.getState()
    report(window.getRole() == pyatspi.ROLE_FRAME and state.contains(pyatspi.STATE_SHOWING),
           f"the window is a frame on the screen (role {window.getRoleName()})")

    for name, editable, box in TEXT_BOXES:
        found = descendants(window, lambda a, name=name: a.getRole() in TEXT_ROLES and a.name == name)
        matching = [a for a in found if is_editable(a) == editable]
        kind = "input field" if editable else "read-only box"
        report(len(matching) == 1,
               f"{box}: one {kind} named '{name}' (found {len(matching)} of {len(found)} text boxes so named)")

    lists = descendants(window, lambda a: a.getRole() == pyatspi.ROLE_LIST and a.name == LIST_NAME)
    report(len(lists) == 1, f"List1: one list named '{LIST_NAME}'")

    logos = descendants(window, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == LOGO_NAME)
    if not report(len(logos) == 1, f"Picture1: one push button named '{LOGO_NAME}'"):
        return 1
    logo = logos[0]
    report(logo.getState().contains(pyatspi.STATE_FOCUSABLE), "Picture1 can take the keyboard focus")

    action = logo.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    press = next((i for i, n in enumerate(names) if n.lower() == "press"), None)
    if report(press is not None, f"Picture1 offers the press action (actions: {names})"):
        action.doAction(press)
        opened = wait_for(lambda: find_window(application, INFO_TITLE), 10)
        report(opened is not None, "pressing Picture1 opens the information box")
        if opened is not None:
            report(press_ok(application), "its OK button closes the information box")

    # The keyboard: the focus on the logo, then Space or Return.
    for key_name, key_symbol in (("Space", 0x20), ("Return", 0xFF0D)):
        focused = logo.queryComponent().grabFocus() and wait_for(
            lambda: logo.getState().contains(pyatspi.STATE_FOCUSED), 5)
        if not report(bool(focused), "Picture1 takes the focus"):
            break
        pyatspi.Registry.generateKeyboardEvent(key_symbol, None, pyatspi.KEY_SYM)
        opened = wait_for(lambda: find_window(application, INFO_TITLE), 10)
        report(opened is not None, f"{key_name} on Picture1 opens the information box")
        if opened is not None:
            report(press_ok(application), "its OK button closes the information box")

    if arguments.search:
        search(window, arguments.search)

    if failures:
        print(f"{len(failures)} accessibility check(s) failed", flush=True)
        return 1
    print("all accessibility checks passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
