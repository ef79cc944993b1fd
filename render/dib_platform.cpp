// The surface on the window system: drawing into paint targets and clipboard transfer.
#include "render/dib.h"

#include "winsys/dialogs.h"
#include "winsys/types.h"

namespace {

// The target's memory as a surface whose origin and clip are the target's.
std::unique_ptr<TDIB> Over(const winsys::PixelTarget& target) {
    // A target without memory or area gives null, which both drawing methods test and then draw
    // nothing.
    if (!target.pixels || target.width <= 0 || target.height <= 0) return nullptr;
    auto dib = TDIB::CreateOver(target.pixels, target.width, target.height, target.stride, 32);
    dib->MoveOrigin(target.origin.X, target.origin.Y);
    dib->SetClip(target.clip);
    return dib;
}

} // namespace

void TDIB::DrawToDC(const winsys::PixelTarget& target, std::int32_t x, std::int32_t y,
                    const TRect& sourceRect) const {
    if (GetEmpty()) return;
    if (auto dest = Over(target)) CopyTo(*dest, x, y, sourceRect);
}

void TDIB::Draw(const winsys::PixelTarget& target, const TRect& rect) const {
    if (GetEmpty()) return;
    auto dest = Over(target);
    if (!dest) return;
    // Equal sizes need no scaling and are copied pixel for pixel. Either way the source is the
    // whole image in its own coordinates: a width of 100 with origin 10 runs from -10 to 90.
    if (rect.Width() == FWidth && rect.Height() == FHeight)
        CopyTo(*dest, rect.Left, rect.Top,
               TRect{-FOriginX, -FOriginY, FWidth - FOriginX, FHeight - FOriginY});
    else
        dest->StretchTo(*this, rect, TRect{-FOriginX, -FOriginY, FWidth - FOriginX, FHeight - FOriginY}, 0, 0,
                        0);
}

bool TDIB::SaveToClipboard() const {
    if (GetEmpty()) return false;
    return winsys::clipboard_set(ClipboardFormat, SaveToClipboardFormat());
}

bool TDIB::LoadFromClipboard() {
    const auto data = winsys::clipboard_get(ClipboardFormat);
    // False means the clipboard held nothing in this format, and the image is then left unchanged.
    // True says only that such data was found and handed to the loader.
    if (!data) return false;
    LoadFromClipboardFormat(data->data(), data->size());
    return true;
}
