#include "OutputSet.h"

#include "Failure.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Corvane::Helx7100::Cli {

namespace {

namespace fs = std::filesystem;

Failure unwritable(const std::string& name, int error) {
    return Failure(name, std::string("cannot be written: ") + std::strerror(error));
}

/// The folder a path lies in, "." for a bare name.
std::string folderOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

/// Catches SIGINT, SIGTERM, SIGHUP and SIGPIPE while it lives (those the process does not ignore),
/// so that the work can be taken back first; then ends the process with the signal caught. The
/// handlers do not restart calls, so that a wait for a lock or for a FIFO's reader ends too.
class SignalsDeferred {
public:
    SignalsDeferred() {
        struct sigaction action {};
        action.sa_handler = [](int signal) { caught_ = signal; };
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            ::sigaction(kSignals[i], nullptr, &saved_[i]);
            if (saved_[i].sa_handler != SIG_IGN) ::sigaction(kSignals[i], &action, nullptr);
        }
    }
    ~SignalsDeferred() {
        for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &saved_[i], nullptr);
        if (caught_ != 0) ::raise(caught_);
    }
    SignalsDeferred(const SignalsDeferred&) = delete;
    SignalsDeferred& operator=(const SignalsDeferred&) = delete;

    /// Stops the work on the output named when a signal came.
    static void check(const std::string& name) {
        if (caught_ != 0) throw Failure(name, "cannot be written: interrupted by a signal");
    }

private:
    static constexpr std::array<int, 4> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
    static volatile std::sig_atomic_t caught_;
    std::array<struct sigaction, kSignals.size()> saved_{};
};

volatile std::sig_atomic_t SignalsDeferred::caught_ = 0;

/// Flushes the file or folder at path to the disk; a failure is reported for the output named.
void flushToDisk(const std::string& name, const std::string& path, int flags) {
    const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC);
    if (descriptor < 0) throw unwritable(name, errno);
    const int result = ::fsync(descriptor);
    const int error = errno;
    ::close(descriptor);
    if (result != 0 && error != EINVAL) throw unwritable(name, error);  // EINVAL: nothing to flush
}

/// The folders made for a set, removed again (deepest first, only while empty) unless kept.
class MadeFolders {
public:
    /// Makes folder and its missing parents.
    explicit MadeFolders(const std::string& folder) {
        if (folder.empty()) return;
        std::vector<fs::path> missing;
        struct stat status {};
        for (fs::path at = folder; !at.empty() && ::lstat(at.c_str(), &status) != 0 && errno == ENOENT;
             at = at.parent_path())
            missing.push_back(at);
        for (auto at = missing.rbegin(); at != missing.rend(); ++at) {
            if (::mkdir(at->c_str(), 0777) == 0)
                made_.push_back(at->string());
            else if (errno != EEXIST)
                fail(folder, errno);
        }
        if (::stat(folder.c_str(), &status) != 0) fail(folder, errno);
        if (!S_ISDIR(status.st_mode)) fail(folder, EEXIST);
    }
    ~MadeFolders() { remove(); }
    MadeFolders(const MadeFolders&) = delete;
    MadeFolders& operator=(const MadeFolders&) = delete;

    void keep() { made_.clear(); }

private:
    void remove() {
        for (auto at = made_.rbegin(); at != made_.rend(); ++at) ::rmdir(at->c_str());
        made_.clear();
    }

    [[noreturn]] void fail(const std::string& folder, int error) {
        remove();
        throw Failure(folder, std::string("the folder cannot be created: ") + std::strerror(error));
    }

    std::vector<std::string> made_;
};

/// The command's names for its temporaries, short enough to sit beside any file name:
/// ".velmora-PID-N.tmp".
bool isTemporaryName(const std::string& name) {
    const std::string head = ".velmora-", tail = ".tmp";
    if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::string middle = name.substr(head.size(), name.size() - head.size() - tail.size());
    const std::size_t dash = middle.find('-');
    const auto digits = [](const std::string& text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return dash != std::string::npos && digits(middle.substr(0, dash)) && digits(middle.substr(dash + 1));
}

std::string temporaryName(const std::string& folder) {
    static unsigned counter = 0;
    return (fs::path(folder) / (".velmora-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp"))
        .string();
}

/// Calls make with fresh temporary names in folder until one is not taken; the name, or nullopt
/// with errno set.
template <typename Make>
std::optional<std::string> freshName(const std::string& folder, Make make) {
    for (;;) {
        const std::string name = temporaryName(folder);
        if (make(name)) return name;
        if (errno != EEXIST) return std::nullopt;
    }
}

/// The lock of one folder: an advisory lock on its lock file, which is removed before the lock is
/// let go. A run that finds the file gone or replaced once it holds the lock takes it again, so
/// two runs never hold it at once. Temporaries live only while their run holds the lock: any found
/// by the holder were left by a run that died, and are removed.
class FolderLock {
public:
    FolderLock(const std::string& folder, const std::string& output)
        : folder_(folder), output_(output), path_((fs::path(folder) / kLockFileName).string()) {
        for (;;) {
            descriptor_ = ::open(path_.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (descriptor_ < 0) throw unwritable(output, errno);
            while (::flock(descriptor_, LOCK_EX) != 0) {
                const int error = errno;
                if (error != EINTR) {
                    ::close(descriptor_);
                    throw unwritable(output, error);
                }
                closeOnSignal(output);
            }
            struct stat held {};
            struct stat named {};
            if (::fstat(descriptor_, &held) == 0 && ::stat(path_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino)
                break;
            ::close(descriptor_);
            closeOnSignal(output);
        }
        removeLeftovers(folder);
    }
    ~FolderLock() {
        ::unlink(path_.c_str());
        ::close(descriptor_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    /// Flushes the folder's entries to the disk, so that the files put in place stay there.
    void flushFolder() const { flushToDisk(output_, folder_, O_RDONLY | O_DIRECTORY); }

private:
    void closeOnSignal(const std::string& output) {
        try {
            SignalsDeferred::check(output);
        } catch (...) {
            ::close(descriptor_);
            throw;
        }
    }

    static void removeLeftovers(const std::string& folder) {
        DIR* const entries = ::opendir(folder.c_str());
        if (entries == nullptr) return;
        while (const dirent* entry = ::readdir(entries))
            if (isTemporaryName(entry->d_name)) ::unlinkat(::dirfd(entries), entry->d_name, 0);
        ::closedir(entries);
    }

    std::string folder_, output_, path_;
    int descriptor_ = -1;
};

/// The file a write to path lands in: each symbolic link followed, a dangling one to the name it
/// gives.
std::string followLinks(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {  // as many as the system follows
        std::array<char, PATH_MAX> link{};
        const ssize_t size = ::readlink(path.c_str(), link.data(), link.size());
        if (size < 0) break;
        const fs::path to(std::string(link.data(), static_cast<std::size_t>(size)));
        path = to.is_absolute() ? to.string() : (fs::path(path).parent_path() / to).string();
    }
    return path;
}

/// One output of a set: where it goes and the files that stand in for it on the way.
struct Target {
    std::string name;  ///< as the command was given it
    std::string path;  ///< the file that is replaced
    bool inPlace = false;
    std::optional<struct stat> old;  ///< the file replaced, if there is one
    std::string temporary;           ///< the new file until it is in place
    std::string backup;              ///< the old file while the new ones are put in place
    bool movedAside = false;         ///< the backup is the old file itself, not a second link to it
    bool placed = false;
};

/// Where each output of a set is written before it is put in place, and the putting in place.
class Replacement {
public:
    Replacement(const std::vector<std::string>& names, const std::string& folder) : made_(folder) {
        try {
            for (const std::string& name : names) targets_.push_back(resolved(name));
            lockFolders();
            for (Target& target : targets_)
                if (!target.inPlace) createTemporary(target);
        } catch (...) {
            takeBack();
            throw;
        }
    }
    ~Replacement() {
        if (!committed_) takeBack();
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    /// The file output i is written to.
    const std::string& file(std::size_t i) const {
        return targets_[i].inPlace ? targets_[i].path : targets_[i].temporary;
    }
    bool inPlace(std::size_t i) const { return targets_[i].inPlace; }

    /// Puts every new file in place, or none.
    void commit() {
        for (Target& target : targets_) {
            if (target.inPlace) continue;
            SignalsDeferred::check(target.name);
            flushToDisk(target.name, target.temporary, O_RDONLY);
            keepModeAndOwner(target);
        }
        for (Target& target : targets_) {
            if (!target.old) continue;
            keepOld(target);
            SignalsDeferred::check(target.name);
        }
        for (Target& target : targets_) {
            if (target.inPlace) continue;
            if (::rename(target.temporary.c_str(), target.path.c_str()) != 0) throw unwritable(target.name, errno);
            target.placed = true;
            SignalsDeferred::check(target.name);
        }
        for (const auto& lock : locks_) lock->flushFolder();
        for (const Target& target : targets_) SignalsDeferred::check(target.name);
        committed_ = true;
        for (const Target& target : targets_)
            if (!target.backup.empty()) ::unlink(target.backup.c_str());
        locks_.clear();
        made_.keep();
    }

private:
    static Target resolved(const std::string& name) {
        Target target;
        target.name = target.path = name;
        struct stat status {};
        if (::stat(name.c_str(), &status) == 0) {
            if (S_ISDIR(status.st_mode)) throw unwritable(name, EISDIR);
            target.inPlace = !S_ISREG(status.st_mode);
        } else if (errno != ENOENT) {
            throw unwritable(name, errno);
        }
        if (!target.inPlace) target.path = followLinks(name);
        return target;
    }

    /// Locks each target folder once, in one order for every run (that of the folders' identities),
    /// so that two runs never wait on each other's. A failure names the first output in the folder.
    void lockFolders() {
        struct Folder {
            dev_t device;
            ino_t inode;
            std::string path, output;
        };
        std::vector<Folder> folders;
        for (const Target& target : targets_) {
            if (target.inPlace) continue;
            const std::string folder = folderOf(target.path);
            struct stat status {};
            if (::stat(folder.c_str(), &status) != 0) throw unwritable(target.name, errno);
            folders.push_back({status.st_dev, status.st_ino, folder, target.name});
        }
        const auto identity = [](const Folder& folder) { return std::make_pair(folder.device, folder.inode); };
        std::stable_sort(folders.begin(), folders.end(),
                         [&](const Folder& a, const Folder& b) { return identity(a) < identity(b); });
        for (std::size_t i = 0; i < folders.size(); ++i)
            if (i == 0 || identity(folders[i]) != identity(folders[i - 1]))
                locks_.push_back(std::make_unique<FolderLock>(folders[i].path, folders[i].output));
    }

    static void createTemporary(Target& target) {
        struct stat status {};
        if (::lstat(target.path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) target.old = status;
        // A file that replaces another starts private and takes the old one's mode when it is put in place.
        const mode_t mode = target.old ? 0600 : 0666;
        const auto name = freshName(folderOf(target.path), [&](const std::string& path) {
            const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            return descriptor >= 0 && ::close(descriptor) == 0;
        });
        if (!name) throw unwritable(target.name, errno);
        target.temporary = *name;
    }

    static void keepModeAndOwner(const Target& target) {
        if (!target.old) return;
        struct stat status {};
        if (::stat(target.temporary.c_str(), &status) != 0) throw unwritable(target.name, errno);
        if (status.st_uid != target.old->st_uid || status.st_gid != target.old->st_gid)
            (void)!::chown(target.temporary.c_str(), target.old->st_uid, target.old->st_gid);  // where permitted
        if (::chmod(target.temporary.c_str(), target.old->st_mode & 07777) != 0) throw unwritable(target.name, errno);
    }

    /// A second link to the old file, or, on a file system without links, the old file moved aside.
    static void keepOld(Target& target) {
        auto backup = freshName(folderOf(target.path), [&](const std::string& path) {
            return ::link(target.path.c_str(), path.c_str()) == 0;
        });
        target.movedAside = !backup;
        if (target.movedAside)
            backup = freshName(folderOf(target.path), [&](const std::string& path) {
                // rename replaces a file of that name: a fresh one is taken only when none is there
                struct stat status {};
                if (::lstat(path.c_str(), &status) == 0) {
                    errno = EEXIST;
                    return false;
                }
                return ::rename(target.path.c_str(), path.c_str()) == 0;
            });
        if (!backup) throw unwritable(target.name, errno);
        target.backup = *backup;
    }

    /// Puts every old file back, removes every new one and every temporary, lets the locks go and
    /// removes the folders made.
    void takeBack() {
        for (auto target = targets_.rbegin(); target != targets_.rend(); ++target) {
            if (!target->backup.empty() && (target->placed || target->movedAside))
                ::rename(target->backup.c_str(), target->path.c_str());
            else if (!target->backup.empty())
                ::unlink(target->backup.c_str());
            else if (target->placed)
                ::unlink(target->path.c_str());
            if (!target->placed && !target->temporary.empty()) ::unlink(target->temporary.c_str());
        }
        locks_.clear();
    }

    SignalsDeferred signals_;
    MadeFolders made_;
    std::vector<Target> targets_;
    std::vector<std::unique_ptr<FolderLock>> locks_;
    bool committed_ = false;
};

/// Writes the pieces in order into the file at path, which must exist; 0, or the errno of the failure.
int writePieces(const std::string& name, const std::string& path, const std::vector<std::string_view>& pieces) {
    int descriptor;
    while ((descriptor = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC)) < 0) {
        if (errno != EINTR) return errno;
        SignalsDeferred::check(name);
    }
    int error = 0;
    for (std::string_view bytes : pieces) {
        while (error == 0 && !bytes.empty()) {
            const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
            if (written >= 0)
                bytes.remove_prefix(static_cast<std::size_t>(written));
            else if (errno != EINTR)
                error = errno;
            if (error == 0 && written < 0) SignalsDeferred::check(name);
        }
    }
    if (::close(descriptor) != 0 && error == 0) error = errno;
    return error;
}

/// Maps a file's pages in one call where the system can, rather than one fault at a time.
#if defined(MAP_POPULATE)
constexpr int kMapAtOnce = MAP_POPULATE;
#else
constexpr int kMapAtOnce = 0;
#endif

/// Whether the file holds exactly the pieces in order: its size, then its bytes as the system
/// reads them back, mapped rather than copied.
bool holds(const std::string& path, const std::vector<std::string_view>& pieces) {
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

void writeOutputs(const std::vector<Output>& outputs, const std::string& folder) {
    std::vector<std::string> names;
    for (const Output& output : outputs) names.push_back(output.path);
    Replacement replacement(names, folder);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const std::string& name = outputs[i].path;
        if (const int error = writePieces(name, replacement.file(i), outputs[i].pieces)) throw unwritable(name, error);
        SignalsDeferred::check(name);
        if (!replacement.inPlace(i) && !holds(replacement.file(i), outputs[i].pieces))
            throw Failure(name, "was not written whole: the file does not hold what was written");
    }
    replacement.commit();
}

void writeOutputWith(const std::string& target, const std::function<void(const std::string&)>& write) {
    Replacement replacement({target}, "");
    write(replacement.file(0));
    struct stat status {};
    if (!replacement.inPlace(0) && (::stat(replacement.file(0).c_str(), &status) != 0 || status.st_size == 0))
        throw Failure(target, "was not written: the library left the file empty");
    replacement.commit();
}

}  // namespace Corvane::Helx7100::Cli
