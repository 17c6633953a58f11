#include <iostream>

#include "Commands.h"
#include "Common.h"

namespace Corvane::Helx7100::Cli {

int runBlueprint(const Arguments& arguments) {
    nlohmann::ordered_json document;
    to_json(document, Native::Helx7100Blueprint());
    const std::string text = document.dump(4);  // the text form of the blueprint document
    if (!arguments.has("-o")) {
        std::cout << text;
        return 0;
    }
    const std::string path = arguments.value("-o", "");
    writeOutputs({{path, text}});
    std::cout << "wrote " << path << "\n";
    return 0;
}

}  // namespace Corvane::Helx7100::Cli
