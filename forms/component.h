// Components: the named, owned building blocks of forms, menus, timers and data modules.
//
// The owner rule. A component constructed with an owner belongs to that owner: the owner frees
// it when the owner itself is freed, last created first. A component without an owner belongs
// to whoever created it, which holds it in a TOwned<T> (a std::unique_ptr that frees through
// TComponent::Free). Freeing an owned component early is allowed: it leaves its owner first.
// Free (and the owner) run BeforeDestruction while the whole object still exists, so owned
// components, free notifications and OnDestroy handlers see a complete object; a plain delete
// does the same work later, from the base destructors, when the derived parts are gone already.
//
// Free notifications: A->FreeNotification(B) makes B hear Notification(A, opRemove) when A goes,
// whoever owns either. Owners hear opInsert and opRemove for every component they gain or lose,
// and pass every notification on to all their own components.
//
// The loading phase: a form or module is built in code with csLoading set (BeginLoading), then
// EndLoading clears it and calls Loaded on the root and every component it owns, in creation
// order, so each component sees the final values of its properties at once; then the root's
// AfterLoading runs (where forms and data modules raise OnCreate).
#pragma once

#include "forms/events.h"
#include "forms/object.h"
#include "forms/set.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class TComponentStateFlag {
    csLoading,
    csReading,
    csWriting,
    csDestroying,
    csDesigning,
    csFreeNotification
};
using TComponentState = TSet<TComponentStateFlag>;
using enum TComponentStateFlag;

enum class TOperation { opInsert, opRemove };
using enum TOperation;

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    // Frees a component the way its owner would (BeforeDestruction, then delete).
    static void Free(TComponent* component);

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const;
    int ComponentIndex() const;
    TComponent* FindComponent(std::u16string_view name) const;
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    void DestroyComponents();

    const std::u16string& Name() const { return name_; }
    // Names are identifiers, unique (ignoring case) among the owner's components; an invalid or
    // duplicate name is refused and false returned.
    bool SetName(std::u16string_view name);

    std::intptr_t Tag = 0;

    TComponentState ComponentState() const { return state_; }
    bool IsLoading() const { return state_.Contains(csLoading); }
    bool IsDesigning() const { return state_.Contains(csDesigning); }
    bool IsDestroying() const { return state_.Contains(csDestroying); }
    void SetDesigning(bool value);

    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    void BeginLoading();
    void EndLoading();

    // Called once all properties have been set in the loading phase; clears csLoading.
    virtual void Loaded();
    // Called on the root of a loading phase after every component's Loaded.
    virtual void AfterLoading() {}
    // Marks the component and everything it owns as being destroyed.
    void Destroying();
    // Runs the destruction steps that need the complete object; idempotent.
    virtual void BeforeDestruction();

protected:
    virtual void Notification(TComponent* component, TOperation operation);
    void SetLoadingFlag(bool on) { state_.Set(csLoading, on); }

private:
    void Insert(TComponent* component);
    void Remove(TComponent* component);
    void NotifyOwnedOf(TComponent* component, TOperation operation);
    void RemoveNotificationLinks();

    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> free_notifies_;
    std::u16string name_;
    TComponentState state_;
    bool destruction_started_ = false;
};

struct TComponentDeleter {
    void operator()(TComponent* component) const { TComponent::Free(component); }
};

template <class T>
using TOwned = std::unique_ptr<T, TComponentDeleter>;

template <class T, class... A>
TOwned<T> MakeOwned(A&&... args) {
    return TOwned<T>(new T(std::forward<A>(args)...));
}

// Case-insensitive comparison of component names (ASCII letters only, as names are
// identifiers).
bool SameName(std::u16string_view a, std::u16string_view b);
