// Input routing of the forms that live inside a host's window (the plug-in form and the content
// panel): keys are first offered as notices to the framework's focused control, keys the form
// does not use go on to the host's window so its shortcuts keep working,
// the mouse wheel goes to the control under the pointer rather than the focused one, and
// dialog-key notices reach every child.
#pragma once

#include "forms/messages.h"

class TWinControl;

// Handles the message when it is one of those; false to let the form handle it normally.
bool RouteToHost(TWinControl* form, TMessage& message);
