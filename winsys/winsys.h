// Everything of the window system's C++ interface.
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
