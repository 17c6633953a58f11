#include <algorithm>
#include <utility>

#include "WebAssets.h"

namespace Corvane::Helx7100::Serve {

const WebAsset* webAssetAt(const std::string& path) {
    const std::string wanted = path == "/" ? "/index.html" : path;
    const auto& assets = webAssets();
    const auto found = std::find_if(assets.begin(), assets.end(), [&](const WebAsset& a) { return wanted == a.path; });
    return found != assets.end() ? &*found : nullptr;
}

std::string contentTypeOf(const std::string& path) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".json", "application/json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".map", "application/json"},
        {".txt", "text/plain; charset=utf-8"},
    };
    const std::size_t dot = path.rfind('.');
    if (dot != std::string::npos)
        for (const auto& [extension, type] : kTypes)
            if (path.compare(dot, std::string::npos, extension) == 0) return type;
    return "application/octet-stream";
}

}  // namespace Corvane::Helx7100::Serve
