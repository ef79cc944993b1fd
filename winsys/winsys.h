// Everything of the window system's C++ interface.
//
// Threads: windows belong to the thread that created them and are driven by its message loop.
// The window system itself runs two threads at most: the default timer queue's thread (started
// by the first TimerQueue::default_queue().create) and, with the X11 back end, one thread that
// reads the X connection. Neither ever calls a window procedure: they post, and the owning thread
// dispatches. All state is guarded by one lock that is never held while a procedure or hook runs.
// The back end is chosen once, at first use: X11 when DISPLAY names a display that opens, else
// the headless virtual screen.
#pragma once

#include "winsys/clock.h"
#include "winsys/cursor.h"
#include "winsys/dialogs.h"
#include "winsys/input.h"
#include "winsys/keys.h"
#include "winsys/messages.h"
#include "winsys/paint.h"
#include "winsys/queue.h"
#include "winsys/region.h"
#include "winsys/screen.h"
#include "winsys/timer_queue.h"
#include "winsys/types.h"
#include "winsys/window.h"
