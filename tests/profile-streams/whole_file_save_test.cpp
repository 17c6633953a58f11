// Every save replaces its file as a whole: a write that runs out of room keeps the old file, leaves
// nothing beside it and says so; a target that cannot be opened stays silent.
#include "StreamProfile.h"

#include "ErrorText.h"
#include "TestFiles.h"

#include <velmora/Blueprint.h>
#include <velmora/ErrorHandler.h>

#include <quillet/Helx7100.h>
#include <quillet/StreamSettings.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Corvane::Helx7100::Native;
using TestSupport::entriesOf;
using TestSupport::errorText;
using TestSupport::readFile;
using TestSupport::TempFolder;
using TestSupport::writeFile;

const char* const kBuiltIn = "MEMORY";

// Smaller than every document below, so that each write runs out of room.
constexpr rlim_t kFileSizeLimit = 128;

// Unit and line are part of the compared text, so the numbers in the table below must follow the
// lines the engine reports.
std::string engineFailure(const std::string& unit, int line, const std::string& path) {
    return "In src/velmora/" + unit + " on line " + std::to_string(line) + ": Error: Could not write " + path + ".";
}

// One row describes one way of saving, and all three tests walk the same table. A new kind of save
// needs just a row here, provided its output is longer than kFileSizeLimit.
struct SaveCase {
    const char* name;
    // Each row builds its object inside the call, so repeated saves start from the same state and
    // can be compared byte for byte.
    std::function<void(const std::string& path)> save;
    // What a failed write of the path throws.
    std::function<std::string(const std::string& path)> failure;
    bool recorded;        // the engine also keeps the error in ErrorHandler::exceptions_
    bool silentUnopened;  // a target that cannot be opened is no error
};

// The first four rows throw the engine's message and also record it; the last three only throw.
// The last row is the one that reports a target it cannot open, and it uses that same "Can't open"
// text when the write itself fails.
const SaveCase kSaves[] = {
    {"profile document", [](const std::string& path) { StreamTests::builtProfile().Save(path); },
     [](const std::string& path) { return engineFailure("Profile", 591, path); }, true, true},
    {"blueprint document", [](const std::string& path) { Helx7100Blueprint().Save(path); },
     [](const std::string& path) { return engineFailure("Blueprint", 716, path); }, true, true},
    {"stream image", [](const std::string& path) { StreamTests::builtProfile().StreamImage_Save(path, kBuiltIn); },
     [](const std::string& path) { return engineFailure("Profile", 744, path); }, true, true},
    {"profile's stream settings",
     [](const std::string& path) { StreamTests::builtProfile().StreamSettings_Save(path); },
     [](const std::string& path) { return engineFailure("Profile", 763, path); }, true, true},
    {"stream settings document",
     [](const std::string& path) { Corvane::Quillet::Helx7100Settings().saveSettings(path); },
     [](const std::string& path) { return "Can't write " + path + "."; }, false, true},
    {"stream file",
     [](const std::string& path) {
         Corvane::Quillet::TokenReplace tokens;
         tokens.tempLocation(path);
         // A thousand characters take the file well past the 128-byte limit.
         tokens.generateStreamFile(std::string(1000, 's'));
     },
     [](const std::string& path) { return "Can't write " + path + "."; }, false, true},
    {"tool's stream image",
     [](const std::string& path) { Corvane::Quillet::Helx7100("c0", kBuiltIn).assembleStreamAndWriteToDisk(path); },
     [](const std::string& path) { return "Can't open " + path + " to write the stream img."; }, false, false},
};

// What a save reported: the error it threw and the newest entry it added to the message store.
struct Report {
    // Holds "no error" when the save returned normally.
    std::string error;
    // Holds "nothing" when the store did not grow.
    std::string recorded;
};

std::string reportOf(const SaveCase& save, const std::string& path) {
    // A forked child inherits the entries of earlier saves, so only growth during this call shows
    // that the newest entry belongs to it.
    const std::size_t before = ErrorHandler::exceptions_.size();
    const std::string error = errorText([&] { save.save(path); });
    const std::string recorded =
        ErrorHandler::exceptions_.size() > before ? ErrorHandler::exceptions_.back().what() : "nothing";
    // The separator is appended as a single char. Written as the string literal "\0" it would add
    // nothing, and the two parts could not be told apart afterwards.
    return error + '\0' + recorded;
}

// Runs the save in a child process whose files may grow to at most kFileSizeLimit bytes.
Report saveWithLittleRoom(const SaveCase& save, const std::string& path) {
    // The pipe has to exist before the fork so that both processes hold its ends. It is needed
    // because entries the child adds to the message store stay in the child's own memory.
    int channel[2];
    if (::pipe(channel) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    // The size limit is set in the child only, since an unprivileged process cannot raise a
    // lowered hard limit again, and the parent still has larger files to write.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // This must come before the save, because the default action of SIGXFSZ would kill the
        // child before it could report anything.
        std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of ending the process
        const rlimit limit{kFileSizeLimit, kFileSizeLimit};
        const std::string report = ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? reportOf(save, path) : "no limit";
        // RLIMIT_FSIZE applies to files and not to pipes, so the report gets through although the
        // limit is in force.
        const bool sent = ::write(channel[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[512];
    // read() returns 0 only once no write end is open, so the parent must have closed its own copy
    // first; otherwise this loop would wait forever.
    for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, count);
    ::close(channel[0]);
    // The child is waited for after the pipe has been drained. In the other order, a report larger
    // than the pipe's buffer would leave each process waiting for the other.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    const std::size_t split = report.find('\0');
    // There is no separator if the limit could not be set or the child ended early. The empty
    // recorded text then matches neither "nothing" nor a failure message, so the test fails.
    if (split == std::string::npos) return {report, ""};
    return {report.substr(0, split), report.substr(split + 1)};
}

TEST(WholeFileSave, AWriteThatRunsOutOfRoomKeepsTheOldFileAndSaysSo) {
    for (const SaveCase& save : kSaves) {
        SCOPED_TRACE(save.name);
        TempFolder temp;
        const std::string path = temp.file("saved");
        // The parent writes the 512 old bytes without a limit; they are there to show that the
        // failed save neither truncated nor partly replaced them.
        const std::string old(4 * kFileSizeLimit, 'o');
        writeFile(path, old);

        const Report report = saveWithLittleRoom(save, path);
        EXPECT_EQ(report.error, save.failure(path));
        EXPECT_EQ(report.recorded, save.recorded ? save.failure(path) : "nothing");
        EXPECT_EQ(readFile(path), old);
        // The saved file must be the only entry, so a temporary file left behind by the failed
        // write is caught here.
        EXPECT_EQ(entriesOf(temp.path()), std::set<std::string>{"saved"});
    }
}

TEST(WholeFileSave, ASaveOverALongerFileLeavesExactlyTheNewContent) {
    for (const SaveCase& save : kSaves) {
        SCOPED_TRACE(save.name);
        TempFolder temp;
        const std::string fresh = temp.file("fresh");
        save.save(fresh);
        const std::string content = readFile(fresh);
        // Guards the assumption behind the previous test: a document of 128 bytes or less would
        // fit within the limit and never run out of room.
        ASSERT_GT(content.size(), kFileSizeLimit);

        const std::string path = temp.file("saved");
        // The old file is 100 bytes longer than the new content, so a save that wrote over it
        // without truncating would leave a tail of 'o' characters.
        writeFile(path, std::string(content.size() + 100, 'o'));
        EXPECT_EQ(errorText([&] { save.save(path); }), "no error");
        EXPECT_EQ(readFile(path), content);
        EXPECT_EQ(entriesOf(temp.path()), (std::set<std::string>{"fresh", "saved"}));
    }
}

TEST(WholeFileSave, ATargetThatCannotBeOpenedIsLeftAlone) {
    for (const SaveCase& save : kSaves) {
        SCOPED_TRACE(save.name);
        TempFolder temp;
        std::filesystem::create_directory(temp.path() / "folder");
        // Two ways to be unopenable: the parent folder does not exist, or the path itself is a
        // folder.
        for (const std::string& path : {temp.file("missing/saved"), temp.file("folder")}) {
            const std::size_t recorded = ErrorHandler::exceptions_.size();
            EXPECT_EQ(errorText([&] { save.save(path); }), save.silentUnopened ? "no error" : save.failure(path));
            // The count must stay the same for all rows, including the one that throws, since that
            // error is not recorded.
            EXPECT_EQ(ErrorHandler::exceptions_.size(), recorded);
        }
        // The save must not create the missing parent, nor replace the folder with a file or put
        // anything into it.
        EXPECT_EQ(entriesOf(temp.path()), std::set<std::string>{"folder"});
        EXPECT_TRUE(std::filesystem::is_empty(temp.path() / "folder"));
    }
}

}  // namespace
