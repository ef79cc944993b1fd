/*
 * Creates a surface's engine on the first request and stores it on the surface inside a link,
 * where later requests find it again. From then on the surface calls the link when its clip or
 * origin changes, and the link passes the change to the engine. The transform functions all fetch
 * the engine through Engine(), so they may create it, and they do nothing when it is null. The
 * display density is the only state shared between surfaces.
 */
#include "render/vector_engine.h"

#include "loader/vexaline_binding.h"
#include "render/dib.h"

#include <atomic>
#include <memory>

namespace {

std::atomic<double> gDisplayDensity{96.0};

struct EngineDeleter {
    void operator()(vexaline::Engine* e) const { e->Destroy(); }
};

// Owns the engine of one surface and keeps its clip box and transform in step.
class TVectorEngineLink final : public TDIBEngineLink {
public:
    explicit TVectorEngineLink(vexaline::Engine* engine) : engine_(engine) {}

    vexaline::Engine* Get() const { return engine_.get(); }

    void ClipChanged(const TDIB& dib) override {
        // The clip is relative to the drawing origin but the engine counts from the corner of the
        // attached memory: Left 0 with OriginX 10 becomes 10.
        const TRect c = dib.GetClip();
        engine_->ClipBox(c.Left + dib.OriginX(), c.Top + dib.OriginY(), c.Right + dib.OriginX(),
                         c.Bottom + dib.OriginY());
    }
    void OriginMoved(const TDIB& dib, std::int32_t dx, std::int32_t dy, bool moveTransform) override {
        if (moveTransform) engine_->Translate(dx, dy);
        ClipChanged(dib);
    }

private:
    std::unique_ptr<vexaline::Engine, EngineDeleter> engine_;
};

} // namespace

void SetEngineDisplayDensity(double truePPI) {
    gDisplayDensity.store(truePPI, std::memory_order_relaxed);
}

double EngineDetailForDensity(double truePPI) {
    // At 144 this gives 96, which is not above the limit, so the result is 0; at 192 it gives 128
    // and a factor of 1.5.
    const double effective = truePPI * 2.0 / 3.0;
    return effective > 96 ? 192 / effective : 0;
}

vexaline::Engine* Engine(TDIB& dib) {
    if (dib.BitCount() != 32 || dib.GetEmpty()) return nullptr;
    // Must come before the link lookup and before Bits() is read: a private copy means new memory,
    // and an engine attached to the old memory must not be reused.
    dib.Unshare();
    if (auto* link = dynamic_cast<TVectorEngineLink*>(dib.EngineLink())) return link->Get();
    vexaline::CreateInstanceFn create = VexalineFactory();
    vexaline::Engine* engine = create != nullptr ? create() : nullptr;
    if (engine == nullptr) return nullptr;
    auto link = std::make_unique<TVectorEngineLink>(engine);
    const double detail = EngineDetailForDensity(gDisplayDensity.load(std::memory_order_relaxed));
    if (detail > 0) engine->DetailFactor(detail);
    // Steps back from the drawing origin to the surface's corner: origin (10, 5) with a stride of
    // 800 goes back 4040 bytes.
    std::uint8_t* base = dib.Bits() - dib.OriginY() * dib.Stride() - std::int64_t(dib.OriginX()) * 4;
    engine->Attach(base, dib.Width(), dib.Height(), static_cast<int>(dib.Stride()));
    // The surface does not know the link yet, so the first clip box is sent by hand.
    link->ClipChanged(dib);
    engine->ResetTransform();
    engine->Translate(dib.OriginX(), dib.OriginY());
    dib.SetEngineLink(std::move(link));
    return engine;
}

void ResetEngineTransform(TDIB& dib) {
    vexaline::Engine* e = Engine(dib);
    if (e == nullptr) return;
    e->ResetTransform();
    e->Translate(dib.OriginX(), dib.OriginY());
}

void SetEngineTransform(TDIB& dib, double angle, double px, double py) {
    vexaline::Engine* e = Engine(dib);
    if (e == nullptr) return;
    e->ResetTransform();
    e->Translate(-px, -py);
    e->Rotate(angle);
    e->Translate(px + dib.OriginX(), py + dib.OriginY());
}

void SetEngineTransform(TDIB& dib, double sx, double sy, double px, double py) {
    vexaline::Engine* e = Engine(dib);
    if (e == nullptr) return;
    e->ResetTransform();
    // Order matters: the fixed point goes to zero, is scaled there and goes back. With sx 2 and px
    // 10, x 15 becomes 5, 10, then 20 plus the origin.
    e->Translate(-px, -py);
    e->Scale(sx, sy);
    e->Translate(px + dib.OriginX(), py + dib.OriginY());
}
