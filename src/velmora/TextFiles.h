// Opening the engine's input documents and writing its output documents.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace Corvane::Helx7100::Native {

/// Opens a regular file for reading. Anything else (missing, unreadable, a folder or a device,
/// which would open but not read) throws "Error: File not found." for the given unit and line.
std::ifstream InputFile_Open(const std::string& path, const char* where, int32_t line);

/// Writes the text to a created or truncated file; one that cannot be opened is left unwritten.
void TextFile_Write(const std::string& path, const std::string& text);

}  // namespace Corvane::Helx7100::Native
