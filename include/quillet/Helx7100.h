// The Helx7100 chip device: its five stream processors, its resources and its final image header.
#pragma once

#include "quillet/Device.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::Quillet {

/// Shared with the profile generator library like its base: it adds no data members.
class Helx7100 : public Device {
public:
    /// The resource path "MEMORY" selects the built-in texts; an empty one the folder under APPDATA;
    /// any other is searched upward for its nearest ancestor folder named "asm".
    Helx7100(std::string silicon, std::string resourcePath);
    explicit Helx7100(std::string silicon);
    Helx7100();
    ~Helx7100() override;

    void initializeProcessorObjects() override;
    /// The 40-byte header that opens the stream image.
    std::vector<std::uint8_t> packageFinalImageHeader() override;
    std::uint32_t unpackFinalImageHeader(const std::string& path) override;
    std::shared_ptr<StreamSettings> createStreamSettings() override;

    /// The base's other two overloads stay reachable through the chip device.
    using Device::loadTopLevelInfo;

protected:
    void loadTopLevelInfo() override;

private:
    void initialize(std::string silicon, std::string resourcePath);
};

}  // namespace Corvane::Quillet
