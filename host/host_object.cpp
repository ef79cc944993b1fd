/*
 * Answers a plug-in's callbacks and keeps a record of them for the code that drives the host.
 * While the log is kept, callbacks that carry a tag record it under one mutex, and the getters
 * hand out copies made under that same mutex. Output values bypass the log and go to atomics. The
 * state lock is separate from the log's mutex.
 */
#include "host/host_object.h"

namespace host {

HostObject::HostObject(uintptr_t main_window, std::string host_text) : host_text_(std::move(host_text)) {
    FMainWindow = main_window;
}

HostObject::~HostObject() = default;

intptr_t HostObject::HostDispatch(intptr_t tag, int32_t code, intptr_t index, intptr_t value) {
    if (keep_log_) {
        std::lock_guard lock(log_mutex_);
        dispatch_calls_.push_back({tag, code, index, value});
        tags_.insert(tag);
    }
    switch (code) {
    case hdMainWindow:
        return static_cast<intptr_t>(FMainWindow);
    case hdHostText:
        // The pointer stays valid as long as this object, because the text is set only in the
        // constructor.
        return reinterpret_cast<intptr_t>(host_text_.c_str());
    case hdPathManager:
        return path_manager_token();
    default:
        return 0; // menu items (hdMenuItem) end at once: this host offers none
    }
}

void HostObject::ParamChanged(intptr_t tag, int32_t index, int32_t value) {
    // The observer runs outside the log's mutex, so it may call the getters without a deadlock.
    if (param_observer_) param_observer_(index, value);
    if (!keep_log_) return;
    std::lock_guard lock(log_mutex_);
    param_changes_.push_back({tag, index, value});
    tags_.insert(tag);
}

void HostObject::HintMessage(intptr_t tag, const char* text) {
    if (!keep_log_) return;
    std::lock_guard lock(log_mutex_);
    // A std::string cannot be built from a null pointer, so a null hint is logged as empty.
    hints_.emplace_back(text ? text : "");
    tags_.insert(tag);
}

void HostObject::note_tag(intptr_t tag) {
    if (!keep_log_) return;
    std::lock_guard lock(log_mutex_);
    tags_.insert(tag);
}

void HostObject::LockState(intptr_t tag) {
    note_tag(tag);
    state_lock_.lock();
    // Counted only once the lock is held; two nested calls on one thread give a depth of 2.
    lock_calls_.fetch_add(1, std::memory_order_relaxed);
    lock_depth_.fetch_add(1, std::memory_order_relaxed);
}

void HostObject::UnlockState(intptr_t tag) {
    note_tag(tag);
    // Lowered before the unlock, so the next holder's increment never adds to this one.
    lock_depth_.fetch_sub(1, std::memory_order_relaxed);
    state_lock_.unlock();
}

void HostObject::OutputValue(intptr_t tag, intptr_t output, intptr_t value) {
    // Keeps the index inside the two-element arrays.
    if (output != 0 && output != 1) return;
    output_tag_.store(tag, std::memory_order_relaxed);
    outputs_[output].store(value, std::memory_order_relaxed);
    output_counts_[output].fetch_add(1, std::memory_order_relaxed);
    if (output_observer_) output_observer_(static_cast<int>(output), value);
}

std::vector<HostObject::DispatchCall> HostObject::dispatch_calls() const {
    std::lock_guard lock(log_mutex_);
    return dispatch_calls_;
}

std::vector<HostObject::ParamChange> HostObject::param_changes() const {
    std::lock_guard lock(log_mutex_);
    return param_changes_;
}

std::vector<std::string> HostObject::hints() const {
    std::lock_guard lock(log_mutex_);
    return hints_;
}

std::set<intptr_t> HostObject::tags_seen() const {
    std::lock_guard lock(log_mutex_);
    return tags_;
}

void HostObject::clear_log() {
    std::lock_guard lock(log_mutex_);
    tags_.clear();
    dispatch_calls_.clear();
    param_changes_.clear();
    hints_.clear();
}

} // namespace host
