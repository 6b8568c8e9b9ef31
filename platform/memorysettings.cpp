#include "memorysettings.h"

#include <cstdlib> // defines __GLIBC__ where it applies

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

bool tunableSet(const char *name)
{
    const char *tunables = std::getenv("GLIBC_TUNABLES");
    return tunables && std::strstr(tunables, name);
}

void useLargePages(char **argv)
{
    static const char kSetting[] = "glibc.malloc.hugetlb=1";
    if (tunableSet("glibc.malloc.hugetlb"))
        return; // set already, by the user or by the start before this one
    const char *current = std::getenv("GLIBC_TUNABLES");
    const bool hadSettings = current != nullptr;
    const std::string previous = hadSettings ? current : "";
    const std::string value = previous.empty() ? kSetting : previous + ":" + kSetting;
    // By its own name, so that the system lists the program as itself and not as "exe".
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0 || setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0)
        return;
    self[length] = '\0';
    execv(self, argv);
    // Not started again: leave the environment as it came.
    if (hadSettings)
        setenv("GLIBC_TUNABLES", previous.c_str(), 1);
    else
        unsetenv("GLIBC_TUNABLES");
}

void keepFreedMemory()
{
    if (std::getenv("MALLOC_MMAP_MAX_") || tunableSet("glibc.malloc.mmap_max"))
        return;
    // No block gets memory of its own, which would go back to the system when freed: all come
    // from the heap, whose freed space later blocks reuse.
    mallopt(M_MMAP_MAX, 0);
}

} // namespace

void applyMemorySettings(char **argv)
{
    useLargePages(argv);
    keepFreedMemory();
}
void releaseFreedMemory()
{
    malloc_trim(0);
}
#elif defined(_WIN32)
// Windows: large pages need a privilege that users are not given, and the heap has no setting
// read at start, so nothing is set. A block of a megabyte or more gets memory of its own, which
// goes back to the system when it is freed, so there is nothing to give back by asking either.
void applyMemorySettings(char **) { }
void releaseFreedMemory() { }
#else
void applyMemorySettings(char **) { }
void releaseFreedMemory() { }
#endif

#if defined(_WIN32)
#include <windows.h>

qint64 machineMemoryBytes()
{
    MEMORYSTATUSEX status;
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? qint64(status.ullTotalPhys) : 0;
}
#elif defined(__unix__) || defined(__APPLE__)
#include <unistd.h>

qint64 machineMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0;
}
#else
qint64 machineMemoryBytes()
{
    return 0;
}
#endif
