// Windowed quick controls with a quick canvas. A TQuickCustomControl that is a paint root (or
// lies under none) answers its paint messages by building its paint list when it is invalid and
// painting every entry back to front into one off-screen bitmap the size of the dirty area, then
// copying that bitmap to the window once. A windowed quick control under a root paints nothing
// itself: the root paints it through its entry.
#pragma once

#include "controls/base/quick_canvas.h"
#include "controls/base/quick_win_control.h"
#include "forms/string_list.h"

class TQuickCustomControl : public TQuickWinControl {
public:
    explicit TQuickCustomControl(TComponent* AOwner);
    ~TQuickCustomControl() override;

    void Paint() override {}

protected:
    void WMPaint(TMessage& message) override;
    void PaintWindow(TCanvas& canvas) override;
};

using TOnDropFilesEvent = TEvent<void(TObject* Sender, TStringList* FileList, TPoint DropPoint)>;

// Dropped files arrive as this message; wparam points at a TDropFiles record.
inline constexpr std::uint32_t WM_DROPFILES = 0x0233;
struct TDropFiles {
    std::vector<std::u16string> Files;
    TPoint Point; // client coordinates
};

class TExtraQuickCustomControl : public TQuickCustomControl {
public:
    explicit TExtraQuickCustomControl(TComponent* AOwner);

    int FillAlpha() const { return FFillAlpha; }
    void SetFillAlpha(int value);

    TOnDropFilesEvent OnDropFiles() const { return FOnDropFiles; }
    void SetOnDropFiles(TOnDropFilesEvent handler);

protected:
    void WndProc(TMessage& message) override;
    void CreateWnd() override;

    int FFillAlpha = 256;

private:
    TOnDropFilesEvent FOnDropFiles;
};
