// The root record's JSON form and the profile document.
#include "RecordMapping.h"

#include <istream>
#include <sstream>

VELMORA_RECORD_JSON(cvn_helx7100_Init, VELMORA_FIELD(clocks), VELMORA_FIELD(rx), VELMORA_FIELD(tx),
                    VELMORA_FIELD(sysConfig), VELMORA_FIELD(pfirBuffer))

namespace Corvane::Helx7100::Native {

namespace {

cvn_helx7100_Init readDocument(std::istream& text) {
  // Reading stops after the first complete value; what follows it is ignored.
  nlohmann::json sorted;
  text >> sorted;
  cvn_helx7100_Init init{};
  from_json(RecordMapping::toOrdered(sorted), init);
  return init;
}

}  // namespace

std::string ProfileDocument_Print(const cvn_helx7100_Init& init) {
  nlohmann::ordered_json json;
  to_json(json, init);
  return json.dump(2);
}

cvn_helx7100_Init ProfileDocument_Parse(const std::string& text) {
  std::istringstream stream(text);
  return readDocument(stream);
}

cvn_helx7100_Init ProfileDocument_Parse(std::istream& text) { return readDocument(text); }

}  // namespace Corvane::Helx7100::Native
