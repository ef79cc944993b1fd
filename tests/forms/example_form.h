// A small program built on the framework: a form with a panel and a few plain buttons, laid out
// in code inside the loading phase, as a program's own form would be.
#pragma once

#include "forms/form.h"
#include "forms/graphic_control.h"

#include <string>
#include <vector>

// A plain push button: a framed face that darkens while pressed.
class TPlainButton : public TGraphicControl {
public:
    explicit TPlainButton(TComponent* owner);
    TColor Face = 0xC0C0C0;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    bool pressed_ = false;
};

// A panel that fills itself with its colour.
class TPlainPanel : public TCustomControl {
public:
    explicit TPlainPanel(TComponent* owner);

protected:
    void Paint() override;
};

class TExampleForm : public TForm {
public:
    explicit TExampleForm(TComponent* owner);

    TPlainPanel* Panel = nullptr;
    TPlainButton* OkButton = nullptr;
    TPlainButton* CancelButton = nullptr;
    TPlainButton* ToolButton = nullptr; // on the panel
    std::vector<std::string> Log;

private:
    void FormCreate(TObject* sender);
    void ButtonClick(TObject* sender);
};
