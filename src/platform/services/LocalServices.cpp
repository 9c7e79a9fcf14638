/*
 * Answers for the outside services from a settings file and runs their delayed callbacks.
 * Accessors read through S(), which calls Load on first use; Load fills one record, and a bad
 * entry falls back without discarding the rest. Overrides for the run sit in a second record that
 * is consulted first and survives a reload. Post stamps each callback with a due time and a
 * sequence number, and Drain later runs the due ones, so an ad load is answered after its request
 * returns.
 */
#include "platform/services/LocalServices.h"

#include "platform/data/Content.h"
#include "platform/engine/Log.h"
#include "platform/engine/StaticState.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace trayek {

namespace {

constexpr const char* kSettingsFile = "settings/services.json";

struct Settings {
    bool loaded = false;
    std::string appId, apiKey, projectId, databaseUrl;
    nlohmann::json values = nlohmann::json::object();
    std::string interstitialAppKey, bannerSdkKey, bigBannerUnit, appOpenUnit;
    float houseAdSeconds = 5.0f;
    float adLoadSeconds = 0.5f;
    std::vector<ServiceSettings::HouseAd> houseAds;
    std::vector<int> deviceAnswers{1};
    bool signIn = true;
    bool reachable = true;
    std::optional<std::string> referrer;
    nlohmann::json ids = nlohmann::json::object();
};

Settings serviceSettingsFile;
// Each engine reads the settings of its own content folder.
TRAYEK_STATIC_RESET(ServiceSettingsFile) { serviceSettingsFile.loaded = false; }

// Overrides for the run, held apart from Settings so that Load cannot wipe them. An unset optional
// or an empty answer list yields to the file.
struct RunSwitches {
    std::optional<bool> reachable;
    // A separate flag, because having no referrer is itself an override: SetReferrer(std::nullopt)
    // hides the file's referrer, which the optional alone could not express.
    bool referrerSet = false;
    std::optional<std::string> referrer;
    ServiceFaults faults;
};
Static<RunSwitches> serviceRun;

// Reads one text field; a wrong type is an error that names the file and the field.
void ReadText(const nlohmann::json& object, const char* section, const char* field, std::string& out) {
    auto it = object.find(field);
    if (it == object.end()) return;
    if (!it->is_string()) {
        // The value stays as it was, which is empty because Load starts from a fresh Settings. The
        // line names the field but not its content, since some fields hold keys.
        Log::Error("{}: \"{}.{}\" is not a text; left empty", Content::DisplayPath(kSettingsFile), section,
                   field);
        return;
    }
    out = it->get<std::string>();
}

// A text in one language, or a non-empty list of texts per language index.
bool Texts(const nlohmann::json& value, std::vector<std::string>& out) {
    // On false this may hold the texts read before the bad one, so the caller must drop it, as
    // Load drops the whole entry. An accepted value has at least one text.
    out.clear();
    if (value.is_string()) {
        out.push_back(value.get<std::string>());
        return true;
    }
    if (!value.is_array() || value.empty()) return false;
    for (const auto& t : value) {
        if (!t.is_string()) return false;
        out.push_back(t.get<std::string>());
    }
    return true;
}

// Zero passes; a negative number or another type leaves the default in place, and the error line
// prints it.
void ReadNumber(const nlohmann::json& object, const char* section, const char* field, float& out) {
    auto it = object.find(field);
    if (it == object.end()) return;
    if (!it->is_number() || it->get<double>() < 0) {
        Log::Error("{}: \"{}.{}\" is not a number of seconds; keeping {}",
                   Content::DisplayPath(kSettingsFile), section, field, out);
        return;
    }
    out = it->get<float>();
}

// The result points into root or at the shared empty object, so root must outlive it. The empty
// object lets callers look up fields without first testing for the section.
const nlohmann::json& Section(const nlohmann::json& root, const char* name) {
    static const nlohmann::json empty = nlohmann::json::object();
    auto it = root.find(name);
    if (it == root.end()) return empty;
    if (!it->is_object()) {
        Log::Error("{}: \"{}\" is not an object; using its defaults", Content::DisplayPath(kSettingsFile),
                   name);
        return empty;
    }
    return *it;
}

void Load() {
    serviceSettingsFile = Settings{};
    // Set before the file is read, so an unreadable or malformed file is reported once and not
    // again at each S() call.
    serviceSettingsFile.loaded = true;
    std::string text;
    if (!Content::ReadFile(kSettingsFile, text)) {
        Log::Error("{}: cannot be read; the services run with their defaults",
                   Content::DisplayPath(kSettingsFile));
        return;
    }
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which the next test catches.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Log::Error("{}: not a JSON object; the services run with their defaults",
                   Content::DisplayPath(kSettingsFile));
        return;
    }
    if (auto it = root.find("reachable"); it != root.end()) {
        if (it->is_boolean())
            serviceSettingsFile.reachable = it->get<bool>();
        else
            Log::Error("{}: \"reachable\" is not true or false", Content::DisplayPath(kSettingsFile));
    }
    if (auto it = root.find("referrer"); it != root.end() && !it->is_null()) {
        if (it->is_string())
            serviceSettingsFile.referrer = it->get<std::string>();
        else
            Log::Error("{}: \"referrer\" is not a text or null", Content::DisplayPath(kSettingsFile));
    }
    const nlohmann::json& remote = Section(root, "remoteConfig");
    ReadText(remote, "remoteConfig", "appId", serviceSettingsFile.appId);
    ReadText(remote, "remoteConfig", "apiKey", serviceSettingsFile.apiKey);
    ReadText(remote, "remoteConfig", "projectId", serviceSettingsFile.projectId);
    ReadText(remote, "remoteConfig", "databaseUrl", serviceSettingsFile.databaseUrl);
    if (auto it = remote.find("values"); it != remote.end()) {
        if (it->is_object())
            serviceSettingsFile.values = *it;
        else
            Log::Error("{}: \"remoteConfig.values\" is not an object", Content::DisplayPath(kSettingsFile));
    }
    const nlohmann::json& inter = Section(root, "interstitial");
    ReadText(inter, "interstitial", "appKey", serviceSettingsFile.interstitialAppKey);
    const nlohmann::json& banner = Section(root, "banner");
    ReadText(banner, "banner", "sdkKey", serviceSettingsFile.bannerSdkKey);
    ReadText(banner, "banner", "bigBannerUnit", serviceSettingsFile.bigBannerUnit);
    ReadText(banner, "banner", "appOpenUnit", serviceSettingsFile.appOpenUnit);
    const nlohmann::json& house = Section(root, "houseAds");
    ReadNumber(house, "houseAds", "seconds", serviceSettingsFile.houseAdSeconds);
    ReadNumber(house, "houseAds", "loadSeconds", serviceSettingsFile.adLoadSeconds);
    if (auto it = house.find("ads"); it != house.end() && it->is_array()) {
        for (const auto& ad : *it) {
            ServiceSettings::HouseAd entry;
            // The object test comes first because value() throws on other JSON types. A missing
            // title or text becomes null, which Texts refuses, so only that entry is skipped.
            if (ad.is_object() && Texts(ad.value("title", nlohmann::json()), entry.title) &&
                Texts(ad.value("text", nlohmann::json()), entry.text))
                serviceSettingsFile.houseAds.push_back(std::move(entry));
            else
                Log::Error(
                    "{}: an entry of \"houseAds.ads\" is not {{\"title\", \"text\"}} (each a text or a list "
                    "of "
                    "texts per language); skipped",
                    Content::DisplayPath(kSettingsFile));
        }
    }
    const nlohmann::json& device = Section(root, "deviceComponent");
    if (auto it = device.find("answers"); it != device.end()) {
        // Collected aside and taken only as a whole: [0, "x", 1] keeps the default single 1 rather
        // than a shortened sequence. An empty list is refused too, since getData needs a last
        // answer to repeat.
        std::vector<int> answers;
        bool ok = it->is_array() && !it->empty();
        if (ok)
            for (const auto& a : *it) {
                if (!a.is_number_integer())
                    ok = false;
                else
                    answers.push_back(a.get<int>());
            }
        if (ok)
            serviceSettingsFile.deviceAnswers = answers;
        else
            Log::Error("{}: \"deviceComponent.answers\" is not a list of whole numbers",
                       Content::DisplayPath(kSettingsFile));
    }
    const nlohmann::json& games = Section(root, "gamesService");
    if (auto it = games.find("signIn"); it != games.end() && it->is_boolean())
        serviceSettingsFile.signIn = it->get<bool>();
    if (auto it = games.find("ids"); it != games.end() && it->is_object()) serviceSettingsFile.ids = *it;
}

// File settings are read through here, so clearing loaded is enough to force a fresh read at the
// next access. References handed out point into the live record and show new content after a
// reload.
const Settings& S() {
    if (!serviceSettingsFile.loaded) Load();
    return serviceSettingsFile;
}

}  // namespace

void ServiceQueue::Post(std::function<void()> callback, float delay) {
    ServiceQueue& q = Engine::Current().System<ServiceQueue>();
    // A negative delay counts as 0. The sequence number lets Drain keep posting order when two due
    // times are equal.
    q.items_.push_back(
        {Time::unscaledTimeAsDouble() + std::max(0.0f, delay), q.next_++, std::move(callback)});
}

void ServiceQueue::PostAdLoad(int& failures, std::function<void(bool failed)> answer) {
    // The outcome is settled at the request, not at the answer. With failures at 1, two requests
    // in a row answer failed and then loaded, even if the counter is changed in between. The
    // callback captures the bool, so the caller's counter need not outlive the wait.
    const bool fails = failures > 0;
    if (fails) --failures;
    Post([fails, answer = std::move(answer)] { answer(fails); }, ServiceSettings::AdLoadSeconds());
}

void ServiceQueue::Drain() {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return;
    ServiceQueue* q = engine->FindSystem<ServiceQueue>();
    if (!q || q->items_.empty()) return;
    const double now = Time::unscaledTimeAsDouble();
    // Take the due ones out first: a callback may post the next step, which waits a frame.
    std::vector<Item> due;
    // Waiting items move to the front in their old order, due ones to the tail. At now = 2.0, due
    // times 1.5, 3.0 and 2.0 leave only 3.0 queued: an item due exactly now runs.
    auto keep = std::stable_partition(q->items_.begin(), q->items_.end(),
                                      [now](const Item& i) { return i.due > now; });
    due.assign(std::make_move_iterator(keep), std::make_move_iterator(q->items_.end()));
    // The moved-from tail must go before any callback runs, or a later Drain would find those
    // items again.
    q->items_.erase(keep, q->items_.end());
    // An earlier due time beats an earlier post; order only breaks ties. Posts at 1.0 with delay
    // 0.5 and at 1.2 with delay 0.1 run as 1.3, then 1.5, when one frame catches both.
    std::sort(due.begin(), due.end(), [](const Item& a, const Item& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // Walks the local list, so a Post from inside a callback can grow items_ without invalidating
    // this loop.
    for (Item& i : due) i.callback();
}

size_t ServiceQueue::Pending() {
    Engine* engine = Engine::CurrentOrNull();
    ServiceQueue* q = engine ? engine->FindSystem<ServiceQueue>() : nullptr;
    return q ? q->items_.size() : 0;
}

void ServiceQueue::FrameStart() { Drain(); }

const std::string& ServiceSettings::AppId() { return S().appId; }
const std::string& ServiceSettings::ApiKey() { return S().apiKey; }
const std::string& ServiceSettings::ProjectId() { return S().projectId; }
const std::string& ServiceSettings::DatabaseUrl() { return S().databaseUrl; }

// An absent key keeps the type Missing. Only whole JSON numbers count as Integer: 5 does, while
// 5.0, true and null give Other with no value carried over.
ServiceSettings::RemoteValue ServiceSettings::Remote(std::string_view key) {
    RemoteValue v;
    const nlohmann::json& values = S().values;
    auto it = values.find(std::string(key));
    if (it == values.end()) return v;
    if (it->is_number_integer()) {
        v.type = RemoteValue::Type::Integer;
        v.integer = it->get<int64_t>();
    } else if (it->is_string()) {
        v.type = RemoteValue::Type::Text;
        v.text = it->get<std::string>();
    } else {
        v.type = RemoteValue::Type::Other;
    }
    return v;
}

const std::string& ServiceSettings::InterstitialAppKey() { return S().interstitialAppKey; }
const std::string& ServiceSettings::BannerSdkKey() { return S().bannerSdkKey; }
const std::string& ServiceSettings::BigBannerUnit() { return S().bigBannerUnit; }
const std::string& ServiceSettings::AppOpenUnit() { return S().appOpenUnit; }
float ServiceSettings::HouseAdSeconds() { return S().houseAdSeconds; }
float ServiceSettings::AdLoadSeconds() { return S().adLoadSeconds; }
const std::vector<ServiceSettings::HouseAd>& ServiceSettings::HouseAds() { return S().houseAds; }

std::string ServiceSettings::GamesId(std::string_view name) {
    const nlohmann::json& ids = S().ids;
    auto it = ids.find(std::string(name));
    return it != ids.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The fault plan wins when set. S() is still evaluated as the argument, so this can trigger the
// first Load either way.
bool ServiceSettings::SignInSucceeds() { return serviceRun.faults.signInSucceeds.value_or(S().signIn); }

const std::vector<int>& ServiceSettings::DeviceAnswers() {
    return serviceRun.faults.getDataAnswers.empty() ? S().deviceAnswers : serviceRun.faults.getDataAnswers;
}

bool ServiceSettings::Reachable() { return serviceRun.reachable.value_or(S().reachable); }
void ServiceSettings::SetReachable(bool reachable) { serviceRun.reachable = reachable; }

std::optional<std::string> ServiceSettings::Referrer() {
    return serviceRun.referrerSet ? serviceRun.referrer : S().referrer;
}

void ServiceSettings::SetReferrer(std::optional<std::string> referrer) {
    serviceRun.referrerSet = true;
    serviceRun.referrer = std::move(referrer);
}

ServiceFaults& ServiceSettings::Faults() { return serviceRun.faults; }

// Reads at once rather than at the next access; the overrides in serviceRun stay in force.
void ServiceSettings::Reload() { Load(); }

}  // namespace trayek

namespace trayek {

namespace {
// Shared by all DeviceComponent objects, so a new one continues the answer sequence instead of
// restarting it.
struct DeviceState {
    std::optional<bool> flag;
    int asked = 0;
};
Static<DeviceState> deviceState;
}  // namespace

// Recorded for LastFlag only; the answers of getData do not depend on it.
void DeviceComponent::CallAlarmact(bool adUser) { deviceState.flag = adUser; }

int DeviceComponent::getData() {
    const std::vector<int>& answers = ServiceSettings::DeviceAnswers();
    // Counted before the empty check, so Asked includes this call in any case. Answers {0, 0, 1}
    // give 0, 0, 1 and then 1 again, as index 3 is clamped to 2. The empty check must precede the
    // clamp, where size() - 1 would wrap around.
    const int index = deviceState.asked++;
    if (answers.empty()) return 1;
    return answers[std::min<size_t>(size_t(index), answers.size() - 1)];
}

std::optional<bool> DeviceComponent::LastFlag() { return deviceState.flag; }
int DeviceComponent::Asked() { return deviceState.asked; }

}  // namespace trayek
