/*
 * Runs jobs on a GlyThreadBank and counts, in one atomic slot per band, how often the callback
 * came, so a skipped or repeated band shows as a value other than 1. The counters are read once
 * RunBands has returned. A test acquires the bank first and releases it after its last job.
 */
#include "tests/glyphorra/glyphorra_lib.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

namespace {

struct Bands {
    std::vector<std::atomic<int>> Runs;
    std::atomic<int> Count{0};
    GlyThreadBank* Bank = nullptr;
    bool Nested = false;
    explicit Bands(int n) : Runs(static_cast<std::size_t>(n)) {}
    static void Run(void* ctx, std::int32_t i, std::int32_t count) {
        auto* b = static_cast<Bands*>(ctx);
        b->Runs[static_cast<std::size_t>(i)]++;
        b->Count = count;
        // The inner job goes to the same bank while the outer one is still running. inner has
        // Nested false, so it stops one level down.
        if (b->Nested) {
            Bands inner(3);
            b->Bank->RunBands(&Bands::Run, &inner, 3);
            for (auto& r : inner.Runs) EXPECT_EQ(r.load(), 1);
        }
    }
};

TEST(ThreadBank, EveryBandRunsExactlyOnce) {
    GlyThreadBank* bank = GlyphorraLib::Get().AcquireBank();
    ASSERT_NE(bank, nullptr);
    EXPECT_GE(bank->ThreadCount(), 1);
    for (int n : {1, 2, 7, 64, 500}) {
        Bands b(n);
        bank->RunBands(&Bands::Run, &b, n);
        for (auto& r : b.Runs) EXPECT_EQ(r.load(), 1) << n;
        EXPECT_EQ(b.Count.load(), n);
    }
    bank->RunBands(&Bands::Run, nullptr, 0); // nothing to do, nothing called
    bank->Release();
}

TEST(ThreadBank, NestedAndConcurrentJobsComplete) {
    GlyThreadBank* bank = GlyphorraLib::Get().AcquireBank();
    Bands outer(8);
    outer.Bank = bank;
    outer.Nested = true;
    std::thread other([&] {
        Bands b(40);
        bank->RunBands(&Bands::Run, &b, 40);
        for (auto& r : b.Runs) EXPECT_EQ(r.load(), 1);
    });
    bank->RunBands(&Bands::Run, &outer, 8);
    // Joined before Release(), because the other thread's job uses the same bank pointer.
    other.join();
    for (auto& r : outer.Runs) EXPECT_EQ(r.load(), 1);
    bank->Release();
}

} // namespace
