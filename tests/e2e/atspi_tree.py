# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Reads the program's accessibility tree as a screen reader does.

    atspi_tree.py BANDPASS DEADLINE_SECONDS [PID_FILE]

Run inside a D-Bus session of its own (dbus-run-session) on a running X
server: starts BANDPASS with its accessibility bridge on, waits until the
program's window appears on the AT-SPI bus, prints the tree with each object's
role, name, description and relations, and checks that the fields, the list,
the value labels and the schematic are named and labelled by the captions
beside them. Then it fills in the worked example through the fields' text
interfaces, presses "Ampiezza" through its action, and checks that the
plot, a picture, then tells the curve in its description. Ends the program before it returns, also when it is itself
ended with SIGTERM; PID_FILE receives the program's process id, so that a
caller can stop it should this client be killed. Exit status 0 when every
check holds, 1 otherwise.
"""

import os
import re
import signal
import subprocess
import sys
import time

import pyatspi

# The fields and the list, each with the caption that names it.
FIELDS = ["f1", "f2", "R", "Fmax", "passo"]
LIST_CAPTION = "Passa velta tipo:"
# The value labels, by their captions at start, and the labels beside them.
VALUES = {"L 1 (HY)": "L 1( Hy)", "L2 (Hy)": "L2(Hy)", "C 1(F)": "C1 (F)", "C2(F)": "C2 (F)"}
LADDER = ["R1", "C2", "L2", "C1", "L1", "C2", "L2", "R2"]
PLOT = "Grafico della risposta: ampiezza in blu e fase in rosso, secondo la frequenza"
# The worked example, and what its amplitude curve shows (the peak's level
# and the band within 3 dB of it, as the sweep's points give them).
WORKED_EXAMPLE = {"f1": "1000", "f2": "2000", "R": "50", "Fmax": "5000", "passo": "1", LIST_CAPTION: "Butterworth"}
TOLD = re.compile(r"^Ampiezza: massimo -6[.,]02 dB a \d+ Hz; entro 3 dB dal massimo da 1001 Hz a 1999 Hz\. ")


def relations(acc):
    """{relation name: [target names]} of one object."""
    found = {}
    for relation in acc.getRelationSet():
        name = relation.getRelationType().value_nick
        targets = [relation.getTarget(i).name for i in range(relation.getNTargets())]
        found.setdefault(name, []).extend(targets)
    return found


def walk(acc, depth, out):
    """Every object below acc, depth first, as (depth, role, name, description, relations, object)."""
    out.append((depth, acc.getRoleName(), acc.name, acc.description, relations(acc), acc))
    if depth < 8:
        for child in acc:
            if child is not None:
                walk(child, depth + 1, out)
    return out


def find_window(deadline):
    """The program's application object once its window "Form1" is on the bus."""
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.name != "bandpass":
                continue
            for window in app:
                if window is not None and window.name == "Form1" and window.childCount > 0:
                    return app
        time.sleep(0.1)
    return None


def check(tree):
    """The failures, as messages; empty when everything holds."""
    failures = []

    def objects(role, name=None):
        return [o for o in tree if o[1] == role and (name is None or o[2] == name)]

    for field in FIELDS:
        found = objects("text", field)
        if len(found) != 1:
            failures.append(f'{len(found)} text objects named "{field}", expected 1')
        elif found[0][4].get("labelled-by") != [field]:
            failures.append(f'the field "{field}" is labelled by {found[0][4].get("labelled-by")}')
        if not any(o[4].get("label-for") for o in objects("label", field)):
            failures.append(f'the caption "{field}" labels nothing')
    lists = objects("combo box")
    if len(lists) != 1 or lists[0][4].get("labelled-by") != [LIST_CAPTION]:
        failures.append(f'the list is not labelled by "{LIST_CAPTION}": {lists}')
    if len(objects("text", LIST_CAPTION)) != 1:
        failures.append(f'the list\'s text field is not named "{LIST_CAPTION}"')
    for value, caption in VALUES.items():
        found = objects("label", value)
        if len(found) != 1 or found[0][4].get("labelled-by") != [caption]:
            failures.append(f'the value "{value}" is not labelled by "{caption}": {found}')
    images = [o for o in objects("image") if o[2] != PLOT]
    if len(objects("image", PLOT)) != 1:
        failures.append(f'no single picture named "{PLOT}": {objects("image")}')
    if len(images) != 1 or not images[0][2]:
        failures.append(f"the schematic has no name: {images}")
    else:
        description = images[0][3]
        at = 0
        for element in LADDER:
            at = description.find(element, at)
            if at < 0:
                failures.append(f'the schematic\'s description lacks {element} in order: "{description}"')
                break
            at += 1
    return failures


def ask_for_a_curve(tree, seconds):
    """Fills in the worked example, presses "Ampiezza" and waits for the plot
    to tell the curve: the failures, as messages."""
    def one(role, name):
        found = [o[5] for o in tree if o[1] == role and o[2] == name]
        return found[0] if len(found) == 1 else None

    plot = one("image", PLOT)
    button = one("push button", "Ampiezza")
    if plot is None or button is None:
        return ["no plot or no button \"Ampiezza\" to press"]
    if not plot.description.startswith("Nessuna curva."):
        return [f'the plot tells a curve before any was drawn: "{plot.description}"']
    for field, text in WORKED_EXAMPLE.items():
        acc = one("text", field)
        if acc is None or not acc.queryEditableText().setTextContents(text):
            return [f'the field "{field}" cannot be filled in']
    button.queryAction().doAction(0)
    # A limit on failure only: the curve of 5000 points takes milliseconds.
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if TOLD.match(plot.description):
            print(f"the plot tells: {plot.description!r}")
            return []
        time.sleep(0.1)
    return [f'after "Ampiezza" the plot tells "{plot.description}", not the worked example\'s curve']


def stop(program):
    if program.poll() is None:
        program.send_signal(signal.SIGTERM)
        try:
            program.wait(timeout=5)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()


def main():
    app, seconds = sys.argv[1], float(sys.argv[2])
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    program = subprocess.Popen([app], env=env)
    if len(sys.argv) > 3:
        with open(sys.argv[3], "w", encoding="ascii") as pid_file:
            pid_file.write(f"{program.pid}\n")
    try:
        found = find_window(time.monotonic() + seconds)
        if found is None:
            print(f"FAIL: the window Form1 of bandpass did not appear on the AT-SPI bus within {seconds:g} s")
            return 1
        tree = walk(found, 0, [])
        for depth, role, name, description, rels, _ in tree:
            line = "  " * depth + f"{role} {name!r}"
            if description:
                line += f" description={description!r}"
            for relation, targets in sorted(rels.items()):
                line += f" {relation}={targets!r}"
            print(line)
        failures = check(tree)
        if not failures:
            failures = ask_for_a_curve(tree, seconds)
        for failure in failures:
            print(f"FAIL: {failure}")
        return 1 if failures else 0
    finally:
        stop(program)


if __name__ == "__main__":
    sys.exit(main())
