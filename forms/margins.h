// Four widths around a control (margins outside its bounds, padding inside a container);
// a change tells the control once.
#pragma once

#include "forms/events.h"
#include "forms/object.h"

// The single setters and Assign all go through SetBounds, so comparing, storing and notifying
// happen in one place.
class TMargins : public TPersistent {
public:
    TMargins(int left, int top, int right, int bottom)
        : left_(left), top_(top), right_(right), bottom_(bottom) {}

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Right() const { return right_; }
    int Bottom() const { return bottom_; }
    void SetLeft(int v) { SetBounds(v, top_, right_, bottom_); }
    void SetTop(int v) { SetBounds(left_, v, right_, bottom_); }
    void SetRight(int v) { SetBounds(left_, top_, v, bottom_); }
    void SetBottom(int v) { SetBounds(left_, top_, right_, v); }
    void SetBounds(int left, int top, int right, int bottom) {
        if (left == left_ && top == top_ && right == right_ && bottom == bottom_) return;
        left_ = left;
        top_ = top;
        right_ = right;
        bottom_ = bottom;
        // Fires after all four widths are stored, so a handler sees the final set. On zero margins
        // SetBounds(1, 2, 3, 4) fires once, and repeating it fires nothing.
        if (OnChange) OnChange(this);
    }
    bool Assign(const TPersistent* source) override {
        auto* m = dynamic_cast<const TMargins*>(source);
        // The cast gives null for a null source as well as for another class. OnChange itself is
        // not copied.
        if (!m) return false;
        SetBounds(m->left_, m->top_, m->right_, m->bottom_);
        return true;
    }

    TNotifyEvent OnChange;

private:
    int left_, top_, right_, bottom_;
};
