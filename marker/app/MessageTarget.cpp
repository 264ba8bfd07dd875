#include "app/MessageTarget.h"

#include <utility>

namespace {

CMessageTarget* g_pMainWnd = nullptr;

} // namespace

CMessageTarget* GetMainWnd()
{
    return g_pMainWnd;
}

CMessageTarget* SetMainWnd(CMessageTarget* window)
{
    return std::exchange(g_pMainWnd, window);
}
