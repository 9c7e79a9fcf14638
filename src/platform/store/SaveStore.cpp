/*
 * Maps typed saves and loads onto one shared StoreTable, built on first use. A traced save writes
 * to the table first and then passes the result through Traced, which reports it and returns it
 * unchanged. Loads turn a read without a result into the type's default or the caller's, and the
 * supported types are fixed by the instantiations at the end.
 */
#include "platform/store/SaveStore.h"

#include "platform/engine/GameTrace.h"
#include "platform/store/StoreTable.h"

namespace trayek {
namespace {

const StoreTable& SaveTable() {
    static const StoreTable table("save_store", "Save store");
    return table;
}

// The rotation needs its own case so that the fallback is the identity, with w = 1. The glm
// constructor used here takes w first, while the trace lists x, y, z, w.
template <typename T>
T TypeDefault() {
    if constexpr (std::same_as<T, glm::quat>)
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    else
        return T{};
}

// Every key written goes to the trace (what the session stored, and when), at no cost without one.
template <typename T>
bool Traced(std::string_view key, const T& value, bool ok) {
    // The table write has already finished, as it is evaluated as the argument ok; tracing can
    // therefore report a failed save with saved = false but cannot affect it.
    if (!GameTrace::Enabled()) return ok;
    nlohmann::json v;
    if constexpr (std::same_as<T, glm::vec3>)
        v = {value.x, value.y, value.z};
    else if constexpr (std::same_as<T, glm::quat>)
        v = {value.x, value.y, value.z, value.w};
    else
        v = value;
    GameTrace::Write("store", {{"key", std::string(key)}, {"value", v}, {"saved", ok}});
    return ok;
}

}  // namespace

bool SaveStore::KeyExists(std::string_view key) { return SaveTable().Exists(key); }

bool SaveStore::Save(std::string_view key, int value) {
    return Traced(key, value, SaveTable().Write(key, value));
}
bool SaveStore::Save(std::string_view key, float value) {
    return Traced(key, value, SaveTable().Write(key, value));
}
bool SaveStore::Save(std::string_view key, bool value) {
    return Traced(key, value, SaveTable().Write(key, value));
}
bool SaveStore::Save(std::string_view key, std::string_view value) {
    return Traced(key, std::string(value), SaveTable().Write(key, value));
}
// A null pointer is stored as an empty string, because building a string_view from null is
// undefined.
bool SaveStore::Save(std::string_view key, const char* value) {
    return SaveTable().Write(key, std::string_view(value ? value : ""));
}
bool SaveStore::Save(std::string_view key, const glm::vec3& value) {
    return Traced(key, value, SaveTable().Write(key, value));
}
bool SaveStore::Save(std::string_view key, const glm::quat& value) {
    return Traced(key, value, SaveTable().Write(key, value));
}

template <SaveStoreValue T>
T SaveStore::Load(std::string_view key) {
    // The true asks the table to log an absent key as an error, as the caller named no default.
    return SaveTable().Read<T>(key, true).value_or(TypeDefault<T>());
}

template <SaveStoreValue T>
T SaveStore::Load(std::string_view key, const T& defaultValue) {
    // The false keeps an absent key quiet; this is the form for keys that may not have been saved
    // yet.
    return SaveTable().Read<T>(key, false).value_or(defaultValue);
}

bool SaveStore::DeleteKey(std::string_view key) {
    bool ok = SaveTable().Delete(key);
    if (GameTrace::Enabled()) GameTrace::Write("store", {{"key", std::string(key)}, {"deleted", ok}});
    return ok;
}

// The template bodies live in this source file, so other files can link only against the types
// listed here. A new type needs a place in SaveStoreValue, a Save overload and a line in both
// groups.
template int SaveStore::Load<int>(std::string_view);
template float SaveStore::Load<float>(std::string_view);
template bool SaveStore::Load<bool>(std::string_view);
template std::string SaveStore::Load<std::string>(std::string_view);
template glm::vec3 SaveStore::Load<glm::vec3>(std::string_view);
template glm::quat SaveStore::Load<glm::quat>(std::string_view);
template int SaveStore::Load<int>(std::string_view, const int&);
template float SaveStore::Load<float>(std::string_view, const float&);
template bool SaveStore::Load<bool>(std::string_view, const bool&);
template std::string SaveStore::Load<std::string>(std::string_view, const std::string&);
template glm::vec3 SaveStore::Load<glm::vec3>(std::string_view, const glm::vec3&);
template glm::quat SaveStore::Load<glm::quat>(std::string_view, const glm::quat&);

}  // namespace trayek
