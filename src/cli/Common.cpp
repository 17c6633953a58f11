#include "Common.h"

#include "BlueprintReading.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Corvane::Helx7100::Cli {

const char* const kRxSlotNames[Native::Profile::kRxChannelCount] = {"Rx1",  "Rx2",  "ORx1", "ORx2",
                                                                    "ILB1", "ILB2", "ELB1", "ELB2"};
const char* const kTxSlotNames[Native::Profile::kTxChannelCount] = {"Tx1", "Tx2"};

Failure::Failure(std::string file, std::string summary, std::vector<std::string> details)
    : std::runtime_error(file + ": " + summary), summary_(std::move(summary)), details_(std::move(details)) {}

std::vector<std::string> Failure::reasons() const { return details_.empty() ? std::vector{summary_} : details_; }

std::string Failure::report() const {
    std::string text = std::string(what()) + "\n";
    for (const std::string& detail : details_) text += "    " + detail + "\n";
    return text;
}

std::string fileName(const std::string& path) { return path == "-" ? "standard input" : path; }

StandardOutputToError::StandardOutputToError() : saved_(std::cout.rdbuf(std::cerr.rdbuf())) {}

StandardOutputToError::~StandardOutputToError() { std::cout.rdbuf(saved_); }

void clearMessageStores() {
    Native::ErrorHandler::messages_.clear();
    Native::ErrorHandler::exceptions_.clear();
}

namespace {

std::string systemError(int error) { return std::strerror(error); }

/// Maps a file's pages in one call where the system can, rather than one fault at a time.
#if defined(MAP_POPULATE)
constexpr int kMapAtOnce = MAP_POPULATE;
#else
constexpr int kMapAtOnce = 0;
#endif

/// The text of the document at path, refused unread when it is larger than any blueprint.
std::string readDocument(const std::string& path) {
    const auto tooLarge = [&] {
        return Failure(fileName(path),
                       "is larger than " + std::to_string(kLargestDocument >> 20) + " MiB; no blueprint document is");
    };
    std::string text;
    if (path == "-") {
        std::vector<char> buffer(1 << 16);
        while (std::cin.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || std::cin.gcount() > 0) {
            text.append(buffer.data(), static_cast<std::size_t>(std::cin.gcount()));
            if (text.size() > kLargestDocument) throw tooLarge();
        }
        return text;
    }
    if (std::filesystem::is_directory(path)) throw Failure(path, "cannot be read: it is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure(path, "cannot be read: " + systemError(errno));
    std::error_code error;
    if (std::filesystem::file_size(path, error) > kLargestDocument && !error) throw tooLarge();
    std::ostringstream contents;
    contents << in.rdbuf();
    if (in.bad()) throw Failure(path, "cannot be read: " + systemError(errno));
    text = contents.str();
    if (text.size() > kLargestDocument) throw tooLarge();
    return text;
}

}  // namespace

Native::Helx7100Blueprint loadBlueprint(const std::string& path) { return blueprintFromText(path, readDocument(path)); }

Native::Helx7100Blueprint blueprintFromText(const std::string& file, const std::string& text) {
    clearMessageStores();
    return onFile(file, [&] {
        const std::vector<std::string> faults = documentFaults(text);
        if (faults.size() == 1) throw Failure(fileName(file), faults[0]);
        if (!faults.empty())
            throw Failure(fileName(file), "the document has " + std::to_string(faults.size()) + " faults", faults);
        Native::Helx7100Blueprint blueprint;
        blueprint.LoadRAW(text);
        return blueprint;
    });
}

Development develop(const std::string& path, const Native::Helx7100Blueprint& blueprint, bool redesign) {
    Development development;
    Native::ProfileArchitect architect;
    Native::DesignSummary summary;  // required by the call, left empty
    const int status =
        onFile(path, [&] { return architect.Profile_Develop(development.profile, summary, blueprint, redesign); });
    development.warnings = std::move(Native::ErrorHandler::messages_);
    clearMessageStores();
    if (status != 0)
        throw Failure(fileName(path), "no profile can be designed (status " + std::to_string(status) + ")",
                      std::move(development.warnings));
    return development;
}

ProfileOutputs profileOutputs(Native::Profile& profile, const std::string& resources, const std::string& silicon) {
    ProfileOutputs outputs;
    outputs.profileDocument = profile.Export();
    {
        const StandardOutputToError progress;
        outputs.streamImage = profile.StreamImage_Get(resources, silicon);
    }
    outputs.streamSettings = profile.GenerateHelx7100StreamSettings()->settingsDocument();
    return outputs;
}

namespace {

/// A temporary file beside the target, removed unless released.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& target) {
        static unsigned counter = 0;
        const std::string base = "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-";
        for (;;) {
            path_ = target.parent_path() / (base + std::to_string(counter++));
            descriptor_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (descriptor_ >= 0) return;
            if (errno != EEXIST) throw Failure(target.string(), "cannot be written: " + systemError(errno));
        }
    }
    ~TemporaryFile() {
        if (descriptor_ >= 0) ::close(descriptor_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    /// Writes the pieces in order and closes the file; an errno on failure, else 0.
    int write(const std::vector<std::string_view>& pieces) {
        for (std::string_view bytes : pieces) {
            while (!bytes.empty()) {
                const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
                if (written < 0) {
                    if (errno == EINTR) continue;
                    return errno;
                }
                bytes.remove_prefix(static_cast<std::size_t>(written));
            }
        }
        return close();
    }

    /// 0, or the errno of a failed close.
    int close() {
        const int result = ::close(descriptor_);
        descriptor_ = -1;
        return result == 0 ? 0 : errno;
    }

    const std::filesystem::path& path() const { return path_; }
    void release() { path_.clear(); }

private:
    std::filesystem::path path_;
    int descriptor_ = -1;
};

/// Whether the file holds exactly the pieces in order: its size, then its bytes as the system
/// reads them back, mapped rather than copied.
bool holds(const std::filesystem::path& path, const std::vector<std::string_view>& pieces) {
    std::size_t size = 0;
    for (const std::string_view piece : pieces) size += piece.size();
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat status {};
    bool same =
        ::fstat(descriptor, &status) == 0 && status.st_size >= 0 && static_cast<std::size_t>(status.st_size) == size;
    if (same && size > 0) {
        void* const mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED | kMapAtOnce, descriptor, 0);
        same = mapped != MAP_FAILED;
        if (same) {
            const char* at = static_cast<const char*>(mapped);
            for (const std::string_view piece : pieces) {
                same = same && std::memcmp(at, piece.data(), piece.size()) == 0;
                at += piece.size();
            }
            ::munmap(mapped, size);
        }
    }
    ::close(descriptor);
    return same;
}

}  // namespace

void writeOutputs(const std::vector<Output>& outputs) {
    std::vector<std::unique_ptr<TemporaryFile>> files;
    for (const Output& output : outputs) {
        files.push_back(std::make_unique<TemporaryFile>(output.path));
        if (const int error = files.back()->write(output.pieces))
            throw Failure(output.path, "cannot be written: " + systemError(error));
        if (!holds(files.back()->path(), output.pieces))
            throw Failure(output.path, "was not written whole: the file does not hold what was written");
    }
    std::vector<std::string> renamed;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (std::rename(files[i]->path().c_str(), outputs[i].path.c_str()) != 0) {
            const int error = errno;
            for (const std::string& done : renamed) ::unlink(done.c_str());
            throw Failure(outputs[i].path, "cannot be written: " + systemError(error));
        }
        files[i]->release();
        renamed.push_back(outputs[i].path);
    }
}

void writeOutputWith(const std::string& target, const std::function<void(const std::string&)>& write) {
    TemporaryFile file(target);
    if (const int error = file.close()) throw Failure(target, "cannot be written: " + systemError(error));
    write(file.path().string());
    std::error_code error;
    if (std::filesystem::file_size(file.path(), error) == 0 || error)
        throw Failure(target, "was not written: the library left the file empty");
    if (std::rename(file.path().c_str(), target.c_str()) != 0)
        throw Failure(target, "cannot be written: " + systemError(errno));
    file.release();
}

void createFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw Failure(folder, "the folder cannot be created: " + error.message());
}

}  // namespace Corvane::Helx7100::Cli
