#include "platform/store/SaveStore.h"

#include "platform/store/StoreTable.h"

namespace trayek {
namespace {

const StoreTable& SaveTable() {
    static const StoreTable table("save_store", "Save store");
    return table;
}

template <typename T>
T TypeDefault() {
    if constexpr (std::same_as<T, glm::quat>)
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    else
        return T{};
}

}  // namespace

bool SaveStore::KeyExists(std::string_view key) { return SaveTable().Exists(key); }

bool SaveStore::Save(std::string_view key, int value) { return SaveTable().Write(key, value); }
bool SaveStore::Save(std::string_view key, float value) { return SaveTable().Write(key, value); }
bool SaveStore::Save(std::string_view key, bool value) { return SaveTable().Write(key, value); }
bool SaveStore::Save(std::string_view key, std::string_view value) { return SaveTable().Write(key, value); }
bool SaveStore::Save(std::string_view key, const char* value) {
    return SaveTable().Write(key, std::string_view(value ? value : ""));
}
bool SaveStore::Save(std::string_view key, const glm::vec3& value) { return SaveTable().Write(key, value); }
bool SaveStore::Save(std::string_view key, const glm::quat& value) { return SaveTable().Write(key, value); }

template <SaveStoreValue T>
T SaveStore::Load(std::string_view key) {
    return SaveTable().Read<T>(key, true).value_or(TypeDefault<T>());
}

template <SaveStoreValue T>
T SaveStore::Load(std::string_view key, const T& defaultValue) {
    return SaveTable().Read<T>(key, false).value_or(defaultValue);
}

bool SaveStore::DeleteKey(std::string_view key) { return SaveTable().Delete(key); }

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
