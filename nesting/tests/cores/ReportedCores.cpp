// Preloaded into the lay engine's tests to make the machine report another number of cores:
// std::thread::hardware_concurrency() asks glibc's get_nprocs(), which this takes the place of.
// SUITE_REPORTED_CORES (read at every call, so a test may change it) gives the number; unset or not
// a positive number, the machine's own count is reported.
#include <cstdlib>
#include <unistd.h>

extern "C" int get_nprocs()
{
    const char* text = std::getenv("SUITE_REPORTED_CORES");
    const long cores = text ? std::strtol(text, nullptr, 10) : 0;
    if (cores > 0 && cores <= 4096)
        return static_cast<int>(cores);
    return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
}
