#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Pings a window as a window manager does, one ping a line of input.

    wm_ping.py WINDOW LIMIT

Prints "ready A" once connected, A the atom _NET_WM_PING (which the
program's trace names, app/trace.h). For each line read from standard
input, sends the EWMH ping (a WM_PROTOCOLS client message carrying
_NET_WM_PING) to the X window WINDOW, prints "sent" once the X server has
it, and waits for the answer: the client sends the message back to the root
window. Prints "answered in N ms" or "no answer within N ms" and waits for
the next line; a ping not answered within LIMIT seconds, a limit on failure
only, counts as not answered. At the end of the input, prints a summary and
exits 1 when a ping was not answered, 0 otherwise. Window managers offer to
kill a program that stays silent for a few seconds.

The caller decides when each ping goes, so it can send one only while the
program is known to be busy (the e2e test holds the program as it sends
each), and checks the order in the program's trace: the ping taken up
before the drawing ended.
"""

import select
import sys
import time

from Xlib import X, display, protocol


def main():
    window_id = int(sys.argv[1], 0)
    limit = float(sys.argv[2])

    d = display.Display()
    root = d.screen().root
    # The answer goes to the root window for the clients that select
    # substructure redirection (the window manager) or, as Qt sends it,
    # structure notification on it; any client may select the latter.
    root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
    window = d.create_resource_object("window", window_id)
    wm_protocols = d.intern_atom("WM_PROTOCOLS")
    net_wm_ping = d.intern_atom("_NET_WM_PING")
    d.sync()
    print(f"ready {net_wm_ping}", flush=True)

    # Our own timestamps, far from the window manager's, tell our pings apart.
    first_stamp = 0x70000000
    count = 0
    answered = []  # seconds taken
    for _ in sys.stdin:
        stamp = first_stamp + count
        count += 1
        message = protocol.event.ClientMessage(
            window=window, client_type=wm_protocols,
            data=(32, [net_wm_ping, stamp, window_id, 0, 0]))
        sent = time.monotonic()
        window.send_event(message, event_mask=0)
        d.sync()
        print("sent", flush=True)
        taken = None
        while taken is None and time.monotonic() - sent <= limit:
            if not d.pending_events():
                select.select([d.fileno()], [], [], max(0.0, limit - (time.monotonic() - sent)))
            while d.pending_events():
                event = d.next_event()
                if (event.type == X.ClientMessage and event.client_type == wm_protocols
                        and event.data[1][0] == net_wm_ping and event.data[1][1] == stamp):
                    taken = time.monotonic() - sent
        if taken is not None and taken <= limit:
            answered.append(taken)
            print(f"answered in {taken * 1000:.0f} ms", flush=True)
        else:
            print(f"no answer within {limit * 1000:.0f} ms", flush=True)

    worst = max(answered, default=0.0)
    print(f"pings: {count} sent, {len(answered)} answered, slowest {worst * 1000:.0f} ms after it was sent")
    return 0 if count and len(answered) == count else 1


if __name__ == "__main__":
    sys.exit(main())
