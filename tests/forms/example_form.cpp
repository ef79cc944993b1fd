/*
 * Builds a form in code and records its creation and its button clicks in Log. The form's
 * constructor makes and places the controls between BeginLoading and EndLoading, so the create
 * handler runs on the finished form. All three buttons share one click handler, which tells them
 * apart by the sender's name. The buttons turn mouse messages into a pressed flag and a repaint,
 * and Paint picks the face colour from that flag.
 */
#include "example_form.h"

TPlainButton::TPlainButton(TComponent* owner) : TGraphicControl(owner) {
    ControlStyle.Include(csOpaque);
    SetBounds(0, 0, 75, 25);
}

void TPlainButton::Paint() {
    TCanvas* c = Canvas();
    c->Brush.Color = pressed_ ? 0x808080 : Face;
    c->Pen.Color = clBlack;
    c->Rectangle(ClientRect());
}

void TPlainButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        pressed_ = true;
        Invalidate();
    }
    TGraphicControl::MouseDown(button, shift, x, y);
}

void TPlainButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        pressed_ = false;
        Invalidate();
    }
    TGraphicControl::MouseUp(button, shift, x, y);
}

TPlainPanel::TPlainPanel(TComponent* owner) : TCustomControl(owner) {
    ControlStyle.Include(csAcceptsControls);
    ControlStyle.Include(csOpaque);
}

void TPlainPanel::Paint() {
    Canvas()->Brush.Color = Color();
    Canvas()->FillRect(ClientRect());
}

TExampleForm::TExampleForm(TComponent* owner) : TForm(owner) {
    BeginLoading();
    SetName(u"ExampleForm");
    SetCaption(u"Example");
    SetBounds(60, 60, 240, 160);
    SetColor(0x303030);
    // Connected before any child exists; the handler still counts 4 components, because it is held
    // back until EndLoading.
    OnCreate = TNotifyEvent(this, &TExampleForm::FormCreate);

    Panel = new TPlainPanel(this);
    Panel->SetName(u"Panel");
    Panel->SetBounds(0, 0, 240, 40);
    Panel->SetAlign(alTop);
    Panel->SetColor(0x806040);
    Panel->SetParent(this);

    ToolButton = new TPlainButton(this);
    ToolButton->SetName(u"ToolButton");
    ToolButton->SetBounds(8, 8, 24, 24);
    // The form owns this button but the panel is its parent, so 8,8 counts from the panel's
    // corner.
    ToolButton->SetParent(Panel);

    OkButton = new TPlainButton(this);
    OkButton->SetName(u"OkButton");
    OkButton->SetCaption(u"OK");
    OkButton->SetBounds(70, 120, 75, 25);
    // Anchored right and bottom, a button keeps its distance to that corner when the form is
    // resized.
    OkButton->SetAnchors({akRight, akBottom});
    OkButton->SetParent(this);

    CancelButton = new TPlainButton(this);
    CancelButton->SetName(u"CancelButton");
    CancelButton->SetCaption(u"Cancel");
    CancelButton->SetBounds(155, 120, 75, 25);
    CancelButton->SetAnchors({akRight, akBottom});
    CancelButton->SetParent(this);

    for (TPlainButton* b : {ToolButton, OkButton, CancelButton})
        b->OnClick = TNotifyEvent(this, &TExampleForm::ButtonClick);
    EndLoading();
}

void TExampleForm::FormCreate(TObject*) {
    Log.push_back("created with " + std::to_string(ComponentCount()) + " components");
}

void TExampleForm::ButtonClick(TObject* sender) {
    // The cast is valid because only the buttons, which are components, are connected to this
    // handler.
    const std::u16string& name = static_cast<TComponent*>(sender)->Name();
    Log.push_back(std::string(name.begin(), name.end()) + " clicked");
}
