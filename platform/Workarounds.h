#pragma once

#include <QtGlobal>

class QWidget;

// Work-arounds for Qt behaviours that this program cannot live with, each in
// one place. Every entry says what Qt (6.4, Debian 12) does, what is done
// about it, and how to tell that it is no longer needed.
namespace mapovnik::workaround {

// Qt: a top-level widget keeps a client-side image (its backing store) of
// its whole size, even when all it ever shows is one colour; for the backdrop
// that is the whole work area, several megabytes for nothing.
// Done: on X11 the window gets `pixel` as its X background, which the X
// server paints on every exposure, and the widget stops painting. Returns
// false (and changes nothing) elsewhere, or when the program was built
// without libxcb; the widget then paints its palette as any widget does.
// No longer needed when: bench/run.sh shows no higher peak memory for the
// backdrop painting itself than with this (Qt painting one colour without
// a full-size image), or Qt offers a server-painted window background.
bool paintBackgroundByXServer(QWidget &window, quint32 pixel);

// Qt: no window flag keeps a dialog out of the task bar (Qt::Tool would, but
// it also makes the window a floating tool palette that window managers
// stack and focus differently).
// Done: on X11 the window carries _NET_WM_STATE_SKIP_TASKBAR before it is
// first shown; Qt keeps states it did not set itself when it maps the
// window. Returns false elsewhere or without libxcb.
// No longer needed when: Qt has a window flag or property for it.
bool skipTaskBar(QWidget &window);

} // namespace mapovnik::workaround
