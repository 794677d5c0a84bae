#pragma once

// The screen's mouse pointer, one value for the whole program (not a stack): setting the
// hourglass twice and the default once leaves the normal arrow.
namespace platform {

inline constexpr int kPointerDefault = 0;
inline constexpr int kPointerHourglass = 11;

void setMousePointer(int shape);
int mousePointer();

} // namespace platform
