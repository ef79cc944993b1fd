/*
 * Supplies the constant record that describes the controller to a host.
 */
#include "plugin/plug_info.h"

const TPlugInfo VornexXYInfo = {
    1, "Vornex X-Y controller", "X-Y ctrl", 0x00400060, 10, 0, 2, 0, {},
};
