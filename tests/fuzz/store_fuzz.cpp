// The save store opening a damaged file: the input is written as profile.db and opened as the
// game opens it at start-up; then every kind of value is read from it and a value written.
#include "FuzzSupport.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveStore.h"
#include "platform/store/StoreDatabase.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Quiet();
    namespace fs = std::filesystem;
    const fs::path dir = fuzz_support::ScratchDir() / "profile";
    std::error_code ec;
    fs::remove_all(dir, ec);
    const std::string file = fuzz_support::WriteScratch("profile/profile.db", data, size);
    trayek::StoreDatabase::OpenFile(file);
    using trayek::SaveStore;
    for (const char* key : {"Money", "Income", "LastPos", "LastRot", "LastMap", "Distance", "x"}) {
        (void)SaveStore::KeyExists(key);
        (void)SaveStore::Load<int>(key, 1);
        (void)SaveStore::Load<float>(key, 1.0f);
        (void)SaveStore::Load<bool>(key, false);
        (void)SaveStore::Load<std::string>(key, "");
        (void)SaveStore::Load<glm::vec3>(key, glm::vec3(0.0f));
        (void)SaveStore::Load<glm::quat>(key, glm::quat(1, 0, 0, 0));
        (void)trayek::PlayerPrefs::GetInt(key, 0);
        (void)trayek::PlayerPrefs::GetString(key, "");
    }
    {
        trayek::StoreTransaction together;
        SaveStore::Save("Money", 10000);
        SaveStore::Save("LastMap", "Jakarta");
    }
    (void)SaveStore::Load<int>("Money", 0);
    trayek::StoreDatabase::Close();
    return 0;
}
