#include "Handle.h"

#include <unistd.h>

void CloseHandle(HANDLE& h)
{
    const int fd = FdFromHandle(h);
    if (fd >= 0)
        ::close(fd);
    h = nullptr;
}
