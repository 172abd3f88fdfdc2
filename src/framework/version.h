// The program's name and version as the user sees them. The version is the project's
// (CMakeLists.txt), which the Debian package carries too.
#pragma once

namespace kavrel {

inline constexpr const char* ProgramName = "Kavrel";
inline constexpr const char* ProgramVersion = KAVREL_VERSION;

} // namespace kavrel
