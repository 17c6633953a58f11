// The design page's files and the charting library it uses, embedded in the binary at build time.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Corvane::Helx7100::Serve {

struct WebAsset {
    const char* path;  ///< "/index.html", "/vendor/dygraph.min.js" ...
    const unsigned char* bytes;
    std::size_t size;
};

/// Every embedded file.
const std::vector<WebAsset>& webAssets();

/// The file served at path ("/" is "/index.html"), or nullptr.
const WebAsset* webAssetAt(const std::string& path);

/// The content type a file is served with, from its name's extension.
std::string contentTypeOf(const std::string& path);

}  // namespace Corvane::Helx7100::Serve
