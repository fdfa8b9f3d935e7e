/*
 * Turns the arguments into a CommandLine and writes the help and version texts. parseCommandLine
 * first reads the arguments one by one into r.options, then checks the options against each other,
 * whatever order they came in. Failure travels as text in r.error: the loop returns at the first
 * one and may leave the options half filled, so a caller must look at error before using them. The
 * local number parsers only return false and leave the wording to the loop.
 */
#include "app/CommandLine.h"

#include <charconv>

namespace siren {

const char* programVersion();

namespace {

// Reads a whole decimal number and nothing else: "42" passes, while a space, a trailing letter or
// a number beyond 64 bits fails. On false, out may already have changed ("12x" stores 12), so
// callers pass a local and copy it on success.
bool parseUnsigned(const std::string& s, uint64_t& out) {
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Splits at the first 'x': "1280x720" gives 1280 and 720, while "1280x720x2" fails because "720x2"
// is not a whole number. w and h are written only on success, so the caller can pass its defaults
// directly.
bool parseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    uint64_t a = 0, b = 0;
    if (!parseUnsigned(s.substr(0, x), a) || !parseUnsigned(s.substr(x + 1), b)) return false;
    if (a < 320 || b < 200 || a > 16384 || b > 16384) return false;
    w = int(a);
    h = int(b);
    return true;
}

} // namespace

CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
    CommandLineResult r;
    CommandLine& o = r.options;
    for (size_t k = 0; k < args.size(); ++k) {
        std::string arg = args[k];
        std::optional<std::string> inlineValue;
        if (arg.rfind("--", 0) == 0) {
            // Only the first '=' splits: --data-dir=a=b has the value "a=b". Single-dash arguments
            // are not split, so "-h=1" is an unknown option.
            auto eq = arg.find('=');
            if (eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        // Gives the text after '=', or else takes the next argument, where ++k makes the loop skip
        // it. A next argument such as "--render" counts as a forgotten value and sets the error;
        // "--" alone, "-5" and the inline --script=--x are taken as values.
        auto takesValue = [&](const char* what) -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (k + 1 >= args.size() || (args[k + 1].rfind("--", 0) == 0 && args[k + 1].size() > 2)) {
                r.error = "option '" + arg + "' needs " + what;
                return std::nullopt;
            }
            return args[++k];
        };
        // Refuses a form such as --help=1 and leaves the flag as it was.
        auto noValue = [&]() {
            if (inlineValue) r.error = "option '" + arg + "' takes no value";
            return !inlineValue;
        };
        if (arg == "--help" || arg == "-h") {
            if (noValue()) o.help = true;
        } else if (arg == "--version") {
            if (noValue()) o.version = true;
        } else if (arg == "--headless") {
            if (noValue()) o.headless = true;
        } else if (arg == "--render") {
            if (noValue()) o.render = true;
        } else if (arg == "--benchmark") {
            if (noValue()) o.benchmark = true;
        } else if (arg == "--fullscreen") {
            if (noValue()) o.fullscreen = true;
        } else if (arg == "--no-vsync") {
            if (noValue()) o.vsync = false;
        } else if (arg == "--verbose") {
            if (noValue()) o.verbose = true;
        } else if (arg == "--gles") {
            if (noValue()) o.gles = true;
        } else if (arg == "--phone") {
            // Sets gles too, so the test of gles at the end of this function also keeps a phone
            // script out of headless mode.
            if (noValue()) o.phone = o.gles = true;
        } else if (arg == "--script") {
            if (auto v = takesValue("a script file")) o.script = *v;
        } else if (arg == "--data-dir") {
            if (auto v = takesValue("a folder")) {
                // "--data-dir=" and an empty next argument both arrive as a set but empty value.
                // Refusing it means dataDir is either unset or holds some text; the four options
                // below do the same.
                if (v->empty()) r.error = "option '--data-dir' needs a folder, got an empty text";
                else o.dataDir = *v;
            }
        } else if (arg == "--assets") {
            if (auto v = takesValue("a folder")) {
                if (v->empty()) r.error = "option '--assets' needs a folder, got an empty text";
                else o.assets = *v;
            }
        } else if (arg == "--scene") {
            if (auto v = takesValue("a scene name")) {
                if (v->empty()) r.error = "option '--scene' needs a scene name, got an empty text";
                else o.scene = *v;
            }
        } else if (arg == "--replay") {
            if (auto v = takesValue("a replay file")) {
                if (v->empty()) r.error = "option '--replay' needs a file, got an empty text";
                else o.replay = *v;
            }
        } else if (arg == "--audio-out") {
            if (auto v = takesValue("a WAV file to write")) {
                if (v->empty()) r.error = "option '--audio-out' needs a file, got an empty text";
                else o.audioOut = *v;
            }
        } else if (arg == "--seed") {
            if (auto v = takesValue("a number")) {
                // seed is an optional, so 0 counts as given: the --replay check below refuses
                // --seed 0 like any other seed.
                uint64_t s = 0;
                if (!parseUnsigned(*v, s)) r.error = "option '--seed' needs a whole number 0 or above, got '" + *v + "'";
                else o.seed = s;
            }
        } else if (arg == "--render-scale") {
            if (auto v = takesValue("a scale 0.5..1 or 'auto'")) {
                float f = 0;
                // Runs for "auto" as well, where its result is not used. "nan" parses as a number
                // but fails the range comparisons, so it ends in the error.
                auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), f);
                if (*v == "auto") {
                    // Each branch clears the other's field, so with --render-scale 0.7
                    // --render-scale auto the last one wins.
                    o.autoRenderScale = true;
                    o.renderScale.reset();
                } else if (ec == std::errc() && end == v->data() + v->size() && f >= 0.5f && f <= 1.0f) {
                    o.renderScale = f;
                    o.autoRenderScale = false;
                } else {
                    r.error = "option '--render-scale' needs a number from 0.5 to 1 or 'auto', got '" + *v + "'";
                }
            }
        } else if (arg == "--size") {
            if (auto v = takesValue("a size WIDTHxHEIGHT")) {
                if (!parseSize(*v, o.width, o.height))
                    r.error = "option '--size' needs WIDTHxHEIGHT between 320x200 and 16384x16384, got '" + *v + "'";
                else o.sizeGiven = true;
            }
        } else {
            // arg has lost its '=' part by now, so --foo=1 is reported as '--foo'. A value after a
            // plain flag lands here too: in "--headless yes", 'yes' is an unexpected argument.
            r.error = arg.rfind("-", 0) == 0 ? "unknown option '" + arg + "'" : "unexpected argument '" + arg + "'";
        }
        if (!r.error.empty()) return r;
    }
    // The chain keeps the first match: --render with --headless reports that pair even when
    // --script is missing as well. headless still means the typed option here, because the default
    // for scripts is applied only afterwards.
    if (o.render && o.headless) r.error = "options '--render' and '--headless' cannot go together";
    else if (o.render && !o.script) r.error = "option '--render' draws a script: it needs --script FILE";
    else if (o.benchmark && (o.headless || o.script)) r.error = "option '--benchmark' needs the window: it cannot go with --headless or --script";
    else if (o.replay && (o.script || o.benchmark || o.render || o.scene || o.seed))
        r.error = "option '--replay' plays a recorded run as it was: it cannot go with --script, --render, "
                  "--benchmark, --scene or --seed";
    else if (o.audioOut && !o.script && !o.replay)
        r.error = "option '--audio-out' records a script's or a replay's sound: it needs --script FILE or --replay FILE";
    else if ((o.gles || o.phone) && o.headless) r.error = std::string("option '") + (o.phone ? "--phone" : "--gles") + "' needs the window: it cannot go with --headless";
    else if (o.phone && o.fullscreen) r.error = "options '--phone' and '--fullscreen' cannot go together: the phone's window keeps its shape";
    // A script runs headless unless --render asks for the window.
    if (r.error.empty() && o.script && !o.render && !o.gles) o.headless = true; // --gles and --phone draw it
    // headless is now final, and runProgram chooses its path by it: "--script f" runs without a
    // window, "--script f --gles" with one.
    return r;
}

// The defaults and ranges in this text are typed by hand: a change to CommandLine's defaults,
// parseSize or the --render-scale limits must be made here too.
std::string usageText(const std::string& program) {
    return "Usage: " + program + " [OPTION]...\n"
           "Siren City: drive police vehicles through the city on short missions.\n"
           "\n"
           "  --headless          run without a window (no rendering; no sound but --audio-out)\n"
           "  --script FILE       run an automation script headless and exit with its result\n"
           "  --render            with --script: draw the game in a window (screenshots work)\n"
           "  --replay FILE       play a recorded run (DATA/replays/) in the window, or with\n"
           "                      --headless without one, and check it ends as recorded\n"
           "  --audio-out FILE    with --script or --replay: mix the run's sound into FILE as\n"
           "                      the window would play it (WAV, 32-bit float stereo, 44.1 kHz);\n"
           "                      no sound card needed\n"
           "  --data-dir DIR      keep saved progress, reports and replays in DIR\n"
           "                      (default: $XDG_DATA_HOME/siren-city or ~/.local/share/siren-city)\n"
           "  --assets DIR        read scenes and content from DIR instead of the installed assets\n"
           "  --scene NAME        open the scene NAME first (with --assets: a test scene)\n"
           "  --seed N            seed the random source (headless runs repeat exactly)\n"
           "  --fullscreen        start in borderless fullscreen (F11 or Alt+Enter toggles)\n"
           "  --size WxH          window size (default 1280x720)\n"
           "  --gles              draw with OpenGL ES 3.0, as a phone does (default: OpenGL 3.3)\n"
           "  --phone             show the game as on a phone: a 2340x1080 landscape screen\n"
           "                      scaled to fit the display (or --size), at the phone's\n"
           "                      density, touch controls on, OpenGL ES 3.0\n"
           "  --no-vsync          do not wait for the display's refresh\n"
           "  --render-scale S    draw the 3D view at S (0.5..1) of the window's pixels, or 'auto'\n"
           "  --benchmark         drive a fixed route for 60 s and print frame times\n"
           "  --verbose           also print the game's debug lines on stderr (scripts see them always)\n"
           "  -h, --help          show this help and exit\n"
           "      --version       show the version and exit\n"
           "\n"
           "Exit status: 0 on success, 1 on a failed run, script or replay (one that does not end\n"
           "as recorded), 2 on a bad command line, script or replay file.\n";
}

std::string versionText() {
    return std::string("siren-city ") + programVersion() + "\n";
}

} // namespace siren
