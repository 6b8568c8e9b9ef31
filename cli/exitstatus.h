#pragma once

// How velkor-diff ends, as diff and cmp do: the one table of its exit status.
namespace ExitStatus {
constexpr int Same = 0;
constexpr int Different = 1;
constexpr int Trouble = 2;

constexpr int of(bool different)
{
    return different ? Different : Same;
}
} // namespace ExitStatus
