#include "Commands.h"
#include "Common.h"

namespace Corvane::Helx7100::Cli {

int runBlueprint(const Arguments& arguments) {
    nlohmann::ordered_json document;
    to_json(document, Native::Helx7100Blueprint());
    return printOrWrite(arguments, document.dump(4));  // the text form of the blueprint document
}

}  // namespace Corvane::Helx7100::Cli
