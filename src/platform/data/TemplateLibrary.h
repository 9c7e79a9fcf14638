#pragma once
// The templates (content/templates/<Name>.json): object trees the game copies, such as buses,
// passengers and traffic cars. Each is loaded on first use into the engine's template scene,
// where its prototype never wakes, and kept for the engine's life. Game code copies it:
//
//   if (GameObject* proto = TemplateLibrary::Get("Bus")) Instantiate(*proto, position, rotation);
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace trayek {

class GameObject;
class Transform;

class TemplateLibrary {
public:
    // The prototype, loaded on first use; none when the template is missing or broken (its errors
    // are logged once).
    static GameObject* Get(const std::string& name);
    // A live copy of the prototype, or none.
    static GameObject* Instantiate(const std::string& name, const glm::vec3& position,
                                   const glm::quat& rotation, Transform* parent = nullptr);
    // A template of this name can be found (its text is not checked).
    static bool Exists(const std::string& name);
    // "content/templates/<name>.json", as errors name it.
    static std::string FileName(const std::string& name);
    // Gives a template from text instead of its file (tests, generated content); for this engine.
    static void AddSource(const std::string& name, std::string json);

    // For the scene reader: the template's document, loaded and checked (its prototype built) on
    // first use. None when it cannot be used; errors from a first load are appended to `errors`.
    static const nlohmann::json* Document(const std::string& name, std::string& file,
                                          std::vector<std::string>& errors);
};

}  // namespace trayek
