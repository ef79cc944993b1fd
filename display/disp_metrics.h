// Display scale of one kind of GUI element. Every size of the GUI is designed at 96 pixels per
// inch and multiplied by Scale; the density is quantised (quarter steps below 2, half steps
// above) so that pixel art stays crisp, and line widths follow from it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

class TDispMetrics {
public:
    std::int32_t PPI = 96;
    float Scale = 1.0f;
    float InvScale = 1.0f;
    std::int32_t TruePPI = 96;
    float TrueScale = 1.0f;
    std::int32_t ThickLine = 1;
    std::int32_t ThinLine = 1;
    std::int32_t ThickLine2 = 1;
    std::int32_t ThinLine2 = 1;
    float LineScale = 1.0f;
    float HalfLineScale = 1.0f;
    std::int32_t IntScale = 1;

    // Computes every field from a density (clamped to 96..384) and the physical density.
    void SetPPI(std::int32_t ppi, std::int32_t truePPI);

    std::int32_t ScaleInt(float x) const;
    float ScaleF(float x) const { return x * Scale; }
    std::int32_t TrueScaleInt(float x) const;
    float TrueScaleF(float x) const { return x * TrueScale; }
};

// round(x - 0.49999997), nearest with halves to even: exact halves round down.
std::int32_t RoundScaled(double x);

// Further instances by integer key; owns them.
class TDispMetricsDictionary {
public:
    TDispMetrics* Find(std::int32_t key) const;
    // The instance of key, created (at 96 pixels per inch) when missing.
    TDispMetrics& Get(std::int32_t key);
    void Clear() { FItems.clear(); }
    std::size_t Count() const { return FItems.size(); }

private:
    std::map<std::int32_t, std::unique_ptr<TDispMetrics>> FItems;
};

// The global instances, alive while the library is loaded.
namespace DispMetrics {
extern TDispMetrics Base; // always 96 pixels per inch
extern TDispMetrics Main;
extern TDispMetrics Popups;
extern TDispMetrics Toolbars;
extern TDispMetrics Rounded; // a whole multiple of 96
extern TDispMetricsDictionary Dictionary;
// Two pixels at the true density, from the instance set last.
extern std::int32_t TwoTruePixels;
} // namespace DispMetrics
