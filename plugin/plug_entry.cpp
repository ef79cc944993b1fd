// The library's only export: the host calls it once per instance.
#include "plugin/xy_controller.h"

extern "C" __attribute__((visibility("default"))) TVornexPlug* CreatePlugInstance(TVornexHost* Host,
                                                                                  intptr_t Tag) {
    return NewXYController(Host, Tag);
}
