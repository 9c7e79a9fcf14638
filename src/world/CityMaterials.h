#pragma once
// The shared materials of the city's built geometry, by name, with the colours they have when no
// scene has defined them yet (a scene that names them with a colour replaces these).
#include "platform/engine/Color.h"
#include "platform/render/Material.h"

#include <memory>
#include <string>

class CityMaterials {
public:
    // The shared material `name`, made in `fallback` colour when nobody has made it yet.
    static std::shared_ptr<trayek::Material> Get(const std::string& name, const trayek::Color& fallback);
    // `given` when set, else Get(name, fallback).
    static std::shared_ptr<trayek::Material> Or(const std::shared_ptr<trayek::Material>& given,
                                                const std::string& name, const trayek::Color& fallback);
};
