/*
 * Opens input files and writes output files, turning a failure into an ErrorHandler error that
 * carries the caller's unit and line.
 */
#include "blueprint/TextFiles.h"

#include <velmora/ErrorHandler.h>

#include <quillet/Utils.h>

#include <filesystem>
#include <system_error>

namespace Corvane::Helx7100::Native {

std::ifstream InputFile_Open(const std::string& path, const char* where, int32_t line) {
    std::error_code error;
    std::ifstream file;
    // The error_code overload returns false for a failed lookup instead of throwing, so a missing
    // path reaches the error below.
    if (std::filesystem::is_regular_file(path, error)) file.open(path);
    if (!file.is_open()) ErrorHandler::CacheAndThrowError("Error: File not found.", where, line);
    return file;
}

void OutputFile_Write(const std::string& path, std::string_view content, const char* where, int32_t line) {
    using Utilities::Utils;
    if (Utils::writeFile(path, content) == Utils::FileWrite::writeFailed) {
        ErrorHandler::CacheAndThrowError("Error: Could not write " + path + ".", where, line);
    }
}

}  // namespace Corvane::Helx7100::Native
