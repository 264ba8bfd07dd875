// 点推码 opening beside a damaged rule library whose count of formulas is far above what its bytes
// hold: the library is told as damaged and the dialog opens, and no single allocation on the way
// asks for more than a few times the file's size. This program replaces operator new with one that
// refuses any request above a limit while armed, so it is a program of its own: no other test runs
// under the replacement.
#include "GradingViewSupport.h"

#include "ExtendFile.h"
#include "MessageBox.h"
#include "SettingsStore.h"
#include "cutpieces/CutPieceInfo.h"
#include "dialogs/PointGradeDlg.h"

#include <QTreeWidget>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

namespace {

std::atomic<bool> g_armed{false};
std::atomic<size_t> g_limit{0};
std::atomic<size_t> g_refused{0}; // the largest request refused

} // namespace

void* operator new(std::size_t size)
{
    if (g_armed.load() && size > g_limit.load()) {
        size_t seen = g_refused.load();
        while (size > seen && !g_refused.compare_exchange_weak(seen, size)) {
        }
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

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

using namespace gradora_test;

namespace formula_library_alloc_test {

class FormulaLibraryAllocTest : public GradingViewTest {
protected:
    void TearDown() override
    {
        g_armed = false;
        if (auto* dlg = dynamic_cast<CPointGradeDlg*>(g_pPointGradeDlg))
            dlg->reject();
        shelltest::ProcessEvents();
        GradingViewTest::TearDown();
        std::error_code ec;
        std::filesystem::remove(LibraryPath(), ec);
    }
    static std::string LibraryPath()
    {
        return (std::filesystem::path(CSettingsStore::Directory()) / "Formulae.fla").string();
    }
};

// A library of 4 MB that claims 4,000,000 formulas and breaks off at its first (a length form the
// writer never makes): told at opening, the list empty; nothing asked for more than 16 MB at once
// (the count's word alone would have asked for 4,000,000 strings).
TEST_F(FormulaLibraryAllocTest, ADamagedCountAsksForNoMoreThanTheFileHolds)
{
    constexpr uint32_t kClaimed = 4000000;
    Bytes library = {0xFF, 0xFF};
    for (int i = 0; i < 4; ++i)
        library.push_back(static_cast<uint8_t>((kClaimed >> (8 * i)) & 0xFF));
    library.insert(library.end(), {0xFF, 0xFE, 0xFF});
    library.resize(library.size() + kClaimed, 0x20);
    shelltest::WriteBytes(LibraryPath(), library);

    OpenGroups({{"front"}});
    ClickBar(0);
    CMessageBoxCapture box;
    g_limit = 16u << 20;
    g_refused = 0;
    g_armed = true;
    Frame()->OnCommand(ID_GRADE_POINT);
    g_armed = false;
    shelltest::ProcessEvents();
    EXPECT_EQ(g_refused.load(), 0u) << "a request of " << g_refused.load() << " bytes";
    auto* dlg = dynamic_cast<CPointGradeDlg*>(g_pPointGradeDlg);
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(box.m_requests.size(), 1u);
    EXPECT_NE(box.m_requests[0].text.find(LibraryPath()), std::string::npos);
    EXPECT_EQ(dlg->m_pRules->topLevelItemCount(), 0);
}

} // namespace formula_library_alloc_test
