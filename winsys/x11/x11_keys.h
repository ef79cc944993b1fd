// Mapping of X key symbols to the window system's key codes.
#pragma once

namespace winsys::x11 {

// 0 for symbols without a key code.
int virtual_key(unsigned long keysym);

} // namespace winsys::x11
