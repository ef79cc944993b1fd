// Mouse bookkeeping shared by all quick controls on the GUI thread: the captured quick control,
// the control a right-button press may open a context menu for, and whether the mouse message
// being handled was made by the system from touch.
//
// The captured control is the framework's one record (GetCaptureControl): the framework names the
// new holder before the window system moves the capture and forgets it before a release, and a
// window forgets it when the capture leaves it any other way. So while a window's capture-changed
// notice runs, the record still names a control of that window only when the capture was taken
// from it (or dropped) by someone else; that is when a windowed quick control ends its drag.
#pragma once

class TControl;

// Captures the mouse for the control and remembers it as the captured quick control.
void SetQuickCapture(TControl* control);
// Forgets the control and releases the capture, only if it is the remembered one.
void ReleaseQuickCapture(TControl* control);
TControl* QuickCaptureControl();

// The control the last right-button press went to; a context-menu request on any other quick
// control is swallowed.
TControl* RightButtonControl();
void SetRightButtonControl(TControl* control);

// Called when a control goes away, so that no record points at it.
void ForgetQuickControl(const TControl* control);

// True while the mouse message being handled was synthesised from touch.
bool MouseMessageFromTouch();
