// The bundled example's work: developing its profile with the stream image, and saving and loading
// its profile document, each as a ratio to a reference measured in the same run.
#include "Reference.h"

#include <velmora/velmora.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace Native = Corvane::Helx7100::Native;

const std::filesystem::path kBlueprint =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "examples" / "data" / "blueprint.json";

/// The resource path of the stream sources built into the library.
constexpr const char* kBuiltInTexts = "MEMORY";

/// A file of its own in the temporary folder, removed at the end.
class ScratchFile {
public:
    explicit ScratchFile(const char* name)
        : path_((std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-" + name)).string()) {}
    ~ScratchFile() { std::remove(path_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

/// Keeps the stream image's progress line out of the benchmark's report.
class QuietOutput {
public:
    QuietOutput() : saved_(std::cout.rdbuf(sink_.rdbuf())) {}
    ~QuietOutput() { std::cout.rdbuf(saved_); }
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

private:
    std::ostringstream sink_;
    std::streambuf* saved_;
};

Native::Helx7100Blueprint exampleBlueprint() {
    Native::Helx7100Blueprint blueprint;
    blueprint.Load(kBlueprint.string());
    return blueprint;
}

Native::Profile developed(const Native::Helx7100Blueprint& blueprint) {
    Native::ProfileArchitect architect;
    Native::DesignSummary summary;
    Native::Profile profile;
    if (architect.Profile_Develop(profile, summary, blueprint, false) != 0) throw std::runtime_error("no profile");
    return profile;
}

std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

/// Develop as the example does, then assemble the stream image from the built-in texts.
void BM_DevelopAndStreamImage(benchmark::State& state) {
    const Native::Helx7100Blueprint blueprint = exampleBlueprint();
    const QuietOutput quiet;
    bench_reference::runAgainst(state, bench_reference::writeFloorSeconds(), [&] {
        Native::Profile profile = developed(blueprint);
        benchmark::DoNotOptimize(profile.StreamImage_Get(kBuiltInTexts).data());
    });
}
BENCHMARK(BM_DevelopAndStreamImage)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The stream image alone, of the developed example profile.
void BM_StreamImage(benchmark::State& state) {
    Native::Profile profile = developed(exampleBlueprint());
    const QuietOutput quiet;
    bench_reference::runAgainst(state, bench_reference::writeFloorSeconds(),
                                [&] { benchmark::DoNotOptimize(profile.StreamImage_Get(kBuiltInTexts).data()); });
}
BENCHMARK(BM_StreamImage)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Save and Load of the example's profile document, against the JSON library's own round trip of
/// the same document: read the file, parse it, print it with an indent of 2 and write it.
void BM_ProfileDocumentSaveLoad(benchmark::State& state) {
    const Native::Profile profile = developed(exampleBlueprint());
    const ScratchFile document("profile.json"), copy("profile-copy.json");
    profile.Save(document.path());
    const double reference = bench_reference::medianSeconds([&] {
        const nlohmann::json parsed = nlohmann::json::parse(fileText(document.path()));
        std::ofstream(copy.path(), std::ios::binary) << parsed.dump(2);
    });
    Native::Profile readBack;
    bench_reference::runAgainst(state, reference, [&] {
        profile.Save(document.path());
        readBack.Load(document.path());
    });
    state.counters["document_bytes"] = static_cast<double>(std::filesystem::file_size(document.path()));
}
BENCHMARK(BM_ProfileDocumentSaveLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
