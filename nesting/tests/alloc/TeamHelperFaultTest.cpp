// A helper thread of a search that runs out of memory in the middle of a step: the search must end
// keeping its best lay, as when its own thread fails. The only failure a helper can meet is a failed
// allocation, so this program replaces operator new with one that fails on request on any thread but
// the test's own (the search's own thread is the caller's; the helpers are the engine's). It is a
// program of its own so that no other test runs under the replacement.
#include "InstanceReader.h"
#include "LayVerifier.h"
#include "Nester.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace {

std::atomic<bool> g_armed{false};
std::atomic<long> g_allocationsLeft{0}; // on other threads, before the next one fails
std::atomic<long> g_failed{0};
std::thread::id g_testThread;

} // namespace

void* operator new(std::size_t size)
{
    if (g_armed.load() && std::this_thread::get_id() != g_testThread && g_allocationsLeft.fetch_sub(1) <= 0) {
        g_failed.fetch_add(1);
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// A temporary buffer is taken with the non-throwing form and given back with the plain delete, so
// that form comes from malloc too (it fails like the other).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The compiler takes the replacement's malloc and free for a mismatch with the operator new it
// replaces.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace nest;

// Fails the first allocation on the helper thread (while it takes its first state) or its last one
// (counted in a run where none fails: late in the search, a step's weights or list of colliding
// copies growing): either way the lay is the best the search had, it is sound and nothing is thrown.
TEST(TeamHelperFault, AFailedAllocationOnAHelperKeepsTheBestLay)
{
    const CNestInstance instance =
        CInstanceReader::ReadFile(std::string(SUITE_TEST_DATA_DIR) + "/shirts.json");
    CNestOptions options;
    options.m_seconds = 600;
    options.m_iterations = 300;
    options.m_threads = 2;
    g_testThread = std::this_thread::get_id();
    constexpr long kMany = 1L << 40;
    g_allocationsLeft = kMany;
    g_armed = true;
    const CLayResult whole = CNester::Nest(instance, options);
    g_armed = false;
    const long helperAllocations = kMany - g_allocationsLeft.load();
    ASSERT_GE(helperAllocations, 2);
    EXPECT_TRUE(CLayVerifier::Check(instance, whole).empty());
    for (long after : {0L, helperAllocations - 1}) {
        SCOPED_TRACE(after);
        long lays = 0;
        CLayResult last;
        const NestProgress progress = [&](const CLayResult& lay) {
            ++lays;
            last = lay;
        };
        g_failed = 0;
        g_allocationsLeft = after;
        g_armed = true;
        CLayResult lay;
        EXPECT_NO_THROW(lay = CNester::Nest(instance, options, progress));
        g_armed = false;
        EXPECT_EQ(g_failed.load(), 1);
        ASSERT_GE(lays, 1);
        EXPECT_EQ(lay.m_usedLength, last.m_usedLength);
        EXPECT_EQ(lay.m_placements.size(), 99u);
        EXPECT_TRUE(lay.m_unplacedItems.empty());
        EXPECT_TRUE(CLayVerifier::Check(instance, lay).empty());
    }
}
