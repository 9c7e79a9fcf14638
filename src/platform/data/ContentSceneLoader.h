#pragma once
// Gives the scene manager the scenes in content/scenes/<Name>.json. Only names in the build list
// or in the content's map list (content/maps.json) load, and only names made of letters, digits,
// '_' and '-', so a stored or typed scene name never becomes a path outside content/.
#include "platform/engine/SceneManager.h"

#include <string>
#include <vector>

namespace trayek {

class ContentSceneLoader final : public ISceneLoader {
public:
    bool CanLoad(const std::string& name) const override;
    bool Build(const std::string& name, Scene scene) override;

    // The map scenes in content/maps.json, read on first use.
    const std::vector<std::string>& Maps() const;
    void ReloadMaps() { mapsRead_ = false; }

    // Reads content/maps.json: {"format": 1, "maps": ["Jakarta", ...]}. Errors are appended as
    // lines naming the file; false on any.
    static bool ReadMaps(std::vector<std::string>& maps, std::vector<std::string>& errors);

private:
    mutable bool mapsRead_ = false;
    mutable std::vector<std::string> maps_;
};

}  // namespace trayek
