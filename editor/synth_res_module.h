// The library's shared resource module: made by the first X-Y controller instance, owned by the
// application and so kept until the library unloads, shared by every instance and editor. It
// holds the joystick engine with its poll timer JoyTimer (25 ms, merging, initially disabled);
// the editor's menus and the pad skins join it with the editor.
#pragma once

#include <memory>

#include "forms/data_module.h"

class TJoyEngine;
class TQuickTimer;

class TSynthResModule : public TDataModule {
public:
    explicit TSynthResModule(TComponent* AOwner);
    ~TSynthResModule() override;
    void BeforeDestruction() override;

    TQuickTimer* JoyTimer = nullptr;
    TJoyEngine& Joy() const { return *FJoy; }

private:
    std::unique_ptr<TJoyEngine> FJoy;
};

// The module, or none before the first instance made it and after it was freed.
TSynthResModule* SynthResModule();
// Makes the module when it does not exist yet.
TSynthResModule& EnsureSynthResModule();
