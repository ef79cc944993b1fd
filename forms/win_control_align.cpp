// Layout of a windowed control's children: anchors keep the distances of unaligned children,
// then the aligned ones take the client area in the order top, bottom, left, right, client,
// custom.
#include "forms/win_control.h"

#include <algorithm>
#include <vector>

// Calls nest: the level counts them, and layout resumes only after as many EnableAlign calls.
void TWinControl::DisableAlign() {
    ++align_level_;
}

void TWinControl::EnableAlign() {
    // An unmatched call is ignored, so the level cannot go negative.
    if (align_level_ == 0) return;
    // Only the outermost call lays out, and only if AlignControl recorded a request meanwhile.
    if (--align_level_ == 0 && align_pending_) Realign();
}

void TWinControl::Realign() {
    AlignControl(nullptr);
}

void TWinControl::PaddingChanged(TObject*) {
    Realign();
}

void TWinControl::AdjustClientRect(TRect& rect) const {
    rect.Left += padding_->Left();
    rect.Top += padding_->Top();
    rect.Right -= padding_->Right();
    rect.Bottom -= padding_->Bottom();
}

// The control passed in only wins ties in DoAlign's ordering; the pass covers all children, and
// null means no preference.
void TWinControl::AlignControl(TControl* control) {
    if (IsDestroying()) return;
    if (align_level_ > 0 || IsLoading() || ControlState.Contains(csAligning)) {
        align_pending_ = true;
        return;
    }
    // Cleared before the pass, so a request recorded while children are being placed is not lost.
    align_pending_ = false;
    TRect rect = ClientRect();
    AdjustClientRect(rect);
    ControlState.Include(csAligning);
    AlignControls(control, rect);
    ControlState.Exclude(csAligning);
}

// The rect is shared by reference: each docked child cuts its strip off, so top and bottom
// children span the full width and left and right ones fit between them.
void TWinControl::AlignControls(TControl* control, TRect& rect) {
    ApplyAnchors();
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient, alCustom}) DoAlign(control, rect, a);
}

// Measures against the whole padded client area, not what aligned siblings leave over.
void TWinControl::ApplyAnchors() {
    TRect client = ClientRect();
    AdjustClientRect(client);
    for (TControl* c : controls_) {
        if (c->Align() != alNone || !c->anchor_rules_.valid) continue;
        const auto& r = c->anchor_rules_;
        TAnchors a = c->Anchors();
        if (a == TAnchors{akLeft, akTop}) continue;
        int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
        if (a.Contains(akRight)) {
            // Anchored to both sides, the child stretches: with distances 10 and 20 in a width of
            // 200 it becomes 170 wide. With only the right anchor it keeps its width and moves.
            if (a.Contains(akLeft))
                w = client.Width() - r.left - r.right;
            else
                l = client.Right - r.right - w;
        } else if (!a.Contains(akLeft)) {
            // With neither side anchored, the child shifts by half the parent's growth: stored
            // left 40, width 200 grown to 260, gives 70. Starting from the stored left keeps
            // repeated passes from adding up.
            l = r.left + (client.Width() - r.parent_width) / 2;
        }
        if (a.Contains(akBottom)) {
            if (a.Contains(akTop))
                h = client.Height() - r.top - r.bottom;
            else
                t = client.Bottom - r.bottom - h;
        } else if (!a.Contains(akTop)) {
            t = r.top + (client.Height() - r.parent_height) / 2;
        }
        c->ControlState.Include(csAligning);
        c->SetBounds(l, t, w, h);
        c->ControlState.Exclude(csAligning);
    }
}

void TWinControl::DoAlign(TControl* control, TRect& rect, TAlign align) {
    std::vector<TControl*> list;
    for (TControl* c : controls_)
        if (c->Align() == align && c->Visible()) list.push_back(c);
    if (list.empty()) return;
    // Order by position; the control being placed wins ties.
    auto key = [align](const TControl* c) {
        // Bottom and right keys are negated so the child nearest that edge comes first: lower
        // edges at 300 and 280 give -300 and -280.
        switch (align) {
        case alTop:
            return c->Top();
        case alBottom:
            return -(c->Top() + c->Height());
        case alLeft:
            return c->Left();
        case alRight:
            return -(c->Left() + c->Width());
        default:
            return 0;
        }
    };
    // Stable, so children with equal keys keep their z-order; client and custom children all have
    // key 0.
    std::stable_sort(list.begin(), list.end(), [&](const TControl* a, const TControl* b) {
        int ka = key(a), kb = key(b);
        if (ka != kb) return ka < kb;
        return a == control && b != control;
    });
    for (std::size_t i = 0; i < list.size(); ++i) {
        TControl* c = list[i];
        int ml = 0, mt = 0, mr = 0, mb = 0;
        if (c->AlignWithMargins()) {
            ml = c->Margins()->Left();
            mt = c->Margins()->Top();
            mr = c->Margins()->Right();
            mb = c->Margins()->Bottom();
        }
        int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
        switch (align) {
        case alTop:
            l = rect.Left + ml;
            t = rect.Top + mt;
            w = rect.Width() - ml - mr;
            // With top 0, height 30 and margins 2 and 3, the child sits at 2 and the next strip
            // starts at 35.
            rect.Top += h + mt + mb;
            break;
        case alBottom:
            l = rect.Left + ml;
            t = rect.Bottom - h - mb;
            w = rect.Width() - ml - mr;
            rect.Bottom -= h + mt + mb;
            break;
        case alLeft:
            l = rect.Left + ml;
            t = rect.Top + mt;
            h = rect.Height() - mt - mb;
            rect.Left += w + ml + mr;
            break;
        case alRight:
            l = rect.Right - w - mr;
            t = rect.Top + mt;
            h = rect.Height() - mt - mb;
            rect.Right -= w + ml + mr;
            break;
        // The rect is not reduced, so several client children overlap, and custom ones still
        // receive the same area.
        case alClient:
            l = rect.Left + ml;
            t = rect.Top + mt;
            w = rect.Width() - ml - mr;
            h = rect.Height() - mt - mb;
            break;
        case alCustom: {
            // The index is the place in this sorted list, not in controls_.
            TAlignInfo info{align, static_cast<int>(i)};
            CustomAlignPosition(c, l, t, w, h, rect, info);
            break;
        }
        default:
            break;
        }
        c->ControlState.Include(csAligning);
        // Margins wider than the remaining space give a negative size, such as 10 - 8 - 8 = -6,
        // which becomes 0.
        c->SetBounds(l, t, std::max(w, 0), std::max(h, 0));
        c->ControlState.Exclude(csAligning);
    }
}

void TWinControl::CustomAlignPosition(TControl* control, int& left, int& top, int& width, int& height,
                                      TRect& align_rect, const TAlignInfo& info) {
    // Without a handler the child keeps its current bounds; a handler may also shrink the rect for
    // the custom children after it.
    if (OnAlignPosition) OnAlignPosition(this, control, left, top, width, height, align_rect, info);
}
