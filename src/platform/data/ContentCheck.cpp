#include "platform/data/ContentCheck.h"

#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioList.h"
#include "platform/data/Content.h"
#include "platform/data/ContentSceneLoader.h"
#include "platform/data/SceneFileReader.h"
#include "platform/data/TemplateLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/LayerCollisionMatrix.h"

#include <algorithm>
#include <filesystem>
#include <functional>

namespace trayek {
namespace {

// The *.json files of content/<folder>, by name.
std::vector<std::string> JsonFiles(const std::string& contentDir, const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(contentDir + "/" + folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            out.push_back(entry.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

// Runs `check` in an engine of its own reading `contentDir`; its error lines are printed.
int InFreshEngine(const std::string& contentDir,
                  const std::function<void(std::vector<std::string>&)>& check) {
    std::vector<std::string> lines;
    {
        Engine engine;
        Content::SetDir(contentDir);  // after the engine's start, which resets it
        check(lines);
    }
    for (const auto& l : lines) Log::Error("{}", l);
    return static_cast<int>(lines.size());
}

}  // namespace

int RunContentCheck(const std::string& contentDir, const std::function<int(int& files)>& more) {
    if (Engine::CurrentOrNull()) {
        Log::Error("The content check runs with no engine running");
        return 1;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(contentDir, ec)) {
        Log::Error("Content check: no content folder {}", contentDir);
        return 1;
    }
    int errors = 0;
    int files = 1;
    errors += InFreshEngine(contentDir, [](std::vector<std::string>& lines) {
        std::vector<std::string> maps;
        ContentSceneLoader::ReadMaps(maps, lines);
    });
    for (const std::string& f : JsonFiles(contentDir, "scenes")) {
        ++files;
        const std::string stem = f.substr(0, f.size() - 5);
        errors += InFreshEngine(contentDir, [&](std::vector<std::string>& lines) {
            if (!Content::IsSafeName(stem)) {
                lines.push_back(Content::DisplayPath("scenes/" + f) +
                                ": a scene name may only use letters, digits, '_' and '-'");
                return;
            }
            const std::string file = Content::DisplayPath("scenes/" + f);
            std::string text;
            nlohmann::json doc;
            if (!Content::ReadFile("scenes/" + f, text))
                lines.push_back(file + ": cannot be read");
            else if (SceneFileReader::Parse(text, file, doc, lines))
                SceneFileReader(TemplateScene(), lines).ReadScene(doc, file);
        });
    }
    // The templates in one engine, as the game loads them: a chain of templates is read once,
    // not once for every template that uses it.
    const std::vector<std::string> templates = JsonFiles(contentDir, "templates");
    files += int(templates.size());
    errors += InFreshEngine(contentDir, [&](std::vector<std::string>& lines) {
        for (const std::string& f : templates) {
            const std::string stem = f.substr(0, f.size() - 5);
            if (!Content::IsSafeName(stem)) {
                lines.push_back(Content::DisplayPath("templates/" + f) +
                                ": a template name may only use letters, digits, '_' and '-'");
                continue;
            }
            std::string file;
            TemplateLibrary::Document(stem, file, lines);
        }
    });
    // The engine's own files: the audio list and the physics layers, which the game needs (a
    // missing one is an error naming it), and the animators.
    files += 2;
    errors += InFreshEngine(contentDir, [&](std::vector<std::string>& lines) {
        AudioList::LoadFile(Content::Path("audio/audio.json"), lines);
    });
    {
        Engine engine;
        Content::SetDir(contentDir);
        LogCapture log;  // these two readers log their errors themselves
        LayerCollisionMatrix::Load(Content::Path("physics.json"));
        for (const std::string& f : JsonFiles(contentDir, "animators")) {
            ++files;
            AnimatorController::LoadFile(Content::Path("animators/" + f));
        }
        errors += int(log.Errors().size());
    }
    // What the caller checks beyond the engine's files, counted in the same summary.
    if (more) errors += more(files);
    Log::Info("Content check: {} files, {} errors", files, errors);
    return errors;
}

}  // namespace trayek
