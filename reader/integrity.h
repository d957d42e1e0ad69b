// Whether the program file was altered after the build recorded its checksum.
#pragma once

namespace korvu {

struct Reader;

// False when the program file cannot be read at all.
bool ProgramFileAltered(Reader& r);
inline constexpr const char* kAlteredWarning =
    "Warning: the program file of KORVU was altered ==> program aborted";

}  // namespace korvu
