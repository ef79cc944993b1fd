// When the plug-in's ticks fall inside the host's blocks: at the host's tempo, on frames counted
// from the start of each block, at most one tick on a frame.
//
// The count of ticks is kept from the frame of the last tempo change in units of 1/(rate·60) of a
// tick, so that a frame adds bpm·(ticks per quarter) units: with whole rates and tempi every sum is
// exact and a tick whose moment is a whole frame falls on that frame. Nothing depends on where the
// host's blocks begin, so any block size gives the same ticks on the same frames.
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
          ticks_per_quarter_(ticks_per_quarter > 0 ? ticks_per_quarter : 96),
          units_per_tick_(sample_rate_ * 60.0) {
        units_per_frame_ = UnitsPerFrame(bpm_);
    }

    double bpm() const { return bpm_; }
    double frames_per_tick() const { return units_per_tick_ / units_per_frame_; }

    // The next tick falls on the first frame of the next block.
    void restart() {
        block_start_ = segment_start_ = 0;
        due_ = 0.0;
    }

    // A tempo from the host, in force from `frame` of the current block on; a tempo that is not a
    // positive number is ignored. The tick in progress keeps the part of its period already done.
    void set_tempo(double bpm, uint32_t frame) {
        if (!(bpm > 0.0) || !std::isfinite(bpm)) return;
        bpm = std::clamp(bpm, MinBpm, MaxBpm);
        if (bpm == bpm_) return;
        const int64_t at = block_start_ + frame;
        due_ = std::max(0.0, due_ - static_cast<double>(at - segment_start_) * units_per_frame_);
        segment_start_ = at;
        bpm_ = bpm;
        units_per_frame_ = UnitsPerFrame(bpm);
    }

    // Calls on_tick(frame) for every tick before frame `end` of the block, in order.
    template <class F>
    void run_until(uint32_t end, F&& on_tick) {
        const double before = static_cast<double>(block_start_ + end - segment_start_);
        for (double at = due_ / units_per_frame_; at < before; at = due_ / units_per_frame_) {
            on_tick(static_cast<uint32_t>(segment_start_ + static_cast<int64_t>(at) - block_start_));
            due_ += units_per_tick_;
        }
    }

    // The block of `frames` frames is over: the next block's frames count from 0.
    void end_block(uint32_t frames) { block_start_ += frames; }

private:
    // Never more units to a frame than a tick has, so two ticks never share a frame.
    double UnitsPerFrame(double bpm) const { return std::min(bpm * ticks_per_quarter_, units_per_tick_); }

    double sample_rate_;
    int32_t ticks_per_quarter_;
    double units_per_tick_;
    double bpm_ = DefaultBpm;
    double units_per_frame_ = 1.0;
    // Frames since activation at the start of the current block, and at the last tempo change.
    int64_t block_start_ = 0, segment_start_ = 0;
    // Units from the last tempo change to the next tick.
    double due_ = 0.0;
};

} // namespace lv2xy
