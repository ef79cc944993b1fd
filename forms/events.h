// Events are method pointers: an object together with one of its member functions. Two events
// are equal when both the object and the member function are the same, so a handler can be
// looked up and removed again by value (the timers and the animation clock rely on that).
//
//   OnClick = TNotifyEvent(this, &TEditorForm::ButtonClick);
//   if (OnClick) OnClick(this);
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

class TObject;

template <class Signature>
class TEvent;

template <class R, class... Args>
class TEvent<R(Args...)> {
public:
    TEvent() = default;
    TEvent(std::nullptr_t) {}

    template <class C, class M>
    requires std::is_base_of_v<M, C> TEvent(C* object, R (M::*method)(Args...)) {
        static_assert(sizeof(method) <= sizeof(Code), "member pointer larger than expected");
        if (!object || !method) return;
        M* target = object;
        object_ = target;
        if constexpr (std::is_polymorphic_v<C>)
            identity_ = dynamic_cast<const void*>(object);
        else
            identity_ = object;
        std::memcpy(code_.bytes, &method, sizeof(method));
        thunk_ = &Call<M, decltype(method)>;
    }

    explicit operator bool() const { return thunk_ != nullptr; }

    R operator()(Args... args) const {
        if (!thunk_) {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
        }
        return thunk_(object_, code_, std::forward<Args>(args)...);
    }

    // The address of the complete object the event is bound to (none when empty).
    const void* Object() const { return identity_; }

    template <class T>
    bool IsBoundTo(const T* object) const {
        if (!object || !identity_) return false;
        if constexpr (std::is_polymorphic_v<T>)
            return identity_ == dynamic_cast<const void*>(object);
        else
            return identity_ == static_cast<const void*>(object);
    }

    friend bool operator==(const TEvent& a, const TEvent& b) {
        return a.identity_ == b.identity_ && a.thunk_ == b.thunk_ &&
               std::memcmp(a.code_.bytes, b.code_.bytes, sizeof(Code::bytes)) == 0;
    }

private:
    struct Code {
        alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};
    };
    using Thunk = R (*)(void*, const Code&, Args...);

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
// GCC follows the virtual branch of the member-pointer call into classes without a vtable.
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
    template <class M, class P>
    static R Call(void* object, const Code& code, Args... args) {
        P method;
        std::memcpy(&method, code.bytes, sizeof(method));
        return (static_cast<M*>(object)->*method)(std::forward<Args>(args)...);
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

    void* object_ = nullptr;
    const void* identity_ = nullptr;
    Thunk thunk_ = nullptr;
    Code code_;
};

using TNotifyEvent = TEvent<void(TObject* Sender)>;
