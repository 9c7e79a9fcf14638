#include "DataTestComponents.h"

using namespace trayek;

std::vector<std::string>& DataTest_ProbeLog() {
    static std::vector<std::string> log;
    return log;
}

bool FieldCodec<DataTest_Probe>::Read(const nlohmann::json& j, DataTest_Probe& v, LoadContext&,
                                      std::string& e) {
    if (!j.is_string()) return e = "expected a probe name", false;
    v.seen = j.get<std::string>();
    DataTest_ProbeLog().push_back(v.seen);
    return true;
}

Routine DataTest_Door::Swing() {
    calls.push_back("Swing");
    co_return;
}

REGISTER_ENUM(DataTest_eMode,
              {{"Idle", DataTest_eMode::Idle}, {"Run", DataTest_eMode::Run}, {"Stop", DataTest_eMode::Stop}});

REGISTER_COMPONENT(DataTest_Door, Component)
    .Field("openAngle", &DataTest_Door::openAngle)
    .Operation("Open", &DataTest_Door::Open)
    .Operation("SetLocked", &DataTest_Door::SetLocked)
    .Operation("SetCount", &DataTest_Door::SetCount)
    .Operation("SetSpeed", &DataTest_Door::SetSpeed)
    .Operation("SetLabel", &DataTest_Door::SetLabel)
    .Operation("SetOwner", &DataTest_Door::SetOwner)
    .Sequence("Swing", &DataTest_Door::Swing);

REGISTER_COMPONENT(DataTest_SlidingDoor, DataTest_Door).Field("slide", &DataTest_SlidingDoor::slide);

REGISTER_COMPONENT(DataTest_Wheel, Component).Field("radius", &DataTest_Wheel::radius);

REGISTER_COMPONENT(DataTest_Kinds, Component)
    .Field("flag", &DataTest_Kinds::flag)
    .Field("count", &DataTest_Kinds::count)
    .Field("speed", &DataTest_Kinds::speed)
    .Field("label", &DataTest_Kinds::label)
    .Field("v2", &DataTest_Kinds::v2)
    .Field("v3", &DataTest_Kinds::v3)
    .Field("v4", &DataTest_Kinds::v4)
    .Field("turn", &DataTest_Kinds::turn)
    .Field("tint", &DataTest_Kinds::tint)
    .Field("mode", &DataTest_Kinds::mode)
    .Field("numbers", &DataTest_Kinds::numbers)
    .Field("stops", &DataTest_Kinds::stops)
    .Field("target", &DataTest_Kinds::target)
    .Field("anchor", &DataTest_Kinds::anchor)
    .Field("door", &DataTest_Kinds::door)
    .Field("other", &DataTest_Kinds::other)
    .Field("OnArrive", &DataTest_Kinds::OnArrive)
    .Field("sound", &DataTest_Kinds::sound)
    .Field("spawn", &DataTest_Kinds::spawn);

REGISTER_COMPONENT(DataTest_OrderBase, Component).Field("base", &DataTest_OrderBase::base);
REGISTER_COMPONENT(DataTest_Ordered, DataTest_OrderBase)
    .Field("z", &DataTest_Ordered::z)
    .Field("a", &DataTest_Ordered::a)
    .Field("m", &DataTest_Ordered::m);
