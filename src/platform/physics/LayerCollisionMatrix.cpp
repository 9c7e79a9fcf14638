/*
 * Maintains the table that decides which layers collide, one 32-bit row per layer, and fills it
 * from a JSON settings file. The first access through Ensure loads the default file; after that,
 * Set, Load and Reset change the shared static rows in place. Bits are kept symmetric, so row a
 * bit b equals row b bit a. Changes to the rows also move revision_ on, which tells the world to
 * look at its pairs again.
 */
#include "platform/physics/LayerCollisionMatrix.h"

#include "platform/data/Content.h"
#include "platform/data/JsonFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace trayek {

// Clearing loaded_ makes the next access read the default file again, unlike Reset, which keeps
// the all-meet table.
void ResetLayerCollisionMatrix() {
    for (uint32_t& r : LayerCollisionMatrix::rows_) r = 0xffffffffu;
    LayerCollisionMatrix::loaded_ = false;
    ++LayerCollisionMatrix::revision_;
}

}  // namespace trayek

TRAYEK_STATIC_RESET(LayerCollisionMatrix) { trayek::ResetLayerCollisionMatrix(); }

namespace trayek {

std::string LayerCollisionMatrix::DefaultPath() { return Content::Path("physics.json"); }

void LayerCollisionMatrix::Set(int a, int b, bool meet) {
    Ensure();
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("Layer collision: layer {} or {} is outside 0..31", a, b);
        return;
    }
    // The old rows are kept so that a call that changes nothing leaves the revision alone. Set(3,
    // 5, false) clears bit 5 of row 3 and bit 3 of row 5.
    uint32_t ra = rows_[a], rb = rows_[b];
    if (meet) {
        rows_[a] |= 1u << b;
        rows_[b] |= 1u << a;
    } else {
        rows_[a] &= ~(1u << b);
        rows_[b] &= ~(1u << a);
    }
    if (ra != rows_[a] || rb != rows_[b]) ++revision_;
}

void LayerCollisionMatrix::Reset() {
    for (uint32_t& r : rows_) r = 0xffffffffu;
    // Counts as loaded, so that Ensure does not replace this table with the file's.
    loaded_ = true;
    ++revision_;
}

void LayerCollisionMatrix::LoadDefault() {
    loaded_ = true;  // before loading: Load calls Set, which calls Ensure
    for (uint32_t& r : rows_) r = 0xffffffffu;
    Load(DefaultPath());
}

namespace {

// A layer given by name or number; -1 with an error when it names no layer.
int ParseLayer(const nlohmann::json& j, const std::string& path, size_t entry) {
    if (j.is_number_integer()) {
        int64_t l = 0;
        std::string why;
        if (JsonInteger(j, 0, 31, l, why)) return int(l);
    } else if (j.is_string()) {
        int l = LayerMask::NameToLayer(j.get<std::string>());
        if (l >= 0) return l;
    }
    Log::Error("Physics settings \"{}\": ignore entry {} names no layer: {}", path, entry, DescribeJson(j));
    return -1;
}

}  // namespace

bool LayerCollisionMatrix::Load(const std::string& path) {
    loaded_ = true;
    for (uint32_t& r : rows_) r = 0xffffffffu;
    // Moved on before the file is read, because the old rows are already gone even if reading
    // fails.
    ++revision_;

    nlohmann::json doc;
    std::string why;
    if (!ReadJsonFile(path, doc, why)) {
        Log::Error("Physics settings \"{}\": {}; every layer meets every layer", path, why);
        return false;
    }
    if (!doc.is_object()) {
        Log::Error("Physics settings \"{}\": not a JSON object; every layer meets every layer", path);
        return false;
    }
    auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() || version->get<int64_t>() != 1) {
        Log::Error("Physics settings \"{}\": \"version\" must be 1; every layer meets every layer", path);
        return false;
    }
    auto ignore = doc.find("ignore");
    if (ignore == doc.end()) return true;
    if (!ignore->is_array()) {
        Log::Error("Physics settings \"{}\": \"ignore\" must be an array of layer pairs", path);
        return false;
    }
    // A bad entry is reported and skipped; the good pairs still take effect although the result is
    // false.
    bool ok = true;
    for (size_t i = 0; i < ignore->size(); ++i) {
        const nlohmann::json& e = (*ignore)[i];
        if (!e.is_array() || e.size() != 2) {
            Log::Error("Physics settings \"{}\": ignore entry {} is not a pair of layers: {}", path, i,
                       DescribeJson(e));
            ok = false;
            continue;
        }
        int a = ParseLayer(e[0], path, i), b = ParseLayer(e[1], path, i);
        if (a < 0 || b < 0) {
            ok = false;
            continue;
        }
        Set(a, b, false);
    }
    return ok;
}

}  // namespace trayek
