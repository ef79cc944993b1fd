// When the plug-in's ticks fall inside the host's blocks: at the host's tempo, on frames counted
// from the start of each block, at most one tick on a frame.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lv2xy {

class TickClock {
public:
    static constexpr double DefaultBpm = 120.0;
    // A tempo outside this range is taken as its nearest end; the top keeps a block's ticks few.
    static constexpr double MinBpm = 1.0;
    static constexpr double MaxBpm = 1000.0;

    TickClock(double sample_rate, int32_t ticks_per_quarter)
        : sample_rate_(sample_rate > 0 && std::isfinite(sample_rate) ? sample_rate : 48000.0),
          ticks_per_quarter_(ticks_per_quarter > 0 ? ticks_per_quarter : 96) {
        frames_per_tick_ = FramesPerTick(bpm_);
    }

    double bpm() const { return bpm_; }
    double frames_per_tick() const { return frames_per_tick_; }
    // Frames from the start of the current block to the next tick.
    double next_tick() const { return next_; }

    // The next tick falls on the first frame of the next block.
    void restart() { next_ = 0.0; }

    // A tempo from the host, in force from `frame` of the current block on; a tempo that is not a
    // positive number is ignored. The tick in progress keeps the part of its period already done.
    void set_tempo(double bpm, uint32_t frame) {
        if (!(bpm > 0.0) || !std::isfinite(bpm)) return;
        bpm = std::clamp(bpm, MinBpm, MaxBpm);
        if (bpm == bpm_) return;
        const double per_tick = FramesPerTick(bpm);
        if (next_ > frame) next_ = frame + (next_ - frame) * per_tick / frames_per_tick_;
        bpm_ = bpm;
        frames_per_tick_ = per_tick;
    }

    // Calls on_tick(frame) for every tick before frame `end` of the block, in order.
    template <class F>
    void run_until(uint32_t end, F&& on_tick) {
        while (next_ < end) {
            on_tick(static_cast<uint32_t>(next_));
            next_ += frames_per_tick_;
        }
    }

    // The block of `frames` frames is over: the next block's frames count from 0.
    void end_block(uint32_t frames) { next_ = std::max(0.0, next_ - frames); }

private:
    // Never below one frame, so two ticks never share a frame.
    double FramesPerTick(double bpm) const {
        return std::max(1.0, sample_rate_ * 60.0 / (bpm * ticks_per_quarter_));
    }

    double sample_rate_;
    int32_t ticks_per_quarter_;
    double bpm_ = DefaultBpm;
    double frames_per_tick_ = 1.0;
    double next_ = 0.0;
};

} // namespace lv2xy
