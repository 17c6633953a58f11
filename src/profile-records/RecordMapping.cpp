#include "RecordMapping.h"

#include <cmath>
#include <string>

namespace Corvane::Helx7100::Native::RecordMapping {

namespace {

// Truncated toward zero and clamped to the signed 64-bit range, so that any double has a defined
// pattern (NaN gives 0).
uint64_t truncatedBits(double number) {
  constexpr double limit = 9223372036854775808.0;  // 2^63
  if (std::isnan(number)) return 0;
  const double truncated = std::trunc(number);
  if (truncated >= limit) return static_cast<uint64_t>(INT64_MAX);
  if (truncated <= -limit) return static_cast<uint64_t>(INT64_MIN);
  return static_cast<uint64_t>(static_cast<int64_t>(truncated));
}

[[noreturn]] void throwTypeError(const Json& value, const char* expected) {
  throw Json::type_error::create(302, std::string("type must be ") + expected + ", but is " + value.type_name(),
                                 &value);
}

}  // namespace

uint64_t numberBits(const Json& value, bool acceptBoolean) {
  switch (value.type()) {
    case Json::value_t::number_unsigned:
      return value.get<Json::number_unsigned_t>();
    case Json::value_t::number_integer:
      return static_cast<uint64_t>(value.get<Json::number_integer_t>());
    case Json::value_t::number_float:
      return truncatedBits(value.get<Json::number_float_t>());
    case Json::value_t::boolean:
      if (acceptBoolean) return value.get<bool>() ? 1 : 0;
      break;
    default:
      break;
  }
  throwTypeError(value, "number");
}

bool booleanValue(const Json& value) {
  if (!value.is_boolean()) throwTypeError(value, "boolean");
  return value.get<bool>();
}

}  // namespace Corvane::Helx7100::Native::RecordMapping
