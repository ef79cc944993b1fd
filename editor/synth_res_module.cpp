#include "editor/synth_res_module.h"

#include "forms/application.h"
#include "joystick/joy_engine.h"
#include "timers/quick_timer.h"

namespace {

TSynthResModule* Module = nullptr;

} // namespace

TSynthResModule::TSynthResModule(TComponent* AOwner) : TDataModule(AOwner) {
    BeginLoading();
    SetName(u"SynthResModule");
    JoyTimer = new TQuickTimer(this);
    JoyTimer->SetName(u"JoyTimer");
    JoyTimer->SetInterval(25);
    JoyTimer->SetResolution(-1);
    JoyTimer->NoOverflow = true;
    FJoy = std::make_unique<TJoyEngine>(*JoyTimer);
    EndLoading();
}

TSynthResModule::~TSynthResModule() {
    BeforeDestruction();
}

void TSynthResModule::BeforeDestruction() {
    // The engine goes while its timer still exists.
    FJoy.reset();
    if (Module == this) Module = nullptr;
    TDataModule::BeforeDestruction();
}

TSynthResModule* SynthResModule() {
    return Module;
}

TSynthResModule& EnsureSynthResModule() {
    if (!Module) Module = new TSynthResModule(Application);
    return *Module;
}
