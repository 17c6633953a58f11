#include <brandel/brandel.h>
#include <quillet/quillet.h>
#include <velmora/velmora.h>

#include <iostream>

// Writes one record through the installed library's JSON mapping and reads it back.
int main() {
  cvn_helx7100_NcoDpConfig nco{};
  nco.freq = -125;
  nco.phase = 65535;
  const nlohmann::ordered_json json = nco;
  const auto readBack = json.get<cvn_helx7100_NcoDpConfig>();
  const bool same = readBack.freq == nco.freq && readBack.phase == nco.phase;
  std::cout << "host built against the installed velmora package: " << json.dump() << "\n";
  return same && json.dump() == R"({"freq":-125,"sampleFreq":0,"phase":65535,"realOut":0})" ? 0 : 1;
}
