/*
 * Checks how state changes travel: from a control to its own notification methods, from a parent
 * down to its children, and from the control under the mouse to the application's hint. The
 * Listener counts the notifications it gets, so the tests can tell one notification from two or
 * none. The hint test needs a shown form, injected mouse moves and explicit Idle calls, while the
 * others work on bare controls. Application is global, so a handler set on it has to be removed
 * before the test ends.
 */
#include "forms/application.h"
#include "forms/form.h"
#include "gui_fixture.h"

#include <gtest/gtest.h>

namespace {

// Counts the notifications a control receives.
class Listener : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    int enabled = 0, text = 0, visible = 0, color = 0, font = 0, dialog_chars = 0;
    // Zero means the control takes no character at all.
    char16_t accelerator = 0;

protected:
    // Counts and then passes the message on, so the control still reacts as usual.
    void CMEnabledChanged(TMessage& m) override {
        ++enabled;
        TGraphicControl::CMEnabledChanged(m);
    }
    void CMTextChanged(TMessage& m) override {
        ++text;
        TGraphicControl::CMTextChanged(m);
    }
    void CMVisibleChanged(TMessage& m) override {
        ++visible;
        TGraphicControl::CMVisibleChanged(m);
    }
    void CMColorChanged(TMessage& m) override {
        ++color;
        TGraphicControl::CMColorChanged(m);
    }
    void CMFontChanged(TMessage& m) override {
        ++font;
        TGraphicControl::CMFontChanged(m);
    }
    // A non-zero Result marks the character as taken, which ends the search among the siblings.
    void CMDialogChar(TMessage& m) override {
        ++dialog_chars;
        if (accelerator && m.WParam == accelerator) m.Result = 1;
    }
};

struct HintCounter {
    std::vector<std::u16string> hints;
    // Reads the hint while the event is running, so each entry is the value that caused that call.
    void Changed(TObject*) { hints.push_back(Application->Hint()); }
};

TEST(Notifications, ChangesNotifyOnceAndEqualValuesNotAtAll) {
    auto parent = MakeOwned<TCustomControl>(nullptr);
    auto* l = new Listener(parent.get());
    l->SetParent(parent.get());
    l->SetEnabled(false);
    l->SetEnabled(false);
    l->SetCaption(u"x");
    l->SetCaption(u"x");
    l->Hide();
    l->Hide();
    // Each setter was called twice with the same value, and only the first call changed anything.
    EXPECT_EQ(l->enabled, 1);
    EXPECT_EQ(l->text, 1);
    EXPECT_EQ(l->visible, 1);
}

TEST(Notifications, ParentColourFontAndShowHintFlowDown) {
    auto parent = MakeOwned<TCustomControl>(nullptr);
    auto* follows = new Listener(parent.get());
    follows->SetParent(parent.get());
    auto* own = new Listener(parent.get());
    own->SetParent(parent.get());
    // Setting a colour or any part of the font makes the control stop following its parent for
    // that property.
    own->SetColor(0x123456);
    own->Font()->SetName(u"Mono");
    // The preparation above may already have raised font notices, so only growth from here on
    // counts.
    int own_font_notices = own->font;

    parent->SetColor(0x00FF00);
    parent->Font()->SetHeight(-20);
    parent->SetShowHint(true);
    EXPECT_EQ(follows->Color(), 0x00FF00u);
    EXPECT_TRUE(follows->ParentColor());
    EXPECT_EQ(follows->Font()->Height(), -20);
    EXPECT_TRUE(follows->ParentFont());
    EXPECT_TRUE(follows->ShowHint());
    EXPECT_EQ(own->Color(), 0x123456u);
    // Only the name was set, but the whole font is now its own, so the height keeps its default of
    // -11 instead of taking -20.
    EXPECT_EQ(own->Font()->Height(), -11);
    EXPECT_EQ(own->font, own_font_notices);

    // Going back to following takes the parent's values at once.
    own->SetParentColor(true);
    own->SetParentFont(true);
    EXPECT_EQ(own->Color(), 0x00FF00u);
    EXPECT_EQ(own->Font()->Name(), parent->Font()->Name());

    // A control inserted later picks up the parent's look.
    auto* late = new Listener(parent.get());
    late->SetParent(parent.get());
    EXPECT_EQ(late->Color(), 0x00FF00u);
    EXPECT_EQ(late->Font()->Height(), -20);
}

TEST(Notifications, DialogCharacterStopsAtTheControlThatTakesIt) {
    auto parent = MakeOwned<TCustomControl>(nullptr);
    auto* first = new Listener(parent.get());
    first->SetParent(parent.get());
    auto* second = new Listener(parent.get());
    second->SetParent(parent.get());
    auto* third = new Listener(parent.get());
    third->SetParent(parent.get());
    second->accelerator = u'R';
    // Children are asked in the order they were inserted. The second takes R, so the third is not
    // asked until Q, which nobody takes and which therefore returns 0.
    EXPECT_EQ(parent->Perform(CM_DIALOGCHAR, u'R'), 1);
    EXPECT_EQ(first->dialog_chars, 1);
    EXPECT_EQ(second->dialog_chars, 1);
    EXPECT_EQ(third->dialog_chars, 0);
    EXPECT_EQ(parent->Perform(CM_DIALOGCHAR, u'Q'), 0);
    EXPECT_EQ(third->dialog_chars, 1);
}

TEST(Hints, ShortAndLongParts) {
    struct Case {
        std::u16string hint, short_part, long_part;
    };
    // The text splits at the first bar only, so "a|b|c" gives "a" and "b|c". Without a bar the
    // whole text serves as both parts, and control characters written as "^b" pass through
    // unchanged.
    for (const Case& c :
         {Case{u"|^b^aX Level", u"", u"^b^aX Level"}, Case{u"Tip|Longer tip", u"Tip", u"Longer tip"},
          Case{u"Only", u"Only", u"Only"}, Case{u"a|b|c", u"a", u"b|c"}}) {
        EXPECT_EQ(GetShortHint(c.hint), c.short_part);
        EXPECT_EQ(GetLongHint(c.hint), c.long_part);
    }
}

class HintRouting : public GuiTest {};

TEST_F(HintRouting, HintChangesReachOnHintOnce) {
    HintCounter counter;
    Application->OnHint = TNotifyEvent(&counter, &HintCounter::Changed);
    // Three calls but two notices, since the repeated value is no change.
    Application->SetHint(u"|first");
    Application->SetHint(u"|first");
    Application->SetHint(u"|second");

    // The idle step records the control under the mouse, disabled ones included, and takes its
    // hint (or its parent's when it has none).
    auto form = MakeOwned<TForm>(nullptr);
    form->SetBounds(300, 300, 200, 100);
    form->SetHint(u"|the form");
    std::vector<std::string> journal;
    auto* probe = new ProbeControl(form.get(), journal, "P");
    probe->SetBounds(10, 10, 40, 40);
    probe->SetHint(u"|^b^aX Level");
    // A disabled control gets no mouse input, yet it still has to supply its hint.
    probe->SetEnabled(false);
    probe->SetParent(form.get());
    form->Show();
    // Local 20,20 on the form, inside the probe. The later move to local 100,20 is outside it, so
    // the form's own hint takes over.
    MoveTo({320, 320});
    Application->Idle();
    EXPECT_EQ(Application->MouseControl(), probe);
    MoveTo({400, 320});
    Application->Idle();
    EXPECT_EQ(Application->MouseControl(), form.get());
    // Frees the control that MouseControl points to, which must reset that pointer.
    form.reset();
    EXPECT_EQ(Application->MouseControl(), nullptr);
    // Detached before CancelHint so that the call adds no entry, and so that the global
    // application does not keep a handler bound to the local counter.
    Application->OnHint = nullptr;
    Application->CancelHint();
    EXPECT_EQ(counter.hints,
              (std::vector<std::u16string>{u"|first", u"|second", u"|^b^aX Level", u"|the form"}));
}

} // namespace
