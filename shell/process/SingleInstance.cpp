#include "process/SingleInstance.h"

#include "process/InstanceLock.h"

CInstanceLock* g_hInstanceMutex = nullptr;
uint32_t g_dwInstanceMutexError = 0;

void CreateSingleInstanceMutex(const char* name)
{
    CloseSingleInstanceMutex();
    g_hInstanceMutex = new CInstanceLock;
    g_hInstanceMutex->Acquire(name);
    g_dwInstanceMutexError = g_hInstanceMutex->AlreadyHeld() ? ERROR_ALREADY_EXISTS : 0;
}

void CloseSingleInstanceMutex()
{
    delete g_hInstanceMutex;
    g_hInstanceMutex = nullptr;
    g_dwInstanceMutexError = 0;
}
