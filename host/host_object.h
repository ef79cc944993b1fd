// The host side of the plug-in interface: the object a plug-in calls back through. It answers the
// plug-in's requests, keeps what the plug-in reported (dispatch calls, parameter changes, hints,
// output values) and provides the state lock that the tick thread takes around TickStep.
//
// Output values arrive on the tick thread and are kept in atomics; everything else is recorded
// under a mutex.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "plugin/binary_interface.h"

namespace host {

class HostObject final : public TVornexHost {
public:
    explicit HostObject(uintptr_t main_window = 0, std::string host_text = "xyhost");
    ~HostObject();

    intptr_t HostDispatch(intptr_t tag, int32_t code, intptr_t index, intptr_t value) override;
    void ParamChanged(intptr_t tag, int32_t index, int32_t value) override;
    void HintMessage(intptr_t tag, const char* text) override;
    void LockState(intptr_t tag) override;
    void UnlockState(intptr_t tag) override;
    void OutputValue(intptr_t tag, intptr_t output, intptr_t value) override;

    struct DispatchCall {
        intptr_t tag;
        int32_t code;
        intptr_t index;
        intptr_t value;
    };
    struct ParamChange {
        intptr_t tag;
        int32_t index;
        int32_t value;
    };
    std::vector<DispatchCall> dispatch_calls() const;
    std::vector<ParamChange> param_changes() const;
    std::vector<std::string> hints() const;
    // Every tag the plug-in passed to HostDispatch, ParamChanged, HintMessage, LockState and
    // UnlockState (output calls keep theirs in output_tag()).
    std::set<intptr_t> tags_seen() const;
    void clear_log();
    // A real-time host keeps no log, so that no call allocates or takes the log's mutex; set it
    // before the instance is created.
    void keep_log(bool keep) { keep_log_ = keep; }

    // Last value of output 0 or 1 (-1 before the first) and how many values arrived.
    intptr_t output(int index) const { return outputs_[index & 1].load(std::memory_order_relaxed); }
    uint64_t output_count(int index) const {
        return output_counts_[index & 1].load(std::memory_order_relaxed);
    }
    // Tag of the last output call, to check the plug-in passes its own.
    intptr_t output_tag() const { return output_tag_.load(std::memory_order_relaxed); }

    // Called on the tick thread for every output value; set it before ticking starts.
    void set_output_observer(std::function<void(int, intptr_t)> observer) {
        output_observer_ = std::move(observer);
    }
    // Called for every parameter change the plug-in reports (its editor, pad or joystick), on the
    // window thread that reports it, whether or not the log is kept; set and cleared there too.
    void set_param_observer(std::function<void(int32_t, int32_t)> observer) {
        param_observer_ = std::move(observer);
    }

    // The lock that LockState takes; a tick thread holds it around TickStep.
    std::recursive_mutex& state_lock() { return state_lock_; }
    int lock_calls() const { return lock_calls_.load(std::memory_order_relaxed); }
    int lock_depth() const { return lock_depth_.load(std::memory_order_relaxed); }

    // The pointer answered to the path manager request.
    intptr_t path_manager_token() const { return reinterpret_cast<intptr_t>(&path_manager_); }

private:
    void note_tag(intptr_t tag);

    bool keep_log_ = true;
    mutable std::mutex log_mutex_;
    std::vector<DispatchCall> dispatch_calls_;
    std::vector<ParamChange> param_changes_;
    std::vector<std::string> hints_;
    std::set<intptr_t> tags_;
    std::string host_text_;
    int path_manager_ = 0;

    std::atomic<intptr_t> outputs_[2] = {-1, -1};
    std::atomic<uint64_t> output_counts_[2] = {0, 0};
    std::atomic<intptr_t> output_tag_{0};
    std::function<void(int, intptr_t)> output_observer_;
    std::function<void(int32_t, int32_t)> param_observer_;

    std::recursive_mutex state_lock_;
    std::atomic<int> lock_calls_{0};
    std::atomic<int> lock_depth_{0};
};

} // namespace host
