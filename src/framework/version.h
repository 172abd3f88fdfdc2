// The program's name and version as the user sees them.
#pragma once

namespace kavrel {

inline constexpr const char* ProgramName = "Kavrel";
inline constexpr const char* ProgramVersion = "0.1";

} // namespace kavrel
