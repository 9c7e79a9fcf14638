#pragma once
// Where the game's content files live and which names and paths may be used to reach them. The
// folder is TRAYEK_CONTENT from the environment when set, else the build's content folder. Names
// that come from files or stored preferences become paths only through these checks, so they
// can never reach outside the content folder.
#include <string>
#include <string_view>

namespace trayek {

class Content {
public:
    static const std::string& Dir();
    // Points the content folder elsewhere (tests, tools); reset when an engine starts.
    static void SetDir(std::string dir);
    // The file `relative` (e.g. "scenes/Home.json") inside the content folder.
    static std::string Path(std::string_view relative);
    // How errors name a content file: "content/scenes/Home.json".
    static std::string DisplayPath(std::string_view relative);

    // A scene or template name: letters, digits, '_' and '-' only, 1..64 characters.
    static bool IsSafeName(std::string_view name);
    // A relative path of safe parts separated by '/': no "..", ".", empty parts, absolute paths,
    // backslashes or drive letters. On failure `error` says why.
    static bool IsSafeRelativePath(std::string_view path, std::string& error);
    static bool FileExists(std::string_view relative);
    // The whole file, or false when it cannot be read.
    static bool ReadFile(std::string_view relative, std::string& out);
};

}  // namespace trayek
