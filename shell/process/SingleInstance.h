// The single-instance rule of a program: its lock is taken while the program starts, before the
// application object runs, and what taking it gave is kept for the start-up to ask. A second copy
// of the program finds the lock held (183, the system's "already exists") and ends.
#pragma once

#include <cstdint>

class CInstanceLock;

// The lock and what taking it gave: ERROR_ALREADY_EXISTS when another copy of the program holds
// it, else 0.
extern CInstanceLock* g_hInstanceMutex;
extern uint32_t g_dwInstanceMutexError;
constexpr uint32_t ERROR_ALREADY_EXISTS = 183;

// Takes the lock of that name (the program's own fixed GUID); CloseSingleInstanceMutex gives it
// back.
void CreateSingleInstanceMutex(const char* name);
void CloseSingleInstanceMutex();
