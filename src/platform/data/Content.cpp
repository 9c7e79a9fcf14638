/*
 * Turns names relative to the content folder into disk paths and reads whole files from there. The
 * folder is one shared string, set from the environment or the build and replaced by SetDir. Path,
 * FileExists and ReadFile do not check the name they are given, so names from outside have to pass
 * IsSafeName or IsSafeRelativePath first.
 */
#include "platform/data/Content.h"

#include "platform/engine/Engine.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace trayek {
namespace {

std::string DefaultDir() {
    const char* env = std::getenv("TRAYEK_CONTENT");
    // An empty variable counts as unset.
    if (env && *env) return env;
    return TRAYEK_CONTENT_DIR;
}

std::string& CurrentDir() {
    static std::string dir = DefaultDir();
    return dir;
}

}  // namespace

// Reads the environment again and drops a folder given to SetDir earlier.
TRAYEK_STATIC_RESET(Content) { CurrentDir() = DefaultDir(); }

const std::string& Content::Dir() { return CurrentDir(); }
void Content::SetDir(std::string dir) { CurrentDir() = std::move(dir); }

std::string Content::Path(std::string_view relative) {
    std::string out = CurrentDir();
    // Both "/data" and "/data/" give "/data/maps.json"; an empty folder leaves the name relative.
    if (!out.empty() && out.back() != '/') out += '/';
    out += relative;
    return out;
}

std::string Content::DisplayPath(std::string_view relative) { return "content/" + std::string(relative); }

bool Content::IsSafeName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-';
        if (!ok) return false;
    }
    return true;
}

bool Content::IsSafeRelativePath(std::string_view path, std::string& error) {
    if (path.empty()) return error = "the path is empty", false;
    if (path.size() > 256) return error = "the path is longer than 256 characters", false;
    if (path.front() == '/') return error = "the path must be relative to content/", false;
    size_t start = 0;
    // The <= lets a trailing slash be seen: for "a/" the second round starts at 2, the size, finds
    // an empty part and refuses it. After a normal last part, start is size + 1, which ends the
    // loop.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty()) return error = "the path has an empty part", false;
        // Only a whole part is compared, so "a..b" passes.
        if (part == "." || part == "..") return error = "the path must not use \".\" or \"..\"", false;
        for (char c : part) {
            bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '.' || c == ' ';
            if (!ok)
                return error = "the path may only use letters, digits, '_', '-', '.', ' ' and '/'", false;
        }
        start = end + 1;
    }
    return true;
}

bool Content::FileExists(std::string_view relative) {
    std::error_code ec;
    return std::filesystem::is_regular_file(Path(relative), ec);
}

bool Content::ReadFile(std::string_view relative, std::string& out) {
    std::error_code ec;
    const std::string full = Path(relative);
    // Refuses folders, which some systems let a stream open.
    if (!std::filesystem::is_regular_file(full, ec)) return false;
    std::ifstream in(full, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    // An empty file counts as read and gives an empty string.
    return static_cast<bool>(in) || in.eof();
}

}  // namespace trayek
