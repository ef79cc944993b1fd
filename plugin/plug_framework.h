// The library's window-side services: display metrics, font aliases, cursors, the animation
// clock and the application hooks. They start when the first instance is created and stop when the last one
// is destroyed, both on the thread that creates the instances and owns the windows, with the
// framework's own objects alive. Doing this in the library's constructor or destructor instead
// would run it inside the loader on whatever thread loads or unloads the library, before or
// after the framework's own statics exist.
#pragma once

// Does nothing while running.
void StartPlugFramework();
// Does nothing unless running.
void StopPlugFramework();
bool PlugFrameworkRunning();
