/*
 * Reads the command line into an AppOptions and holds the help text. Parse handles the
 * check-content subcommand first, then walks the arguments once, with small lambdas that take an
 * option's value and move the shared index past it. Conflicts between options are judged only
 * after the walk, so their order on the command line does not matter. The first mistake ends
 * parsing with a one-line message in error; the options may be partly filled by then, so a caller
 * should use them only after a true result.
 */
#include "app/host/CommandLine.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>

namespace trayek {
namespace {

// The whole text must be the number: from_chars stops at the first character it cannot use, so
// "12x" leaves ptr short of end and fails. Leading blanks and a plus sign are refused, and a value
// too large for T comes back as an error code. The decimal point is a dot in every locale.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

// The names, ranges and defaults here are written by hand, apart from the checks in Parse, so a
// change to an option has to be made in both places.
std::string CommandLine::Usage() {
    return "Usage: trayek [options]\n"
           "       trayek check-content [DIR]\n"
           "\n"
           "Without options trayek opens a window where there is a display, and otherwise runs the\n"
           "demo drive headless.\n"
           "\n"
           "Options:\n"
           "  --headless          run with no window, GL or sound, at a fixed frame step, as fast as it can\n"
           "  --seconds S         stop after S seconds of run time (headless default: 10)\n"
           "  --frames N          stop after N frames\n"
           "  --seed N            seed of the game's random source (default 1)\n"
           "  --profile DIR       keep the save store and the player's settings in DIR\n"
           "  --content DIR       read the game's content from DIR\n"
           "  --scene NAME        start in scene NAME\n"
           "  --demo              start in the demo drive scene\n"
           "  --script FILE       feed the timed inputs and clicks of a JSON script\n"
           "  --trace FILE        write one JSON line per notable happening to FILE\n"
           "  --screenshot FILE   render one frame offscreen at the end of the run and write it as PNG\n"
           "  --width W           window or screenshot width (default 1280)\n"
           "  --height H          window or screenshot height (default 720)\n"
           "  --fullscreen        start in fullscreen (F11 toggles)\n"
           "  --quiet             write no log lines to the console\n"
           "  --weather NAME      choose the weather as the lobby does: autoWheather, dayWheather,\n"
           "                      nightWheather or sunsetWheather (overcast with rain)\n"
           "  --hour H            set the sky's hour (0 to 24) once the map's weather is applied; lamps\n"
           "                      burn when it is night\n"
           "  --quality Q         hold the graphics quality at Q (0 low, 1 medium, 2 high): the game's\n"
           "                      setting and the engine's level, with the adaptive quality off\n"
           "  --debug             draw the game's debug rays (the AI vehicles' sensing) and show the\n"
           "                      frame-rate label\n"
           "  --offline           run as a device without a network: no remote values, no ads, and the\n"
           "                      driving scene waits behind its no-connection panel\n"
           "  --referrer TEXT     the install referrer the install-source check reads (never stored)\n"
           "  --bench             run the whole-game benchmark headless (Jakarta at each quality, the\n"
           "                      occlusion pass over many renderers) and print its table\n"
           "  --bench-render [N]  draw N boxes (default 5000) for a few seconds and print the frame rate\n"
           "  --bench-render city draw the demo drive through Jakarta instead (by default in rain at 22:00,\n"
           "                      lamps lit; --weather and --hour choose otherwise, --quality Q measures Q "
           "alone)\n"
           "  --help              show this text\n"
           "\n"
           "Subcommands:\n"
           "  check-content [DIR] check every scene, template and catalogue of the content (default: the\n"
           "                      built-in content folder) and list what is wrong\n";
}

bool CommandLine::Parse(const std::vector<std::string>& args, AppOptions& o, std::string& error) {
    size_t i = 0;
    // Recognised only as the first argument. What follows is taken as the folder as it stands and
    // never reaches the option loop.
    if (!args.empty() && args[0] == "check-content") {
        o.mode = AppMode::CheckContent;
        if (args.size() > 2) {
            error = fmt::format("check-content takes at most one folder, got '{}' as well", args[2]);
            return false;
        }
        if (args.size() == 2) o.contentDir = args[1];
        return true;
    }

    // Moves i onto the value, and the loop's own ++i then steps past it: with "--seed 7 --demo", i
    // goes from 0 to 1 here and the loop continues at 2. The next argument is taken even if it
    // starts with a dash, so "--seconds -5" gets the message about seconds rather than one about
    // an unknown option.
    auto value = [&](const std::string& option, std::string& out) {
        if (i + 1 >= args.size()) {
            error = fmt::format("option {} needs a value", option);
            return false;
        }
        out = args[++i];
        return true;
    };
    // For options where an empty text stands for "not given" later on, as App::Main tests
    // contentDir and screenshotFile. An empty argument is therefore refused instead of being
    // silently ignored.
    auto path = [&](const std::string& option, std::string& out) {
        if (!value(option, out)) return false;
        if (out.empty()) {
            error = fmt::format("option {} needs a non-empty value", option);
            return false;
        }
        return true;
    };
    // The result goes through v, so out keeps its earlier value unless the text is a number within
    // the range.
    auto size = [&](const std::string& option, int& out) {
        std::string text;
        if (!value(option, text)) return false;
        int v = 0;
        if (!ParseNumber(text, v) || v < 16 || v > 16384) {
            error = fmt::format("option {}: '{}' is not a size in pixels (16 to 16384)", option, text);
            return false;
        }
        out = v;
        return true;
    };

    // Kept apart from o.mode so that both can be seen after the loop; written straight to the
    // mode, the later one would hide the earlier.
    bool headless = false, window = false;
    for (; i < args.size(); ++i) {
        // A reference to the option itself, not to position i, so it still names the option in
        // messages after value() has moved i on.
        const std::string& a = args[i];
        std::string text;
        // Ends parsing at once: the arguments after it are not looked at, and the conflict checks
        // below are skipped, so help is shown even beside options that exclude each other.
        if (a == "--help" || a == "-h") {
            o.mode = AppMode::Help;
            return true;
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--window") {
            window = true;
        } else if (a == "--seconds") {
            if (!value(a, text)) return false;
            double s = 0;
            // from_chars also reads "inf" and "nan" as numbers. A nan would slip past s < 0, since
            // comparisons with it are false, so isfinite has to catch it.
            if (!ParseNumber(text, s) || !std::isfinite(s) || s < 0) {
                error = fmt::format("option --seconds: '{}' is not a number of seconds (0 or more)", text);
                return false;
            }
            o.seconds = s;
        } else if (a == "--frames") {
            if (!value(a, text)) return false;
            int64_t n = 0;
            if (!ParseNumber(text, n) || n < 0) {
                error =
                    fmt::format("option --frames: '{}' is not a whole number of frames (0 or more)", text);
                return false;
            }
            o.frames = n;
        } else if (a == "--seed") {
            if (!value(a, text)) return false;
            uint64_t n = 0;
            // No range test is needed: for an unsigned type from_chars does not accept a minus
            // sign, and a number above 18446744073709551615 fails as out of range.
            if (!ParseNumber(text, n)) {
                error = fmt::format("option --seed: '{}' is not a whole number (0 or more)", text);
                return false;
            }
            o.seed = n;
        } else if (a == "--profile") {
            if (!path(a, o.profileDir)) return false;
        } else if (a == "--content") {
            if (!path(a, o.contentDir)) return false;
        } else if (a == "--scene") {
            if (!path(a, o.scene)) return false;
        } else if (a == "--script") {
            if (!path(a, o.scriptFile)) return false;
        } else if (a == "--trace") {
            if (!path(a, o.traceFile)) return false;
        } else if (a == "--screenshot") {
            if (!path(a, o.screenshotFile)) return false;
        } else if (a == "--weather") {
            if (!value(a, text)) return false;
            // Matched exactly, including case and the spelling "Wheather".
            if (text != "autoWheather" && text != "dayWheather" && text != "nightWheather" &&
                text != "sunsetWheather") {
                error = fmt::format(
                    "option --weather: '{}' is not a weather (autoWheather, dayWheather, nightWheather, "
                    "sunsetWheather)",
                    text);
                return false;
            }
            o.weather = text;
        } else if (a == "--hour") {
            if (!value(a, text)) return false;
            double h = 0;
            // The range is half open: 0 and 23.5 pass, 24 is refused.
            if (!ParseNumber(text, h) || !std::isfinite(h) || h < 0 || h >= 24) {
                error = fmt::format("option --hour: '{}' is not an hour (0 to below 24)", text);
                return false;
            }
            o.hour = float(h);
        } else if (a == "--quality") {
            if (!value(a, text)) return false;
            if (text != "0" && text != "1" && text != "2") {
                error = fmt::format("option --quality: '{}' is not a quality (0, 1 or 2)", text);
                return false;
            }
            // The text is exactly one of three digits here, so subtracting '0' gives 0, 1 or 2;
            // something like "02" was refused above.
            o.quality = text[0] - '0';
        } else if (a == "--debug") {
            o.debug = true;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--referrer") {
            if (!value(a, text)) return false;
            o.referrer = text;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--width") {
            if (!size(a, o.width)) return false;
        } else if (a == "--height") {
            if (!size(a, o.height)) return false;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--bench") {
            o.mode = AppMode::BenchGame;
        } else if (a == "--bench-render") {
            o.mode = AppMode::BenchRender;
            // The value is optional, so the next argument is only looked at before it is taken.
            // "city" and a count are consumed, while one that starts with a dash is left for the
            // loop as the next option. Any other word is read as a count, so "--bench-render fast"
            // is reported as a bad number of boxes.
            if (i + 1 < args.size() && args[i + 1] == "city") {
                ++i;
                o.benchCity = true;
            } else if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') {
                text = args[++i];
                int n = 0;
                if (!ParseNumber(text, n) || n < 1 || n > 1000000) {
                    error = fmt::format("option --bench-render: '{}' is not a number of boxes (1 to 1000000)",
                                        text);
                    return false;
                }
                o.benchBoxes = n;
            }
        } else if (a == "check-content") {
            // Reached only when the word comes after another argument, since the first place is
            // handled before the loop.
            error = "check-content is a subcommand: give it first, as in 'trayek check-content [DIR]'";
            return false;
        } else {
            error = fmt::format("unknown option '{}'", a);
            return false;
        }
    }
    if (headless && window) {
        error = "options --headless and --window exclude each other";
        return false;
    }
    // Both choose the scene the run starts in, so neither could win without dropping the other.
    if (o.demo && !o.scene.empty()) {
        error = "options --demo and --scene exclude each other";
        return false;
    }
    // The benchmarks return before the window and headless flags are applied, which would
    // otherwise overwrite their mode. Here --headless is accepted and changes nothing.
    if (o.mode == AppMode::BenchGame) return true;
    if (o.mode == AppMode::BenchRender) {
        if (headless) {
            error = "option --bench-render draws, so it cannot be --headless";
            return false;
        }
        return true;
    }
    // At most one of the two flags is set by now. With neither, the mode stays as it was in the
    // options passed in.
    if (headless) o.mode = AppMode::Headless;
    if (window) o.mode = AppMode::Window;
    return true;
}

}  // namespace trayek
