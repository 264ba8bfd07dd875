// 点推码 opening beside a damaged rule library whose count of formulas is far above what its bytes
// hold or what a library holds: the library is told as damaged and the dialog opens, and no single
// allocation on the way asks for more than a few times the file's size. This program replaces
// operator new with one that refuses any request above a limit while armed, so it is a program of
// its own: no other test runs under the replacement.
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

// Damaged libraries whose counts claim more than their bytes can back, or more rules than a library
// holds: each told at opening, the list empty, and no single request on the way asks for more than
// four times the file's size.
TEST_F(FormulaLibraryAllocTest, ADamagedCountAsksForNoMoreThanTheFileHolds)
{
    // The count of the first array for n formulas (0xFFFF, then n as uint32).
    const auto counted = [](uint32_t n) {
        Bytes bytes = {0xFF, 0xFF};
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>((n >> (8 * i)) & 0xFF));
        return bytes;
    };
    // 4,000,000 formulas claimed, broken off at the first by a length form the writer never makes
    // (the count's word alone would ask for 4,000,000 strings).
    Bytes broken = counted(4000000);
    broken.insert(broken.end(), {0xFF, 0xFE, 0xFF});
    broken.resize(broken.size() + 4000000, 0x20);
    // Nine million empty formulas, whole, and no name list after them: reading the formulas before
    // finding the names missing would ask for 32 bytes per byte of the file.
    Bytes noNames = counted(9000000);
    noNames.resize(noNames.size() + 9000000, 0);
    // Three million rules, each of an empty formula, name and axis: whole arrays that agree, so
    // the bytes back every count, but holding them would ask for 32 bytes per byte of the file.
    Bytes wholeArrays;
    for (int a = 0; a < 3; ++a) {
        const Bytes count = counted(3000000);
        wholeArrays.insert(wholeArrays.end(), count.begin(), count.end());
        wholeArrays.resize(wholeArrays.size() + 3000000, 0);
    }
    const struct {
        const char* what;
        const Bytes& bytes;
    } cases[] = {{"a length form never written", broken},
                 {"the name list missing", noNames},
                 {"three whole arrays of millions of rules", wholeArrays}};
    OpenGroups({{"front"}});
    ClickBar(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shelltest::WriteBytes(LibraryPath(), c.bytes);
        CMessageBoxCapture box;
        g_limit = 4 * c.bytes.size();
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
        dlg->reject();
        shelltest::ProcessEvents();
    }
}

} // namespace formula_library_alloc_test
