#include "largepages.h"

#include <cstdlib> // defines __GLIBC__ where it applies

#if defined(__linux__) && defined(__GLIBC__)
#include <cstring>
#include <string>
#include <unistd.h>

void useLargePages(char **argv)
{
    static const char kSetting[] = "glibc.malloc.hugetlb=1";
    const char *current = std::getenv("GLIBC_TUNABLES");
    if (current && std::strstr(current, "glibc.malloc.hugetlb"))
        return; // set already, by the user or by the start before this one
    const std::string value
            = current && *current ? std::string(current) + ":" + kSetting : std::string(kSetting);
    if (setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0)
        return;
    execv("/proc/self/exe", argv);
}
#else
void useLargePages(char **) { }
#endif
