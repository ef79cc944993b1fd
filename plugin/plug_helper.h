// What all instances of the library share. Created when the library loads, freed when it unloads;
// touched only on the thread that owns the windows.
#pragma once

#include <cstdint>
#include <string>

#include "util/quick_list.h"

class TNativeVornexPlug;

class TPlugHelper {
public:
    uintptr_t FHostMainWindow = 0;
    TQuickList FLiveList{true};    // TNativeVornexPlug*, in creation order
    TQuickList FOpenList{true};    // TNativeVornexPlug* whose editor is shown
    std::u16string FLibraryFolder; // folder of the library's own file, with a trailing "/"
};

TPlugHelper& PlugHelper();
