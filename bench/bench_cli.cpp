// The velmora command as whole processes on the bundled blueprint, each as the ratio of its median
// run to a reference measured in the same run: `develop` against the README's host program doing
// the same, `response --svg` and `limits` against `develop`, and the complete CSV against writing
// its bytes.
#include "Reference.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kVelmora = VELMORA_PROGRAM;
const std::string kReadmeHost = README_HOST_PROGRAM;
const std::string kBlueprint = (fs::path(VELMORA_SOURCE_DIR) / "examples" / "data" / "blueprint.json").string();

/// The three files a development writes.
const char* const kDevelopOutputs[] = {"profile.json", "stream_image.bin", "stream_settings.json"};

/// A folder of its own in the temporary folder, removed with what it holds at the end.
class ScratchFolder {
public:
    ScratchFolder() : path_(fs::temp_directory_path() / ("velmora-bench-cli-" + std::to_string(getpid()))) {
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    fs::path operator/(const char* name) const { return path_ / name; }

private:
    fs::path path_;
};

const ScratchFolder& scratch() {
    static const ScratchFolder folder;
    return folder;
}

using Command = std::vector<std::string>;

/// Runs the command as a process of its own with its output sent to /dev/null, and waits for it;
/// throws unless it exits with 0.
void run(Command command) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& argument : command) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + command[0] + ": " + std::strerror(spawned));
    int status = 0;
    while (waitpid(pid, &status, 0) == -1) {
        if (errno != EINTR) throw std::runtime_error("cannot wait for " + command[0] + ": " + std::strerror(errno));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string words;
        for (const std::string& argument : command) words += " " + argument;
        throw std::runtime_error("failed:" + words);
    }
}

double medianRunSeconds(const Command& command) {
    return bench_reference::medianSeconds([&] { run(command); });
}

/// The file's bytes; throws when it is missing or empty, as an output the command did not write.
std::string outputBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(file), {});
    if (bytes.empty()) throw std::runtime_error("no output in " + path);
    return bytes;
}

/// The median `velmora develop` into the folder "develop", once per run of the benchmark: a subject
/// and a reference.
double developSeconds() {
    static const double seconds = [] {
        const double median = medianRunSeconds({kVelmora, "develop", kBlueprint, "-o", scratch() / "develop"});
        for (const char* name : kDevelopOutputs) outputBytes(scratch() / "develop" / name);
        return median;
    }();
    return seconds;
}

/// Reports the subject's median as the iteration's time and as "ratio" to the reference, with the
/// reference itself in milliseconds; a failed run of either ends the benchmark with its reason.
template <typename Reference, typename Subject>
void reportAgainst(benchmark::State& state, Reference&& reference, Subject&& subject) {
    for (auto _ : state) {
        try {
            const double referenceSeconds = reference();
            const double subjectSeconds = subject();
            state.SetIterationTime(subjectSeconds);
            state.counters["ratio"] = subjectSeconds / referenceSeconds;
            state.counters["reference_ms"] = referenceSeconds * 1e3;
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
}

/// `velmora develop` against the README's host program, which must write the same three files.
void BM_Develop(benchmark::State& state) {
    const auto host = [] { return medianRunSeconds({kReadmeHost, kBlueprint, scratch() / "host"}); };
    reportAgainst(state, host, [] {
        const double seconds = developSeconds();
        for (const char* name : kDevelopOutputs) {
            if (outputBytes(scratch() / "develop" / name) != outputBytes(scratch() / "host" / name)) {
                throw std::runtime_error(std::string("velmora develop and the host differ in ") + name);
            }
        }
        return seconds;
    });
}
BENCHMARK(BM_Develop)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

/// The plot of Rx1's complete response against `velmora develop`.
void BM_ResponseSvg(benchmark::State& state) {
    const std::string svg = scratch() / "response.svg";
    reportAgainst(state, developSeconds, [&] {
        const double median = medianRunSeconds({kVelmora, "response", kBlueprint, "--channel", "Rx1", "--svg", svg});
        state.counters["svg_bytes"] = static_cast<double>(outputBytes(svg).size());
        return median;
    });
}
BENCHMARK(BM_ResponseSvg)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

/// `velmora limits` of Rx1 at the default rates, the whole run, against `velmora develop`.
void BM_Limits(benchmark::State& state) {
    reportAgainst(state, developSeconds, [] {
        return medianRunSeconds({kVelmora, "limits", kBlueprint, "--channel", "Rx1"});
    });
}
BENCHMARK(BM_Limits)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

/// Writes the bytes to the file with one call, as a program that holds them already would.
void writeAtOnce(const std::string& path, const std::string& bytes) {
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file == -1) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    const bool whole = write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (close(file) != 0 || !whole) throw std::runtime_error("cannot write " + path);
}

/// Every point of Rx1's response as CSV against writing the same bytes with one call.
void BM_ResponseCsvAll(benchmark::State& state) {
    const std::string csv = scratch() / "response.csv";
    const Command command{kVelmora, "response", kBlueprint, "--channel", "Rx1", "--csv", csv, "--points", "all"};
    const auto copy = [&] {
        run(command);
        const std::string bytes = outputBytes(csv);
        state.counters["csv_bytes"] = static_cast<double>(bytes.size());
        const std::string copyPath = scratch() / "copy.csv";
        return bench_reference::medianSeconds([&] { writeAtOnce(copyPath, bytes); });
    };
    reportAgainst(state, copy, [&] { return medianRunSeconds(command); });
}
BENCHMARK(BM_ResponseCsvAll)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
