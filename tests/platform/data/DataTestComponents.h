#pragma once
// Components the data-file tests read scenes and templates into: one field of every kind, a door
// whose operations record their calls, and a component that records the order its fields are set.
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"

#include <string>
#include <vector>

enum class DataTest_eMode { Idle = 0, Run = 1, Stop = 5 };

// A field kind whose reading is recorded, to see the order fields are applied in.
struct DataTest_Probe {
    std::string seen;
};
std::vector<std::string>& DataTest_ProbeLog();

namespace trayek {
template <>
struct FieldCodec<DataTest_Probe> {
    static std::string Name() { return "probe"; }
    static bool Read(const nlohmann::json& j, DataTest_Probe& v, LoadContext&, std::string& e);
    static nlohmann::json Write(const DataTest_Probe& v) { return v.seen; }
    static void Remap(DataTest_Probe&, const RefRemap&) {}
};
}  // namespace trayek

class DataTest_Door : public trayek::Component {
public:
    std::vector<std::string> calls;
    float openAngle = 90;

    void Open() { calls.push_back("Open"); }
    void SetLocked(bool v) { calls.push_back(std::string("SetLocked ") + (v ? "true" : "false")); }
    void SetCount(int v) { calls.push_back("SetCount " + std::to_string(v)); }
    void SetSpeed(float v) { calls.push_back("SetSpeed " + std::to_string(v)); }
    void SetLabel(const std::string& v) { calls.push_back("SetLabel " + v); }
    void SetOwner(trayek::GameObject* g) {
        calls.push_back("SetOwner " + (g ? g->name : std::string("none")));
    }
    trayek::Routine Swing();
};

class DataTest_SlidingDoor : public DataTest_Door {
public:
    float slide = 1;
};

class DataTest_Wheel : public trayek::Component {
public:
    float radius = 0.4f;
};

// One field of every kind; Awake records what the fields held when it woke.
class DataTest_Kinds : public trayek::Component {
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    glm::vec2 v2{0};
    glm::vec3 v3{0};
    glm::vec4 v4{0};
    glm::quat turn{1, 0, 0, 0};
    trayek::Color tint = trayek::Color::white;
    DataTest_eMode mode = DataTest_eMode::Idle;
    std::vector<int> numbers;
    std::vector<trayek::Ref<trayek::GameObject>> stops;
    trayek::Ref<trayek::GameObject> target;
    trayek::Ref<trayek::Transform> anchor;
    trayek::Ref<DataTest_Door> door;
    trayek::Ref<DataTest_Kinds> other;
    trayek::SceneEvent OnArrive;
    trayek::AssetRef sound;
    trayek::TemplateRef spawn;

    static inline int awakeCount = 0;
    int countAtAwake = -1;

protected:
    void Awake() override {
        ++awakeCount;
        countAtAwake = count;
    }
};

class DataTest_OrderBase : public trayek::Component {
public:
    DataTest_Probe base;
};

// Declared z, a, m: applied in that order whatever the file's key order.
class DataTest_Ordered : public DataTest_OrderBase {
public:
    DataTest_Probe z, a, m;
};
