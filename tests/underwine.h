#pragma once

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// Whether the test runs under Wine, whose gaps some tests skip for: Wine's ntdll exports its
// version, Windows' does not.
inline bool underWine()
{
#ifdef Q_OS_WIN
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}
