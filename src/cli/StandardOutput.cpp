/*
 * Takes the place of std::cout's buffer from construction to destruction and sends what it holds
 * to file descriptor 1. A full buffer, a flush, a newline bound for a terminal and close() all go
 * through drain(), which keeps the first errno in error_ for close() to put into words.
 */
#include "StandardOutput.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include <unistd.h>

namespace Corvane::Helx7100::Cli {

StandardOutput::StandardOutput() : byLine_(::isatty(STDOUT_FILENO) == 1), saved_(std::cout.rdbuf(this)) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

StandardOutput::~StandardOutput() { std::cout.rdbuf(saved_); }

std::string StandardOutput::close() {
    drain();
    // Nothing to close is no loss: a closed standard output fails the first write instead.
    if (::close(STDOUT_FILENO) != 0 && errno != EBADF && error_ == 0) error_ = errno;
    return error_ == 0 ? "" : std::strerror(error_);
}

StandardOutput::int_type StandardOutput::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    // The buffer has just been emptied, so sputc stores the character without coming back here.
    if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

std::streamsize StandardOutput::xsputn(const char* text, std::streamsize size) {
    const std::streamsize put = std::streambuf::xsputn(text, size);
    if (byLine_ && std::memchr(text, '\n', static_cast<std::size_t>(size)) != nullptr) drain();
    return put;
}

int StandardOutput::sync() { return drain() ? 0 : -1; }

bool StandardOutput::drain() {
    const char* at = pbase();
    // A write may take only part: of 10 bytes with 4 taken, the next turn offers the other 6.
    while (error_ == 0 && at < pptr()) {
        const ssize_t written = ::write(STDOUT_FILENO, at, static_cast<std::size_t>(pptr() - at));
        if (written >= 0)
            at += written;
        else if (errno != EINTR)
            error_ = errno;
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
}

}  // namespace Corvane::Helx7100::Cli
