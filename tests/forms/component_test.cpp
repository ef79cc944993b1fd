/*
 * Checks how components own, notify, name, load and free one another. Probe components append each
 * event to a journal that belongs to the test, and where order matters the test compares the whole
 * journal, so an extra or misplaced event fails as surely as a missing one. The journal has to be
 * declared before the components, since their destructors still write to it. Two smaller helpers
 * act inside the callbacks themselves: one frees a sibling during loading, the other reads the
 * state during destruction.
 */
#include "forms/component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records construction, loading, notification and destruction into a shared journal.
class Probe : public TComponent {
public:
    Probe(TComponent* owner, std::vector<std::string>& journal, std::string name)
        : TComponent(owner), journal_(journal), name_(std::move(name)) {}
    // Runs before the base destructor, so an owned component logged ahead of its owner was already
    // freed when the owner's destructor body began.
    ~Probe() override { journal_.push_back("free " + name_); }

    void Loaded() override {
        // The loading state is read before the base call, so the entry shows the state in which
        // Loaded was entered.
        journal_.push_back("loaded " + name_ + (IsLoading() ? " (loading)" : ""));
        TComponent::Loaded();
    }
    // Not owned: Notification clears it when the target goes.
    Probe* link = nullptr;

protected:
    void Notification(TComponent* c, TOperation op) override {
        if (op == opRemove && c == link) {
            journal_.push_back(name_ + " drops link");
            link = nullptr;
        }
        TComponent::Notification(c, op);
    }

private:
    std::vector<std::string>& journal_;
    std::string name_;
};

TEST(Component, OwnerFreesOwnedLastCreatedFirst) {
    std::vector<std::string> journal;
    {
        auto root = MakeOwned<Probe>(nullptr, journal, "root");
        auto* a = new Probe(root.get(), journal, "a");
        new Probe(a, journal, "a1");
        new Probe(root.get(), journal, "b");
        EXPECT_EQ(root->ComponentCount(), 2);
        EXPECT_EQ(a->Owner(), root.get());
    }
    // b was created after a, so it goes first; a then frees a1 before itself, and root comes last.
    EXPECT_EQ(journal, (std::vector<std::string>{"free b", "free a1", "free a", "free root"}));
}

TEST(Component, FreeingOwnedEarlyLeavesOwner) {
    std::vector<std::string> journal;
    auto root = MakeOwned<Probe>(nullptr, journal, "root");
    auto* a = new Probe(root.get(), journal, "a");
    auto* b = new Probe(root.get(), journal, "b");
    TComponent::Free(a);
    ASSERT_EQ(root->ComponentCount(), 1);
    EXPECT_EQ(root->Components(0), b);
    // b moved down from index 1 when a left the list.
    EXPECT_EQ(b->ComponentIndex(), 0);
    // A plain delete works as well.
    delete b;
    // Had b stayed in the list, root would free it a second time at the end of the test.
    EXPECT_EQ(root->ComponentCount(), 0);
}

TEST(Component, SiblingsAndFreeNotificationsClearLinks) {
    std::vector<std::string> journal;
    auto root = MakeOwned<Probe>(nullptr, journal, "root");
    auto* menu = new Probe(root.get(), journal, "menu");
    auto* button = new Probe(root.get(), journal, "button");
    button->link = menu;
    // Siblings hear it through the common owner.
    TComponent::Free(menu);
    EXPECT_EQ(button->link, nullptr);

    // Across owners only a free notification tells.
    auto other = MakeOwned<Probe>(nullptr, journal, "other");
    auto* far = new Probe(other.get(), journal, "far");
    button->link = far;
    // Registered on the component that will go, with the one to be told as argument.
    far->FreeNotification(button);
    other.reset();
    EXPECT_EQ(button->link, nullptr);

    // A listener that goes first unregisters itself: freeing the target later must not touch it.
    auto target = MakeOwned<Probe>(nullptr, journal, "target");
    auto listener = MakeOwned<Probe>(nullptr, journal, "listener");
    listener->link = target.get();
    target->FreeNotification(listener.get());
    listener.reset();
    target.reset(); // ASan catches a notification sent to the freed listener
}

TEST(Component, NamesAreIdentifiersUniqueInOwner) {
    auto root = MakeOwned<TComponent>(nullptr);
    auto* a = new TComponent(root.get());
    auto* b = new TComponent(root.get());
    EXPECT_TRUE(a->SetName(u"OkButton"));
    // Differs from a's name only in case, which counts as a duplicate.
    EXPECT_FALSE(b->SetName(u"okbutton"));
    EXPECT_FALSE(b->SetName(u"1st"));
    EXPECT_FALSE(b->SetName(u"with space"));
    EXPECT_TRUE(b->SetName(u"Second_2"));
    EXPECT_EQ(root->FindComponent(u"OKBUTTON"), a);
    EXPECT_EQ(root->FindComponent(u"second_2"), b);
    EXPECT_EQ(root->FindComponent(u""), nullptr);
}

TEST(Component, LoadingPhaseEndsWithLoadedOnEveryComponentInOrder) {
    std::vector<std::string> journal;
    auto root = MakeOwned<Probe>(nullptr, journal, "root");
    auto* a = new Probe(root.get(), journal, "a");
    new Probe(a, journal, "a1");
    new Probe(root.get(), journal, "b");
    root->BeginLoading();
    EXPECT_TRUE(a->IsLoading());
    root->EndLoading();
    EXPECT_FALSE(a->IsLoading());
    EXPECT_FALSE(root->IsLoading());
    // An owner comes before what it owns and siblings follow in creation order, so a1 precedes b:
    // the reverse of freeing.
    EXPECT_EQ(journal, (std::vector<std::string>{"loaded root (loading)", "loaded a (loading)",
                                                 "loaded a1 (loading)", "loaded b (loading)"}));
}

// Frees a component when it is loaded, the way a component that drops a part it no longer needs
// would.
struct Dropper : Probe {
    using Probe::Probe;
    TComponent* victim = nullptr;
    void Loaded() override {
        Probe::Loaded();
        TComponent::Free(victim);
    }
};

TEST(Component, ComponentFreedByAnotherOnesLoadedIsSkipped) {
    std::vector<std::string> journal;
    auto root = MakeOwned<Probe>(nullptr, journal, "root");
    // Creation order matters here: dropper loads before doomed and frees it unloaded, while last
    // shows that the walk goes on past the gap.
    auto* dropper = new Dropper(root.get(), journal, "dropper");
    auto* doomed = new Probe(root.get(), journal, "doomed");
    new Probe(doomed, journal, "doomed child");
    new Probe(root.get(), journal, "last");
    dropper->victim = doomed;
    root->BeginLoading();
    root->EndLoading(); // ASan: nothing freed may be touched
    EXPECT_EQ(journal,
              (std::vector<std::string>{"loaded root (loading)", "loaded dropper (loading)",
                                        "free doomed child", "free doomed", "loaded last (loading)"}));
}

struct DestroyWatcher : TComponent {
    DestroyWatcher(TComponent* owner, bool& seen) : TComponent(owner), seen_(seen) {}
    void BeforeDestruction() override {
        // The owner marks everything it owns before freeing any of it.
        seen_ = IsDestroying();
        // Comes after the reading, so a true in seen_ can't stem from this call.
        TComponent::BeforeDestruction();
    }
    bool& seen_;
};

TEST(Component, DestroyingStateSeenByOwnedDuringFree) {
    bool seen = false;
    auto root = MakeOwned<TComponent>(nullptr);
    new DestroyWatcher(root.get(), seen);
    // Only root is freed directly; the watcher goes through its owner.
    root.reset();
    EXPECT_TRUE(seen);
}

} // namespace
