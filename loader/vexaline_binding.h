// The vector-engine library, loaded once (through the shared-library rules) on first use and kept
// for the life of the process, as engines may outlive any one surface.
#pragma once

#include "companions/vexaline/vexaline.h"

// The library's engine factory, or null when the library or its export is missing.
vexaline::CreateInstanceFn VexalineFactory();

// True when the engine library could be loaded (it is looked for once per process).
bool VectorEngineAvailable();
