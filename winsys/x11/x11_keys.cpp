/*
 * Translates one X key symbol into a key code without keeping any state. Contiguous runs of
 * symbols are handled first by offset arithmetic, and the remaining symbols go through a switch.
 * Several symbols may share one code, so the mapping can't be reversed.
 */
#include "winsys/x11/x11_keys.h"

#include <X11/keysym.h>

#include "winsys/keys.h"

namespace winsys::x11 {

int virtual_key(unsigned long s) {
    // Both letter cases give the uppercase code: XK_q is 16 past XK_a, so it yields 'A' + 16 =
    // 'Q', as XK_Q does.
    if (s >= XK_a && s <= XK_z) return static_cast<int>('A' + (s - XK_a));
    if (s >= XK_A && s <= XK_Z) return static_cast<int>('A' + (s - XK_A));
    if (s >= XK_0 && s <= XK_9) return static_cast<int>('0' + (s - XK_0));
    // Keypad digits keep codes apart from the main row; the sum relies on the vk numpad codes
    // being consecutive, as the next line does for function keys.
    if (s >= XK_KP_0 && s <= XK_KP_9) return vk::Numpad0 + static_cast<int>(s - XK_KP_0);
    if (s >= XK_F1 && s <= XK_F24) return vk::F1 + static_cast<int>(s - XK_F1);
    switch (s) {
    case XK_BackSpace:
        return vk::Back;
    case XK_Tab:
        return vk::Tab;
    case XK_Return:
    case XK_KP_Enter:
        return vk::Return;
    case XK_Escape:
        return vk::Escape;
    case XK_space:
        return vk::Space;
    // Keypad navigation symbols fold into the same codes as the dedicated keys, so the result
    // doesn't tell which was pressed.
    case XK_Prior:
    case XK_KP_Prior:
        return vk::Prior;
    case XK_Next:
    case XK_KP_Next:
        return vk::Next;
    case XK_End:
    case XK_KP_End:
        return vk::End;
    case XK_Home:
    case XK_KP_Home:
        return vk::Home;
    case XK_Left:
    case XK_KP_Left:
        return vk::Left;
    case XK_Up:
    case XK_KP_Up:
        return vk::Up;
    case XK_Right:
    case XK_KP_Right:
        return vk::Right;
    case XK_Down:
    case XK_KP_Down:
        return vk::Down;
    case XK_Insert:
    case XK_KP_Insert:
        return vk::Insert;
    case XK_Delete:
    case XK_KP_Delete:
        return vk::Delete;
    case XK_Help:
        return vk::Help;
    // Left and right modifiers stay distinct; a caller that wants plain Shift has to test both
    // codes.
    case XK_Shift_L:
        return vk::LShift;
    case XK_Shift_R:
        return vk::RShift;
    case XK_Control_L:
        return vk::LControl;
    case XK_Control_R:
        return vk::RControl;
    case XK_Alt_L:
    case XK_Meta_L:
        return vk::LMenu;
    case XK_Alt_R:
    case XK_Meta_R:
    // The level-three shift (AltGr on many layouts) counts as the right Alt key.
    case XK_ISO_Level3_Shift:
        return vk::RMenu;
    case XK_Super_L:
        return vk::LWin;
    case XK_Super_R:
        return vk::RWin;
    case XK_Menu:
        return vk::Apps;
    case XK_Caps_Lock:
        return vk::Capital;
    case XK_Num_Lock:
        return vk::NumLock;
    case XK_Scroll_Lock:
        return vk::Scroll;
    case XK_Pause:
        return vk::Pause;
    case XK_KP_Multiply:
        return vk::Multiply;
    case XK_KP_Add:
        return vk::Add;
    case XK_KP_Subtract:
        return vk::Subtract;
    case XK_KP_Decimal:
        return vk::Decimal;
    case XK_KP_Divide:
        return vk::Divide;
    case XK_minus:
        return 0xBD;
    case XK_equal:
        return 0xBB;
    case XK_comma:
        return 0xBC;
    case XK_period:
        return 0xBE;
    // A symbol outside the ranges and cases, such as XK_eacute, ends here, so 0 must stay unused
    // as a real key code.
    default:
        return 0;
    }
}

} // namespace winsys::x11
