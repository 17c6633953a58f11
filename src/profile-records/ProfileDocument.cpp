// The root record's JSON form and the profile document.
#include "RecordMapping.h"

#include <istream>
#include <utility>

VELMORA_RECORD_JSON(cvn_helx7100_Init, VELMORA_FIELD(clocks), VELMORA_FIELD(rx), VELMORA_FIELD(tx),
                    VELMORA_FIELD(sysConfig), VELMORA_FIELD(pfirBuffer))

namespace Corvane::Helx7100::Native {

namespace {

// A text in memory or a stream.
template <typename Input>
cvn_helx7100_Init readDocument(Input&& text) {
    // Reading stops after the first complete value; what follows it is ignored. The library's
    // parse of a text in memory would refuse what follows, so its own document builder is run
    // without that check, as its stream reader does.
    nlohmann::json sorted;
    nlohmann::detail::json_sax_dom_parser<nlohmann::json> builder(sorted);
    nlohmann::json::sax_parse(std::forward<Input>(text), &builder, nlohmann::json::input_format_t::json, false);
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

// Read straight from the text, which the library reads faster than a stream over it.
cvn_helx7100_Init ProfileDocument_Parse(const std::string& text) { return readDocument(text); }

cvn_helx7100_Init ProfileDocument_Parse(std::istream& text) { return readDocument(text); }

}  // namespace Corvane::Helx7100::Native
