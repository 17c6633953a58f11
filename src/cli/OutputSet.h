// A set of outputs replaced together: after any failure or interrupting signal every target is as
// it was, and after a crash each is its whole old or whole new content.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Corvane::Helx7100::Cli {

/// One file to write and its bytes, given in one piece or in several that follow each other.
struct Output {
    Output(std::string target, std::string_view bytes) : path(std::move(target)), pieces{bytes} {}
    Output(std::string target, std::vector<std::string_view> parts)
        : path(std::move(target)), pieces(std::move(parts)) {}

    std::string path;
    std::vector<std::string_view> pieces;
};

/// The lock file each folder holds while outputs are put in place there; removed afterwards.
inline constexpr const char* kLockFileName = ".velmora.lock";

/// Writes every output whole, or none. Each file goes to a temporary beside its target, is compared
/// with what was written (its size, then its bytes as the system reads them back) and flushed to
/// the disk; then, holding the lock of every target folder, the targets are replaced, each old one
/// kept until all new ones are in place. A failure, or SIGINT, SIGTERM, SIGHUP or SIGPIPE, at any
/// step before that puts every old file back and removes every temporary; a signal then ends the
/// process as it would have. A symbolic link is followed (the file it names is replaced); a device,
/// FIFO or socket is written in place; a folder is refused before anything is written. A replaced
/// file keeps its permission bits, and its owner where the process may set it. folder, when not
/// empty, is made first with its missing parents, and what was made is removed again on failure.
void writeOutputs(const std::vector<Output>& outputs, const std::string& folder = "");

/// The same for one output that write makes itself at the path it is given (the library's own
/// writers); the file must hold something.
void writeOutputWith(const std::string& target, const std::function<void(const std::string&)>& write);

}  // namespace Corvane::Helx7100::Cli
