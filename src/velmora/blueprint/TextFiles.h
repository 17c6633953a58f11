// Opening the engine's input documents and writing its output files.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

namespace Corvane::Helx7100::Native {

/// Opens a regular file for reading. Anything else (missing, unreadable, a folder or a device,
/// which would open but not read) throws "Error: File not found." for the given unit and line.
std::ifstream InputFile_Open(const std::string& path, const char* where, int32_t line);

/// Replaces the file by the content as a whole. A file that cannot be opened for writing is left
/// unwritten; a write that fails after the open leaves the file as it was and throws
/// "Error: Could not write <path>." for the given unit and line.
void OutputFile_Write(const std::string& path, std::string_view content, const char* where, int32_t line);

}  // namespace Corvane::Helx7100::Native
