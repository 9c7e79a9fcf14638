// The real game killed with SIGKILL: the headless demo drive on a scratch profile, killed at set
// moments (while starting, amid a trip end's writes, amid a checkpoint's writes) and started
// again. After every kill the store file is intact, the saved drive is one whole checkpoint (or
// none) and the trip statistics with the pending result are one whole trip end, as the trace of
// the killed run wrote them, and the balance is its last money line's (or the one before, killed
// before its commit); at the end every recorded trip has been paid exactly once and the balance is
// what the stored money lines of every run add up to.
//
// TRAYEK_KILLS=N (tools/killtest.sh) runs N kills at random moments of the drive instead, with
// the same checks.
#include "app/AppTestSupport.h"
#include "core/Vant_EasySaveManager.h"
#include "platform/data/JsonFile.h"
#include "platform/engine/Log.h"
#include "platform/store/SaveStore.h"
#include "platform/store/StoreDatabase.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <thread>

namespace trayek {
namespace {

using app_test::TempDir;
namespace fs = std::filesystem;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// The game next to this test's folder: build/<preset>/trayek.
fs::path GameBinary() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "trayek"; }

// The trace's complete lines; a last line cut by the kill is left out.
std::vector<Json> ReadTrace(const fs::path& file) {
    std::vector<Json> out;
    std::istringstream in(app_test::ReadFile(file));
    std::string line, why;
    while (std::getline(in, line)) {
        Json j;
        if (!in.eof() && ParseJson(line, j, why)) out.push_back(std::move(j));
    }
    return out;
}

// One run of the game, from its start to a SIGKILL or its own end.
class GameRun {
public:
    GameRun(const fs::path& profile, const fs::path& trace, const fs::path& output,
            const std::vector<std::string>& extra)
        : trace_(trace) {
        std::vector<std::string> args = {GameBinary().string(), "--headless", "--demo",      "--profile",
                                         profile.string(),      "--trace",    trace.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        pid_ = fork();
        if (pid_ == 0) {
            const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
            }
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~GameRun() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Waits until the trace has a line `wanted` accepts, the game has ended or `limit` has passed;
    // true for the line.
    bool WaitFor(const std::function<bool(const Json&)>& wanted, std::chrono::milliseconds limit) {
        const auto until = Clock::now() + limit;
        std::string why;
        while (Clock::now() < until) {
            // Only what was added since the last look, whole lines only.
            std::ifstream in(trace_, std::ios::binary);
            in.seekg(std::streamoff(read_));
            std::string more((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (size_t end; (end = more.find('\n')) != std::string::npos; more.erase(0, end + 1)) {
                read_ += end + 1;
                Json line;
                if (ParseJson(std::string_view(more).substr(0, end), line, why) && wanted(line)) return true;
            }
            if (Ended()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    void Kill() {
        kill(pid_, SIGKILL);
        Reap();
    }
    int Wait() {
        Reap();
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
    }
    bool Ended() {
        if (reaped_) return true;
        if (waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
        return reaped_;
    }

private:
    void Reap() {
        if (!reaped_) waitpid(pid_, &status_, 0);
        reaped_ = true;
    }
    fs::path trace_;
    size_t read_ = 0;  // bytes of the trace looked at
    pid_t pid_ = -1;
    int status_ = 0;
    bool reaped_ = false;
};

// The keys written together: the saved drive of a checkpoint (deleted at a trip end), and a trip
// end's statistics with its pending result (which its payment deletes).
const std::vector<std::string> kDriveKeys = {"lastposition", "lastrotation", "lastdistance", "lastpassenger"};
const std::vector<std::string> kTripKeys = {"pendingtrip", "income", "distance", "passenger"};

using KeyState = std::map<std::string, Json>;  // a key's value; absent keys are left out

// The values of those keys in the profile's store, as the trace writes them. The store opens as
// the game's does, checking the file (a damaged one would be set aside with an error line).
KeyState StoredKeys(const fs::path& db) {
    KeyState out;
    {
        LogCapture log;
        StoreDatabase::OpenFile(db);
        EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
    }
    auto put = [&](const std::string& k, Json v) {
        if (SaveStore::KeyExists(k)) out[k] = std::move(v);
    };
    const glm::vec3 p = SaveStore::Load<glm::vec3>("lastposition", glm::vec3(0));
    put("lastposition", Json::array({double(p.x), double(p.y), double(p.z)}));
    const glm::quat r = SaveStore::Load<glm::quat>("lastrotation", glm::quat(1, 0, 0, 0));
    put("lastrotation", Json::array({double(r.x), double(r.y), double(r.z), double(r.w)}));
    for (const char* k : {"lastdistance", "distance"}) put(k, double(SaveStore::Load<float>(k, 0.0f)));
    for (const char* k : {"lastpassenger", "pendingtrip", "income", "passenger"})
        put(k, SaveStore::Load<int>(k, 0));
    StoreDatabase::Close();
    return out;
}

// Replays the killed run's store lines of `keys` over `before`, frame by frame: the states the
// store may hold now are those after its last traced frame and the one before it (a kill
// between the trace line and the commit).
std::vector<KeyState> PossibleStates(const KeyState& before, const std::vector<Json>& trace,
                                     const std::vector<std::string>& keys) {
    std::vector<KeyState> states = {before};
    KeyState now = before;
    int64_t frame = -1;
    for (const Json& l : trace) {
        if (l.value("kind", "") != "store") continue;
        const std::string key = l.value("key", "");
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) continue;
        if (l.value("frame", int64_t(0)) != frame && frame >= 0) states.push_back(now);
        frame = l.value("frame", int64_t(0));
        if (l.contains("deleted"))
            now.erase(key);
        else if (l.value("saved", false))
            now[key] = l["value"];
    }
    states.push_back(now);
    return {states[states.size() - 2], states.back()};
}

KeyState Only(const KeyState& all, const std::vector<std::string>& keys) {
    KeyState out;
    for (const auto& k : keys)
        if (auto it = all.find(k); it != all.end()) out[k] = it->second;
    return out;
}

// A moment to kill at: when the trace first has a line `at` accepts (after `delay`), or after
// `delay` alone; a run that never reaches the line is killed at `limit`.
struct Moment {
    std::string name;
    std::function<bool(const Json&)> at;
    std::chrono::milliseconds delay{0};
    std::chrono::milliseconds limit{std::chrono::seconds(120)};
    bool mustCome = true;  // a drive that never reaches it fails the test
};

std::function<bool(const Json&)> StoreLine(const std::string& key) {
    return [key](const Json& l) { return l.value("kind", "") == "store" && l.value("key", "") == key; };
}

// Kills the game at each moment in turn on one profile, checking the store after every kill,
// then lets a last short run start (paying what a killed run left pending) and end by itself.
void KillAtEach(const std::vector<Moment>& moments) {
    ASSERT_TRUE(fs::exists(GameBinary())) << GameBinary();
    TempDir dir;
    const fs::path profile = dir / "profile", db = profile / "profile.db", output = dir / "game.log";
    KeyState known;           // the keys as the last check found them
    std::vector<Json> money;  // the money lines whose change reached the store
    auto addMoney = [&](const std::vector<Json>& trace, size_t leaveOut) {
        std::vector<Json> lines;
        for (const Json& l : trace)
            if (l.value("kind", "") == "money" && l.value("reason", "") != "refused") lines.push_back(l);
        money.insert(money.end(), lines.begin(),
                     lines.end() - std::ptrdiff_t(std::min(leaveOut, lines.size())));
    };
    for (size_t i = 0; i < moments.size(); ++i) {
        const Moment& m = moments[i];
        SCOPED_TRACE("killed " + m.name);
        const fs::path trace = dir / ("trace" + std::to_string(i) + ".jsonl");
        {
            GameRun run(profile, trace, output, {"--seconds", "100000"});
            const auto start = Clock::now();
            if (m.at && !run.WaitFor(m.at, m.limit) && m.mustCome) ADD_FAILURE() << "the moment never came";
            std::printf("killed %s after %.1f s\n", m.name.c_str(),
                        std::chrono::duration<double>(Clock::now() - start).count());
            std::this_thread::sleep_for(m.delay);
            EXPECT_FALSE(run.Ended()) << "the game ended before it was killed; see " << output;
            run.Kill();
        }
        const std::vector<Json> lines = ReadTrace(trace);
        if (!fs::exists(db)) {  // killed before its store was made
            addMoney(lines, 0);
            continue;
        }
        const KeyState stored = StoredKeys(db);
        for (const auto* keys : {&kDriveKeys, &kTripKeys}) {
            const auto states = PossibleStates(Only(known, *keys), lines, *keys);
            const KeyState now = Only(stored, *keys);
            EXPECT_TRUE(now == states[0] || now == states[1])
                << "stored " << Json(now).dump() << "\nthe last two traced states:\n"
                << Json(states[0]).dump() << "\n"
                << Json(states[1]).dump();
        }
        known = stored;

        // Each change of the balance is stored on its own (or with the trip it pays): the balance
        // is the last money line's, or the one before it when the kill came before its commit.
        const Json* last = nullptr;
        for (const Json& l : lines)
            if (l.value("kind", "") == "money" && l.value("reason", "") != "refused") last = &l;
        StoreDatabase::OpenFile(db);
        const int64_t balance = SaveStore::Load<int>("Money", 10000);
        StoreDatabase::Close();
        if (!last || balance == last->value("after", int64_t(-1))) {
            addMoney(lines, 0);
        } else {
            EXPECT_EQ(balance, last->value("before", int64_t(-1)))
                << "the balance is neither before nor after " << last->dump();
            addMoney(lines, 1);
        }
    }

    // A last run starts (paying a pending result) and ends by itself after a few frames.
    const fs::path last = dir / "trace-last.jsonl";
    GameRun run(profile, last, output, {"--frames", "30"});
    EXPECT_EQ(run.Wait(), 0) << app_test::ReadFile(output);
    addMoney(ReadTrace(last), 0);
    EXPECT_FALSE(app_test::ReadFile(output).find("kept aside") != std::string::npos)
        << "a store was set aside";

    // Every trip end that reached the store is counted in "income" once; every one is paid once,
    // by closing its result or by the next start.
    int64_t paid = 0, change = 0;
    for (const Json& l : money) {
        const std::string by = l.value("by", "");
        if (by == "PayTrip" || by == "PendingTrip") paid += l.value("amount", int64_t(0));
        change += l.value("after", int64_t(0)) - l.value("before", int64_t(0));
    }
    StoreDatabase::OpenFile(db);
    EXPECT_FALSE(SaveStore::KeyExists(Vant_EasySaveManager::PENDING_TRIP)) << "the last start paid it";
    EXPECT_EQ(paid, SaveStore::Load<int>(Vant_EasySaveManager::INCOME, 0)) << "no fare lost or paid twice";
    EXPECT_EQ(SaveStore::Load<int>("Money", 0), 10000 + change) << "the balance is what the money lines say";
    StoreDatabase::Close();
}

TEST(KilledGame, EveryKillLeavesWholeCheckpointsAndTripsAndEveryFareIsPaidOnce) {
    if (std::getenv("TRAYEK_KILLS")) GTEST_SKIP() << "the random kills run instead";
    using std::chrono::milliseconds;
    std::vector<Moment> moments = {
        // Fresh: the store is being made and the city loaded.
        {"while starting", {}, milliseconds(150)},
        // The first trip's end: killed as its writes begin (they reach the store whole, or the
        // drive resumes before the terminal).
        {"amid a trip end's writes", StoreLine("pendingtrip")},
        // The next start pays a pending result; killed as the drive stores its next checkpoint.
        {"amid a checkpoint's writes", StoreLine("lastposition"), milliseconds(0), milliseconds(120000)},
    };
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer build drives about a tenth as fast: its first trip end (380 s of game time)
    // is for tools/killtest.sh, which has no time limit.
    moments.erase(moments.begin() + 1);
#endif
    KillAtEach(moments);
}

TEST(KilledGame, RandomKills) {
    const char* kills = std::getenv("TRAYEK_KILLS");
    if (!kills) GTEST_SKIP() << "tools/killtest.sh sets TRAYEK_KILLS";
    const char* seedText = std::getenv("TRAYEK_KILL_SEED");
    const uint32_t seed = seedText ? uint32_t(std::strtoul(seedText, nullptr, 10)) : std::random_device()();
    std::mt19937 rng(seed);
    std::vector<Moment> moments;
    for (int i = 0; i < std::atoi(kills); ++i) {
        // Anywhere in the first minutes of a drive, or just as a trip end, a result or a
        // checkpoint reaches the trace (a resumed drive may take long to its next trip end: it
        // is killed at the limit then).
        const int kind = int(rng() % 4);
        const std::chrono::milliseconds delay(rng() % (kind == 0 ? 15000 : 40));
        if (kind == 0) moments.push_back({"after " + std::to_string(delay.count()) + " ms", {}, delay});
        if (kind == 1)
            moments.push_back(
                {"amid a trip end", StoreLine("pendingtrip"), delay, std::chrono::seconds(60), false});
        if (kind == 2)
            moments.push_back({"on the open result",
                               [](const Json& l) { return l.value("dialog", "") == "Result"; }, delay,
                               std::chrono::seconds(60), false});
        if (kind == 3)
            moments.push_back(
                {"amid a checkpoint", StoreLine("lastposition"), delay, std::chrono::seconds(20), false});
    }
    std::printf("kill seed %u\n", seed);
    KillAtEach(moments);
}

}  // namespace
}  // namespace trayek
