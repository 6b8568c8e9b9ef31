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
#else
void useLargePages(char **) { }
#endif
