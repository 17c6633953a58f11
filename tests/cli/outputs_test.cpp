// What the command's outputs leave behind when a step fails, a signal comes, a limit is reached,
// the target is not a plain file, or other runs write into the same folder.
#include "CommandRun.h"

#include "Common.h"

#include <algorithm>
#include <map>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// The address sanitizer reserves more address space than any memory limit leaves.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_TEST_SANITIZED 1
#endif

namespace cli_test {
namespace {

using Files = std::map<std::string, std::string>;

const Files kOldOutputs = {{"profile.json", "last week's profile\n"},
                           {"stream_image.bin", std::string("last week's\0image", 17)},
                           {"stream_settings.json", "last week's settings\n"}};

/// Every file in the folder, hidden ones included, with its bytes.
Files filesIn(const std::filesystem::path& folder) {
    Files files;
    for (const std::string& name : TestSupport::entriesOf(folder)) files[name] = readFile((folder / name).string());
    return files;
}

/// The names and sizes of the files, for a failure's message.
std::string sizesOf(const Files& files) {
    std::string text;
    for (const auto& [name, bytes] : files) text += name + " (" + std::to_string(bytes.size()) + " bytes) ";
    return text;
}

/// The status of a shell line run in folder, its standard error in err.
int shell(const std::filesystem::path& folder, const std::string& line, std::string* err = nullptr) {
    const std::string log = (folder / ".." / "shell-err").string();
    const int status = std::system(("cd '" + folder.string() + "' && { " + line + "; } 2>'" + log + "'").c_str());
    if (err != nullptr) *err = readFile(log);
    std::filesystem::remove(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string kVelmora = "'" VELMORA_COMMAND "'";

bool straceRuns() { return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0; }

/// A launcher that runs the command under strace, with the faults it injects. The leak checker
/// of a sanitized build cannot run under a tracer, so it is left off there.
std::string injecting(const std::string& faults) {
    return "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" strace -f -o /dev/null -e inject=" + faults;
}

/// A folder "out" holding last week's develop outputs, and what develop writes there now.
class CommandOutputs : public CommandTest {
protected:
    CommandOutputs() {
        std::filesystem::create_directories(inWork("out"));
        putOldOutputs();
    }

    void putOldOutputs() const {
        for (const auto& [name, bytes] : kOldOutputs) writeFile(inWork("out/" + name), bytes);
    }

    /// What develop of the example writes into a folder of its own.
    Files newOutputs() {
        EXPECT_EQ(command({"develop", example(), "-o", "fresh"}).status, 0);
        return filesIn(inWork("fresh"));
    }

    Outcome developUnder(const std::string& launcher) const {
        return velmora(work(), {"develop", example(), "-o", "out"}, "", launcher);
    }
};

/// A step of the commit that fails, after others succeeded, leaves every old file as it was and
/// no temporary; so does a size limit, which is an error naming the file.
TEST_F(CommandOutputs, AFailedStepPutsEveryOldFileBack) {
    struct Case {
        std::string launcher;
        const char* reason;
        bool strace;
    };
    const char* const kFailed = "cannot be written: Input/output error";
    const Case cases[] = {
        {injecting("rename:error=EIO:when=1"), kFailed, true},
        {injecting("rename:error=EIO:when=2"), kFailed, true},
        {injecting("rename:error=EIO:when=3"), kFailed, true},
        // Without links each old file is moved aside, and moved back.
        {injecting("link:error=EPERM -e inject=rename:error=EIO:when=5"), kFailed, true},
        {injecting("fsync:error=EIO:when=4"), kFailed, true},  // the folder's
        {"ulimit -f 16;", "out/profile.json: cannot be written: File too large", false},
    };
    const bool strace = straceRuns();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.launcher);
        if (c.strace && !strace) continue;
        putOldOutputs();
        const Outcome run = developUnder(c.launcher);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("wrote"), std::string::npos);
        const Files now = filesIn(inWork("out"));
        EXPECT_TRUE(now == kOldOutputs) << sizesOf(now);
    }
    if (!strace) GTEST_SKIP() << "strace cannot run here: only the size limit was tried";
}

/// SIGINT, SIGTERM, SIGHUP or SIGPIPE at any step up to the last new file in place ends the run
/// with every old file as it was and no temporary; after that step, with every new one.
TEST_F(CommandOutputs, ASignalAtAnyStepLeavesOneWholeSet) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    const Files fresh = newOutputs();
    struct Step {
        const char* call;
        int when;
        bool committed;
    };
    // Taking the lock, writing (after a progress line on standard error), flushing, keeping each
    // old file, putting each new one in place, removing the kept ones.
    const Step steps[] = {{"flock", 1, false},  {"write", 3, false}, {"write", 5, false},  {"fsync", 2, false},
                          {"link", 1, false},   {"link", 3, false},  {"rename", 1, false}, {"rename", 2, false},
                          {"rename", 3, false}, {"fsync", 4, false}, {"unlink", 1, true},  {"unlink", 4, true}};
    for (const char* signal : {"SIGTERM", "SIGINT", "SIGHUP", "SIGPIPE"}) {
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(signal) + " at " + step.call + " " + std::to_string(step.when));
            putOldOutputs();
            const Outcome run = developUnder(
                injecting(std::string(step.call) + ":signal=" + signal + ":when=" + std::to_string(step.when)));
            EXPECT_NE(run.status, 0);
            const Files now = filesIn(inWork("out"));
            EXPECT_TRUE(now == (step.committed ? fresh : kOldOutputs)) << sizesOf(now);
        }
    }
}

/// A run killed outright leaves each target whole, old or new; the next run into the folder
/// removes what it left.
TEST_F(CommandOutputs, AKilledRunLeavesWholeFilesAndTheNextRunTidiesUp) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot run here";
    const Files fresh = newOutputs();
    for (int when = 1; when <= 3; ++when) {
        SCOPED_TRACE(when);
        putOldOutputs();
        developUnder(injecting("rename:signal=SIGKILL:when=" + std::to_string(when)));
        for (const auto& [name, bytes] : kOldOutputs) {
            const std::string now = readFile(inWork("out/" + name));
            EXPECT_TRUE(now == bytes || now == fresh.at(name)) << name;
        }
        ASSERT_EQ(developUnder("").status, 0);
        const Files now = filesIn(inWork("out"));
        EXPECT_TRUE(now == fresh) << sizesOf(now);
    }
}

/// A replaced file keeps its permission bits, and as root its owner too.
TEST_F(CommandOutputs, AReplacedFileKeepsItsModeAndOwner) {
    const std::pair<const char*, mode_t> modes[] = {
        {"profile.json", 0640}, {"stream_image.bin", 0600}, {"stream_settings.json", 0664}};
    for (const auto& [name, mode] : modes) ::chmod(inWork("out/" + std::string(name)).c_str(), mode);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(inWork("out/profile.json").c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(developUnder("").status, 0);
    for (const auto& [name, mode] : modes) {
        struct stat status {};
        ASSERT_EQ(::stat(inWork("out/" + std::string(name)).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode) << name;
        EXPECT_NE(readFile(inWork("out/" + std::string(name))), kOldOutputs.at(name));
    }
    struct stat status {};
    ASSERT_EQ(::stat(inWork("out/profile.json").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, root ? 65534u : ::geteuid());
}

/// A symbolic link stays, and the file it names is replaced (or made, when it names none).
TEST_F(CommandOutputs, ASymbolicLinkIsFollowed) {
    std::filesystem::create_directories(inWork("real"));
    writeFile(inWork("real/profile.json"), "old");
    std::filesystem::remove(inWork("out/profile.json"));
    std::filesystem::remove(inWork("out/stream_image.bin"));
    std::filesystem::create_symlink("../real/profile.json", inWork("out/profile.json"));
    std::filesystem::create_symlink("../real/image.bin", inWork("out/stream_image.bin"));
    const Files fresh = newOutputs();
    ASSERT_EQ(developUnder("").status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(inWork("out/profile.json")));
    EXPECT_TRUE(std::filesystem::is_symlink(inWork("out/stream_image.bin")));
    EXPECT_EQ(readFile(inWork("real/profile.json")), fresh.at("profile.json"));
    EXPECT_EQ(readFile(inWork("real/image.bin")), fresh.at("stream_image.bin"));
    EXPECT_EQ(TestSupport::entriesOf(inWork("real")), (std::set<std::string>{"profile.json", "image.bin"}));
}

/// A folder where a file belongs is refused before any file is touched.
TEST_F(CommandOutputs, AFolderWhereAFileBelongsIsRefusedFirst) {
    writeFile(inWork("out/plot.svg"), "last week's plot");
    std::filesystem::create_directories(inWork("out/sub"));
    const Outcome run =
        command({"response", example(), "--channel", "Rx1", "--svg", "out/plot.svg", "--csv", "out/sub"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("velmora response: out/sub: cannot be written: Is a directory"), std::string::npos)
        << run.err;
    EXPECT_EQ(readFile(inWork("out/plot.svg")), "last week's plot");
    EXPECT_EQ(TestSupport::entriesOf(inWork("out")),
              (std::set<std::string>{"plot.svg", "sub", "profile.json", "stream_image.bin", "stream_settings.json"}));
}

using CommandSpecialTargets = CommandTest;

/// A FIFO and a device are written in place and stay what they are.
TEST_F(CommandSpecialTargets, AFifoOrADeviceIsWrittenInPlace) {
    const std::string document = command({"blueprint"}).out;
    ASSERT_FALSE(document.empty());

    ASSERT_EQ(::mkfifo(inWork("pipe").c_str(), 0600), 0);
    ASSERT_EQ(shell(work(),
                    "timeout 20 cat pipe > got & " + kVelmora + " blueprint -o pipe > /dev/null; s=$?; wait; exit $s"),
              0);
    EXPECT_EQ(readFile(inWork("got")), document);
    struct stat status {};
    ASSERT_EQ(::lstat(inWork("pipe").c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_EQ(TestSupport::entriesOf(work()), (std::set<std::string>{"pipe", "got"}));

    if (::geteuid() != 0) GTEST_SKIP() << "device nodes need root";
    ASSERT_EQ(::mknod(inWork("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(::mknod(inWork("full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    EXPECT_EQ(command({"blueprint", "-o", "null"}).status, 0);
    const Outcome full = command({"blueprint", "-o", "full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "velmora blueprint: full: cannot be written: No space left on device\n");
    for (const char* device : {"null", "full"}) {
        ASSERT_EQ(::lstat(inWork(device).c_str(), &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode)) << device;
    }
    EXPECT_EQ(TestSupport::entriesOf(work()), (std::set<std::string>{"pipe", "got", "null", "full"}));
}

/// A file name as long as the file system allows is written, and replaced.
TEST_F(CommandSpecialTargets, ALongestFileNameIsWritten) {
    const std::string name(255, 'n');
    const std::string document = command({"blueprint"}).out;
    for (int round = 0; round < 2; ++round) {
        const Outcome run = command({"blueprint", "-o", name});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(readFile(inWork(name)), document);
        EXPECT_EQ(TestSupport::entriesOf(work()), std::set<std::string>{name});
    }
}

/// A run that fails removes the folders -o made for it, and only those.
TEST_F(CommandSpecialTargets, AFailedRunRemovesTheFoldersItMade) {
    std::filesystem::create_directories(inWork("kept"));
    for (const char* folder : {"new/deep", "kept/new/deep"}) {
        SCOPED_TRACE(folder);
        const Outcome run = velmora(work(), {"develop", example(), "-o", folder}, "", "ulimit -f 16;");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("cannot be written: File too large"), std::string::npos) << run.err;
    }
    EXPECT_EQ(TestSupport::entriesOf(work()), std::set<std::string>{"kept"});
    EXPECT_TRUE(TestSupport::entriesOf(inWork("kept")).empty());
}

/// Runs into one folder at once: each final folder is one run's whole set, and nothing else.
TEST_F(CommandSpecialTargets, RunsIntoOneFolderAtOnceLeaveOneRunsSet) {
    std::vector<std::string> documents = {example()};
    for (const auto& request : brandel_test::standardRequests()) {
        if (documents.size() == 4) break;
        documents.push_back(inWork(requestName(request) + ".json"));
        writeFile(documents.back(), documentOf(pairBlueprint(request)));
    }
    ASSERT_EQ(documents.size(), 4u);
    std::vector<Files> sets;
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const std::string folder = "alone" + std::to_string(i);
        ASSERT_EQ(command({"develop", documents[i], "-o", folder}).status, 0);
        sets.push_back(filesIn(inWork(folder)));
    }
    for (const std::size_t runs : {2u, 4u}) {
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE(std::to_string(runs) + " runs, round " + std::to_string(round));
            std::string line;
            for (std::size_t i = 0; i < runs; ++i)
                line += kVelmora + " develop '" + documents[i] + "' -o together >/dev/null 2>&1 & ";
            ASSERT_EQ(shell(work(), line + "wait"), 0);
            const Files together = filesIn(inWork("together"));
            EXPECT_NE(std::find(sets.begin(), sets.begin() + static_cast<std::ptrdiff_t>(runs), together),
                      sets.begin() + static_cast<std::ptrdiff_t>(runs));
        }
    }
}

/// Standard output that cannot be written fails the command, naming it.
using CommandStandardOutput = CommandTest;

TEST_F(CommandStandardOutput, AFailedStandardOutputIsReported) {
    const std::pair<std::string, std::string> cases[] = {
        {"blueprint", "velmora blueprint: standard output: No space left on device\n"},
        {"schema", "velmora schema: standard output: No space left on device\n"},
        {"check --json '" + example() + "'", "velmora check: standard output: No space left on device\n"},
        {"help develop", "velmora help: standard output: No space left on device\n"},
        {"develop --help", "velmora develop: standard output: No space left on device\n"},
        {"--help", "velmora: standard output: No space left on device\n"},
        {"--version", "velmora: standard output: No space left on device\n"},
    };
    for (const auto& [words, message] : cases) {
        SCOPED_TRACE(words);
        std::string err;
        EXPECT_EQ(shell(work(), kVelmora + " " + words + " > /dev/full", &err), 1);
        EXPECT_EQ(err.substr(err.size() - std::min(err.size(), message.size())), message) << err;
    }
    EXPECT_TRUE(TestSupport::entriesOf(work()).empty());
}

using CommandMemory = CommandTest;

/// Memory that cannot be had is a failure of the file being worked on: the 32 MB response array
/// does not fit under a 50 MB address-space limit, the rest of the run does.
TEST_F(CommandMemory, OutOfMemoryNamesTheFile) {
#if defined(VELMORA_TEST_SANITIZED)
    GTEST_SKIP() << "the address sanitizer needs more address space than any limit leaves";
#else
    const Outcome run = velmora(work(), {"response", example(), "--channel", "Rx1"}, "", "ulimit -v 50000;");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "velmora response: " + example() + ": out of memory\n");
    EXPECT_TRUE(run.out.empty());
#endif
}

// What `check` relies on to report such a file as failing and go on.
TEST(OnFile, TurnsOutOfMemoryIntoAFailureOfTheFile) {
    try {
        Corvane::Helx7100::Cli::onFile("request.json", []() -> int { throw std::bad_alloc(); });
        FAIL() << "no failure";
    } catch (const Corvane::Helx7100::Cli::Failure& failure) {
        EXPECT_STREQ(failure.what(), "request.json: out of memory");
    }
}

}  // namespace
}  // namespace cli_test
