/*
 * Prints the blueprint schema, or writes it out, as two-space-indented JSON.
 */
#include "BlueprintSchema.h"
#include "Commands.h"

namespace Corvane::Helx7100::Cli {

int runSchema(const Arguments& arguments) { return printOrWrite(arguments, blueprintSchema().dump(2) + "\n"); }

}  // namespace Corvane::Helx7100::Cli
