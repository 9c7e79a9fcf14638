/*
 * Looks a shared material up by name and creates it only when the lookup fails, so the fallback
 * colour never overwrites a material that already exists.
 */
#include "world/CityMaterials.h"

std::shared_ptr<trayek::Material> CityMaterials::Get(const std::string& name, const trayek::Color& fallback) {
    if (auto m = trayek::Material::Find(name)) return m;
    auto m = trayek::Material::Named(name);
    m->color = fallback;
    return m;
}

std::shared_ptr<trayek::Material> CityMaterials::Or(const std::shared_ptr<trayek::Material>& given,
                                                    const std::string& name, const trayek::Color& fallback) {
    return given ? given : Get(name, fallback);
}
