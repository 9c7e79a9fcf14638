#pragma once
// A content file a component uses (a texture, mesh or sound), by its path under content/. A
// scene file may only name files that exist inside the content folder.
#include <string>

namespace trayek {

struct AssetRef {
    std::string path;  // relative to content/, e.g. "audio/bus-door.wav"; empty for none

    AssetRef() = default;
    explicit AssetRef(std::string p) : path(std::move(p)) {}
    bool IsSet() const { return !path.empty(); }
    explicit operator bool() const { return IsSet(); }
    // The file on disk (inside the current content folder); empty for none.
    std::string FullPath() const;
    friend bool operator==(const AssetRef&, const AssetRef&) = default;
};

}  // namespace trayek
