// Standard output as the command writes it: the first failure to write it is kept, so that the
// command can say so instead of ending as if all had been written.
#pragma once

#include <array>
#include <streambuf>
#include <string>

namespace Corvane::Helx7100::Cli {

/// The buffer of std::cout while it lives, writing to file descriptor 1: line by line to a terminal.
class StandardOutput : public std::streambuf {
public:
    StandardOutput();
    ~StandardOutput() override;
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    /// Writes what is held and closes standard output: empty, or why something written to it was lost.
    std::string close();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize size) override;
    int sync() override;

private:
    /// Writes what is held; after a failure, what follows is dropped.
    bool drain();

    std::array<char, 1 << 16> buffer_{};
    int error_ = 0;
    bool byLine_;
    std::streambuf* saved_;
};

}  // namespace Corvane::Helx7100::Cli
