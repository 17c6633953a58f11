#include <velmora/Feature.h>

namespace Corvane::Helx7100::Native {

// Out of line so that the interface's type information lives in the library.
Feature::~Feature() = default;

}  // namespace Corvane::Helx7100::Native
