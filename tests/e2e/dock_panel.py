#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
"""A desktop panel for the end-to-end tests: a dock window along the bottom
edge of the screen that reserves its height (a strut), so the window manager's
work area ends above it. Talks to the X server through libX11 alone; prints
its window id once it is mapped, then stays until it is ended.

  dock_panel.py HEIGHT
"""
import ctypes
import signal
import sys

height = int(sys.argv[1])
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultScreen.argtypes = [ctypes.c_void_p]
x.XRootWindow.restype = ctypes.c_ulong
x.XRootWindow.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XCreateSimpleWindow.restype = ctypes.c_ulong
x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                  ctypes.c_ulong]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                              ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XMoveWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

display = x.XOpenDisplay(None)
if not display:
    sys.exit("dock_panel: no X display")
screen = x.XDefaultScreen(display)
width, screen_height = x.XDisplayWidth(display, screen), x.XDisplayHeight(display, screen)
window = x.XCreateSimpleWindow(display, x.XRootWindow(display, screen), 0, screen_height - height,
                               width, height, 0, 0, 0x303840)


def atom(name):
    return x.XInternAtom(display, name.encode(), 0)


def set_cardinals(name, kind, values):
    data = (ctypes.c_long * len(values))(*values)  # format 32 travels as longs
    x.XChangeProperty(display, window, atom(name), atom(kind), 32, 0, data, len(values))


# The type before the window is mapped, as the manager reads it then.
set_cardinals("_NET_WM_WINDOW_TYPE", "ATOM", [atom("_NET_WM_WINDOW_TYPE_DOCK")])
# left, right, top, bottom, then the start and end of each edge's span.
strut = [0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1]
set_cardinals("_NET_WM_STRUT", "CARDINAL", strut[:4])
set_cardinals("_NET_WM_STRUT_PARTIAL", "CARDINAL", strut)
x.XMapWindow(display, window)
# A manager may place the window as it likes on mapping: back to the bottom.
x.XMoveWindow(display, window, 0, screen_height - height)
x.XSync(display, 0)
print(hex(window), flush=True)
signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM, signal.SIGINT})
signal.sigwait({signal.SIGTERM, signal.SIGINT})
