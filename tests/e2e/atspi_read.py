#!/usr/bin/python3
"""Prints what a screen reader can read of a running program, one line per
accessible object: role, name, description and text, tab-separated, indented
by depth; the object with the keyboard focus ends its line with "[focused]". Tables list their cells as "cell ROW COL TEXT". Item views expose
every cell as a child, so their children are read through the table instead.

Usage: atspi_read.py PROGRAM-NAME
Exits 2 when no program of that name is on the accessibility bus."""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def text_of(obj):
    try:
        iface = obj.get_text_iface()
        if iface:
            return iface.get_text(0, iface.get_character_count())
    except Exception:
        pass
    return ""


def read_table(obj, depth):
    table = obj.get_table_iface()
    for row in range(min(table.get_n_rows(), 200)):
        for column in range(table.get_n_columns()):
            cell = table.get_accessible_at(row, column)
            if cell:
                print("  " * depth + "cell %d %d\t%s" % (row, column, cell.get_name() or text_of(cell)))


def walk(obj, depth):
    if depth > 25:
        return
    try:
        fields = [obj.get_role_name(), obj.get_name() or "", obj.get_description() or "", text_of(obj)]
    except Exception:
        return
    try:
        if obj.get_state_set().contains(Atspi.StateType.FOCUSED):
            fields.append("[focused]")
    except Exception:
        pass
    print("  " * depth + "\t".join(f.replace("\n", " ") for f in fields))
    if obj.get_table_iface() is not None and obj.get_child_count() > 50:
        read_table(obj, depth + 1)
        return
    for index in range(obj.get_child_count()):
        try:
            child = obj.get_child_at_index(index)
        except Exception:
            continue  # gone while we read: the window is still changing
        if child:
            walk(child, depth + 1)


def main():
    wanted = sys.argv[1].lower()
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app and (app.get_name() or "").lower() == wanted:
            walk(app, 0)
            return 0
    return 2


if __name__ == "__main__":
    sys.exit(main())
