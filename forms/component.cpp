/*
 * Keeps the ownership tree and the free notification links consistent while components are added,
 * renamed, loaded and freed. A component sits in at most one owner's list, and Insert and Remove
 * change that list and the component's owner_ together. A free notification link is stored at both
 * ends, so the side that goes first can find the other and erase itself there. Notices, the
 * loading and designing flags and the destroying mark all travel from an owner down to what it
 * owns.
 */
#include "forms/component.h"

#include <algorithm>

namespace {

// Only ASCII letters, digits and underscores pass, and a digit may not come first: Edit1 is
// accepted, 1Edit is not.
bool IsIdentifier(std::u16string_view name) {
    if (name.empty()) return true; // unnamed
    auto letter = [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    };
    if (!letter(name[0])) return false;
    return std::all_of(name.begin(), name.end(),
                       [&](char16_t c) { return letter(c) || (c >= u'0' && c <= u'9'); });
}

char16_t Lower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

} // namespace

bool SameName(std::u16string_view a, std::u16string_view b) {
    // The sizes must match before std::equal runs, because it reads as many characters from b as a
    // has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char16_t x, char16_t y) { return Lower(x) == Lower(y); });
}

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    BeforeDestruction();
}

void TComponent::Free(TComponent* component) {
    if (!component) return;
    component->BeforeDestruction();
    delete component;
}

void TComponent::BeforeDestruction() {
    // Free and then the destructor both arrive here for the same object; the flag makes the second
    // pass end at once.
    if (destruction_started_) return;
    destruction_started_ = true;
    Destroying();
    // Links go first, while the owned components still exist. The owner is told last, when nothing
    // below this component is left.
    RemoveNotificationLinks();
    DestroyComponents();
    if (owner_) owner_->RemoveComponent(this);
}

void TComponent::Destroying() {
    if (state_.Contains(csDestroying)) return;
    state_.Include(csDestroying);
    for (TComponent* c : components_) c->Destroying();
}

void TComponent::RemoveNotificationLinks() {
    // Tell everyone who asked; each drops its own link back to us in Notification.
    while (!free_notifies_.empty()) {
        TComponent* other = free_notifies_.back();
        // Both ends of the link are erased before the other side is told, so a handler that calls
        // RemoveFreeNotification finds nothing left to remove.
        free_notifies_.pop_back();
        auto& back = other->free_notifies_;
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
        // The owner is left out because it hears opRemove from RemoveComponent at the end of
        // BeforeDestruction.
        if (other != owner_) other->Notification(this, opRemove);
    }
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount()) return nullptr;
    return components_[static_cast<std::size_t>(index)];
}

int TComponent::ComponentIndex() const {
    if (!owner_) return -1;
    auto& list = owner_->components_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(std::u16string_view name) const {
    if (name.empty()) return nullptr;
    for (TComponent* c : components_)
        if (SameName(c->name_, name)) return c;
    return nullptr;
}

bool TComponent::SetName(std::u16string_view name) {
    if (SameName(name, name_) && name == name_) return true;
    if (!IsIdentifier(name)) return false;
    if (owner_ && !name.empty()) {
        // The search ignores case and may find this component itself, which is allowed: edit1 can
        // become Edit1.
        TComponent* other = owner_->FindComponent(name);
        if (other && other != this) return false;
    }
    name_ = name;
    return true;
}

void TComponent::InsertComponent(TComponent* component) {
    if (!component || component == this || component->owner_ == this) return;
    // A newcomer whose name is already taken here loses its name instead of being refused, which
    // keeps names unique within the owner.
    if (!component->name_.empty() && FindComponent(component->name_)) component->name_.clear();
    if (component->owner_) component->owner_->RemoveComponent(component);
    Insert(component);
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    if (!component || component->owner_ != this) return;
    // Sent while the component is still in the list and still has its owner; NotifyOwnedOf leaves
    // out the component itself.
    Notification(component, opRemove);
    Remove(component);
}

void TComponent::Insert(TComponent* component) {
    components_.push_back(component);
    component->owner_ = this;
}

void TComponent::Remove(TComponent* component) {
    components_.erase(std::remove(components_.begin(), components_.end(), component), components_.end());
    component->owner_ = nullptr;
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        TComponent* last = components_.back();
        // Unlinking first shortens the list on every pass and clears the child's owner, so its
        // BeforeDestruction does not call RemoveComponent on this one.
        Remove(last);
        Free(last);
    }
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove && component) RemoveFreeNotification(component);
    NotifyOwnedOf(component, operation);
}

void TComponent::NotifyOwnedOf(TComponent* component, TOperation operation) {
    // A handler may free components; walk by index against the live list.
    for (std::size_t i = components_.size(); i-- > 0;) {
        // If a handler at index 4 of five components frees three of them, indexes 3 and 2 are
        // skipped and the walk goes on at 1.
        if (i >= components_.size()) continue;
        TComponent* c = components_[i];
        if (c != component) c->Notification(component, operation);
    }
}

void TComponent::FreeNotification(TComponent* component) {
    if (!component || component == this) return;
    if (std::find(free_notifies_.begin(), free_notifies_.end(), component) == free_notifies_.end()) {
        // Stored before the call back, which ends the mutual recursion: the other side adds its
        // half, calls here again and finds the entry present.
        free_notifies_.push_back(component);
        component->FreeNotification(this);
    }
    state_.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    auto it = std::find(free_notifies_.begin(), free_notifies_.end(), component);
    if (it == free_notifies_.end()) return;
    // Erased before the other side is called, so its call back finds nothing and returns.
    free_notifies_.erase(it);
    component->RemoveFreeNotification(this);
}

void TComponent::SetDesigning(bool value) {
    state_.Set(csDesigning, value);
    for (TComponent* c : components_) c->SetDesigning(value);
}

void TComponent::BeginLoading() {
    state_.Include(csLoading);
    for (TComponent* c : components_) c->BeginLoading();
}

void TComponent::EndLoading() {
    // Collect first: Loaded may create or free components. One freed meanwhile is no longer in
    // the tree and is skipped without being touched.
    std::vector<TComponent*> loaded;
    // Depth first, with each owner ahead of the components it owns.
    auto collect = [&](auto&& self, TComponent* c) -> void {
        loaded.push_back(c);
        for (TComponent* child : c->components_) self(self, child);
    };
    collect(collect, this);
    // Compares addresses only, walking down from the root, so a pointer to a freed component is
    // never followed.
    auto in_tree = [this](const TComponent* wanted) {
        auto find = [&](auto&& self, const TComponent* c) -> bool {
            if (c == wanted) return true;
            return std::any_of(c->components_.begin(), c->components_.end(),
                               [&](const TComponent* child) { return self(self, child); });
        };
        return find(find, this);
    };
    // The IsLoading test passes over a component whose loading has already been ended, for
    // instance by a handler that ran earlier in this loop.
    for (TComponent* c : loaded)
        if (in_tree(c) && c->IsLoading()) c->Loaded();
    AfterLoading();
}

void TComponent::Loaded() {
    state_.Exclude(csLoading);
}
