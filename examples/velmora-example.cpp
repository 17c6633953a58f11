// Writes the profile document of a fingerprinted device initialisation record and reads it back.
//
// Every field gets a distinct value (narrow fields wrap), then the settings in
// <example-folder>/profile-settings.json, a partial profile document, are read over it.
#include <velmora/velmora.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

using nlohmann::ordered_json;
namespace Native = Corvane::Helx7100::Native;

// Gives every number a new value and alternates the booleans.
void fingerprint(ordered_json& value, uint64_t& counter) {
  if (value.is_structured()) {
    for (auto& element : value) fingerprint(element, counter);
  } else if (value.is_boolean()) {
    value = (++counter % 2) == 0;
  } else {
    value = ++counter;
  }
}

size_t countCoefficients(const ordered_json& value) {
  size_t count = 0;
  if (value.is_object()) {
    for (const auto& [key, member] : value.items())
      count += key == "coefficients" ? member.size() : countCoefficients(member);
  } else if (value.is_array()) {
    for (const auto& element : value) count += countCoefficients(element);
  }
  return count;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int run(const std::filesystem::path& exampleFolder, const std::filesystem::path& outputFolder) {
  cvn_helx7100_Init init{};
  ordered_json json = init;
  uint64_t counter = 0;
  fingerprint(json, counter);
  json.get_to(init);
  from_json(ordered_json(nlohmann::json::parse(readFile(exampleFolder / "profile-settings.json"))), init);

  const std::string document = Native::ProfileDocument_Print(init);
  std::filesystem::create_directories(outputFolder);
  const auto documentPath = outputFolder / "profile.json";
  std::ofstream(documentPath, std::ios::binary) << document;

  std::ifstream in(documentPath, std::ios::binary);
  const cvn_helx7100_Init readBack = Native::ProfileDocument_Parse(in);
  const bool identical = Native::ProfileDocument_Print(readBack) == document;

  std::cout << "profile document: " << documentPath.string() << " (" << document.size() << " bytes, " << counter
            << " values)\n"
            << "device clock: " << readBack.clocks.deviceClock_kHz << " kHz, VCO "
            << readBack.clocks.clkPllVcoFreq_daHz << " daHz\n"
            << "rx channel mask: " << readBack.rx.rxInitChannelMask
            << ", tx channel mask: " << readBack.tx.txInitChannelMask << "\n"
            << "FIR coefficients: " << countCoefficients(ordered_json(readBack)) << "\n"
            << "read back: " << (identical ? "identical" : "DIFFERENT") << "\n";
  return identical ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: velmora-example <example-folder> <output-folder>\n";
    return 2;
  }
  try {
    return run(argv[1], argv[2]);
  } catch (const std::exception& error) {
    std::cerr << "velmora-example: " << error.what() << "\n";
    return 1;
  }
}
