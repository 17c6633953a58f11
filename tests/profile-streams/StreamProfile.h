// Profiles as the engine leaves them, for the stream outputs.
#pragma once

#include <velmora/Profile.h>
#include <velmora/velmora.h>

#include <quillet/StreamSettings.h>

#include <cstdint>
#include <vector>

namespace StreamTests {

using Bytes = std::vector<std::uint8_t>;

// 184.32 MHz stream clock (period 21701 units), both transmitters enabled with IQ signals,
// every LO internal, both receive inputs A, PLL 1 on its internal LO, lock 750 us, sync 200 us.
Corvane::Helx7100::Native::Profile builtProfile();

// The stream settings document that the settings object writes.
nlohmann::json documentOf(const Corvane::Quillet::StreamSettings& settings);

// The document of the settings that builtProfile() gives.
nlohmann::json builtDocument();

// Occurrences of a 16-bit operand in an image (operands are kept apart from the opcodes).
std::size_t operandCount(const Bytes& image, std::uint16_t operand);

}  // namespace StreamTests
