#pragma once

#include <QString>

#include <array>

// Which of the two programs compared: File 1 (the left pane, the old version) or File 2.
enum class Side { File1, File2 };

inline constexpr std::array<Side, 2> bothSides {Side::File1, Side::File2};

inline constexpr Side otherSide(Side side)
{
    return side == Side::File1 ? Side::File2 : Side::File1;
}

// How the window and the reports name a side to the user: "File 1", "File 2".
inline QString sideLabel(Side side)
{
    return side == Side::File1 ? QStringLiteral("File 1") : QStringLiteral("File 2");
}

// One value for each side, looked up by the side.
template<typename T>
struct PerSide : std::array<T, 2>
{
    T &operator[](Side side) { return std::array<T, 2>::operator[](size_t(side)); }
    const T &operator[](Side side) const { return std::array<T, 2>::operator[](size_t(side)); }
};
