// The "Properties" panel of the device menu: a small window of our own controls that shows the
// followed device live, its eight axes (name and value) and the buttons held, updated on every
// poll; for an instance that follows no device it lists the attached devices instead, refreshed
// at the same rate. It has a registration of its own on the device (or an input object of its own
// for the list), so opening and closing it changes nothing for any instance. Closing frees it.
//
// Use: ShowJoyProperties(engine, the instance's selected device, the host's main window).
#pragma once

#include <cstdint>
#include <memory>

#include "controls/panels/wp_form.h"
#include "joystick/joy_engine.h"

class TJoyAxisMeter;
class TJoyTextLine;
class TQuickTimer;

class TJoyPropertiesForm : public TCustomWPForm {
public:
    static constexpr int ListLines = 8;

    // Device < 0, or a device that does not open, shows the list of attached devices.
    TJoyPropertiesForm(TComponent* AOwner, TJoyEngine& Engine, int32_t Device, winsys::Wnd OwnerWindow);
    ~TJoyPropertiesForm() override;
    void BeforeDestruction() override;

    bool ShowsDevice() const { return FRegistered; }
    const TJoyTextLine& Title() const { return *FTitle; }
    const TJoyAxisMeter& Axis(int Index) const { return *FAxes[Index]; }
    const TJoyTextLine& Buttons() const { return *FButtons; }
    const TJoyTextLine& ListLine(int Index) const { return *FLines[Index]; }

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void BuildControls();
    // The registration's handler: the device's state after each poll.
    void DeviceState(const joyinput::ExtendedState& State);
    void ListTick(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    TJoyEvent Handler() { return TJoyEvent(this, &TJoyPropertiesForm::DeviceState); }

    TJoyEngine& FEngine;
    winsys::Wnd FOwnerWindow;
    bool FRegistered = false;
    std::shared_ptr<joyinput::Input> FListInput;
    TQuickTimer* FListTimer = nullptr;
    TJoyTextLine* FTitle = nullptr;
    TJoyAxisMeter* FAxes[8] = {};
    TJoyTextLine* FButtons = nullptr;
    TJoyTextLine* FLines[ListLines] = {};
};

// Opens the panel, owned by the application and freed when it is closed.
TJoyPropertiesForm* ShowJoyProperties(TJoyEngine& Engine, int32_t Device, winsys::Wnd OwnerWindow);
