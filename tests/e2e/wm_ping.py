#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Pings a window as a window manager does, and times each answer.

    wm_ping.py WINDOW INTERVAL LIMIT SECONDS

Sends the EWMH ping (a WM_PROTOCOLS client message carrying _NET_WM_PING) to
the X window WINDOW every INTERVAL seconds, for SECONDS seconds or until
SIGTERM, and waits for each answer: the client sends the message back to the
root window. Prints the time each answer took; exits 1 when an answer took
longer than LIMIT seconds or did not come (a ping still unanswered at the end
counts once it is LIMIT old), 0 otherwise. Window managers offer to kill a
program that stays silent for a few seconds.
"""

import select
import signal
import sys
import time

from Xlib import X, display, protocol


def main():
    window_id = int(sys.argv[1], 0)
    interval = float(sys.argv[2])
    limit = float(sys.argv[3])
    seconds = float(sys.argv[4])

    stop = []
    signal.signal(signal.SIGTERM, lambda *_: stop.append(True))

    d = display.Display()
    root = d.screen().root
    # The answer goes to the root window for the clients that select
    # substructure redirection (the window manager) or, as Qt sends it,
    # structure notification on it; any client may select the latter.
    root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
    window = d.create_resource_object("window", window_id)
    wm_protocols = d.intern_atom("WM_PROTOCOLS")
    net_wm_ping = d.intern_atom("_NET_WM_PING")

    # Our own timestamps, far from the window manager's, tell our pings apart.
    first_stamp = 0x70000000
    sent = {}  # stamp -> time sent
    answers = []  # (stamp, seconds taken)
    start = time.monotonic()
    next_ping = start
    count = 0
    while not stop:
        now = time.monotonic()
        if now - start >= seconds:
            break
        if now >= next_ping:
            stamp = first_stamp + count
            count += 1
            message = protocol.event.ClientMessage(
                window=window, client_type=wm_protocols,
                data=(32, [net_wm_ping, stamp, window_id, 0, 0]))
            window.send_event(message, event_mask=0)
            d.flush()
            sent[stamp] = time.monotonic()
            next_ping = now + interval
        try:
            readable, _, _ = select.select([d.fileno()], [], [], max(0.0, min(next_ping - time.monotonic(), 0.05)))
        except InterruptedError:
            continue
        if readable or d.pending_events():
            while d.pending_events():
                event = d.next_event()
                if event.type != X.ClientMessage or event.client_type != wm_protocols:
                    continue
                data = event.data[1]
                if data[0] != net_wm_ping or data[1] not in sent:
                    continue
                answers.append((data[1], time.monotonic() - sent.pop(data[1])))

    # The last pings get their full limit to be answered.
    end = time.monotonic() + limit
    while sent and time.monotonic() < end:
        readable, _, _ = select.select([d.fileno()], [], [], 0.05)
        while d.pending_events():
            event = d.next_event()
            if event.type == X.ClientMessage and event.client_type == wm_protocols:
                data = event.data[1]
                if data[0] == net_wm_ping and data[1] in sent:
                    answers.append((data[1], time.monotonic() - sent.pop(data[1])))

    worst = max((taken for _, taken in answers), default=0.0)
    slow = [taken for _, taken in answers if taken > limit]
    print(f"pings: {count} sent, {len(answers)} answered, worst answer {worst * 1000:.0f} ms, "
          f"{len(slow)} slower than {limit * 1000:.0f} ms, {len(sent)} unanswered")
    return 0 if count and not slow and not sent else 1


if __name__ == "__main__":
    sys.exit(main())
