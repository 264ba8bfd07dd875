#pragma once

#include <cstdint>

// An open device or port as the programs pass it around (plotter and digitizer ports); null when
// none is open, INVALID_HANDLE_VALUE after a failed open. A handle of an open device carries its
// POSIX file descriptor.
using HANDLE = void*;

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// The handle of an open file descriptor (INVALID_HANDLE_VALUE for a negative one), and back (-1
// for null or INVALID_HANDLE_VALUE).
inline HANDLE HandleFromFd(int fd)
{
    return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd) + 1);
}
inline int FdFromHandle(HANDLE h)
{
    if (h == nullptr || h == INVALID_HANDLE_VALUE)
        return -1;
    return static_cast<int>(reinterpret_cast<intptr_t>(h) - 1);
}
// Whether the handle holds an open device.
inline bool IsOpenHandle(HANDLE h)
{
    return FdFromHandle(h) >= 0;
}
// Closes the device the handle holds and sets it to null; nothing for a handle that holds none.
void CloseHandle(HANDLE& h);
