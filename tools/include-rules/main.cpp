// include-rules ROOT: checks the #include lines of the source tree under ROOT against the layer
// rules below and prints "FILE:LINE: #include <X>: RULE" for each one broken. Exit status 0 when
// every rule holds, 1 when one is broken, 2 when the tree cannot be read.
//
// The layers point one way (app -> game -> packages -> engine), and game code never sees the
// window, the GPU, the UI toolkit, the physics library or the JSON library. Adding a rule is one
// line in kRules.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Rule {
    std::vector<std::string_view> folders; // the rule holds for files under these top folders
    std::vector<std::string_view> banned;  // included paths starting with one of these break it
    std::string_view why;
};

const std::vector<Rule> kRules = {
    {{"engine/"}, {"packages/", "game/", "app/"}, "the engine includes nothing from the layers above it"},
    {{"engine/core/"}, {"engine/scene/"}, "engine/core includes nothing from engine/scene (scenes are built on the core)"},
    {{"packages/"}, {"game/", "app/"}, "packages/ includes nothing from game/ or app/"},
    {{"game/", "packages/"}, {"SDL"}, "only app/ includes SDL"},
    {{"game/", "packages/"}, {"GL/", "GLES", "EGL/", "KHR/", "glad/"}, "only app/ includes OpenGL"},
    {{"game/", "packages/"}, {"imgui"}, "only app/ includes ImGui"},
    {{"game/", "packages/"}, {"nlohmann/"}, "JSON is read through engine/data (JsonReader.h)"},
    {{"game/", "packages/"}, {"bt", "Bullet", "LinearMath/", "bullet/"}, "only the engine includes Bullet (engine/physics)"},
};

const std::vector<std::string_view> kTopFolders = {"engine/", "packages/", "game/", "app/"};

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool isSource(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inl";
}

// The included path of an #include line ("" when the line is something else), and whether it was
// written in quotes.
std::string includedPath(std::string_view line, bool& quoted) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string_view::npos || line[i] != '#') return "";
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string_view::npos || !startsWith(line.substr(i), "include")) return "";
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string_view::npos || (line[i] != '<' && line[i] != '"')) return "";
    quoted = line[i] == '"';
    const char close = quoted ? '"' : '>';
    const std::size_t end = line.find(close, i + 1);
    if (end == std::string_view::npos) return "";
    return std::string(line.substr(i + 1, end - i - 1));
}

// A quoted include written relative to its own file ("../game/X.h") named from the root instead.
std::string fromRoot(const fs::path& root, const std::string& fileRel, const std::string& inc) {
    std::error_code ec;
    const fs::path beside = (root / fileRel).parent_path() / inc;
    if (fs::exists(beside, ec)) {
        const fs::path rel = fs::relative(fs::weakly_canonical(beside, ec), fs::weakly_canonical(root, ec), ec);
        if (!ec && !rel.empty() && !startsWith(rel.generic_string(), "..")) return rel.generic_string();
    }
    return inc;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: include-rules ROOT\n");
        return 2;
    }
    const fs::path root = argv[1];
    std::vector<std::string> files;
    for (std::string_view top : kTopFolders) {
        std::error_code ec;
        const fs::path dir = root / top;
        if (!fs::is_directory(dir, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_regular_file(ec) && isSource(it->path()))
                files.push_back(fs::relative(it->path(), root, ec).generic_string());
        if (ec) {
            std::fprintf(stderr, "include-rules: cannot read %s: %s\n", dir.c_str(), ec.message().c_str());
            return 2;
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "include-rules: no source files under %s\n", root.c_str());
        return 2;
    }
    std::sort(files.begin(), files.end());
    int broken = 0;
    for (const std::string& rel : files) {
        std::ifstream in(root / rel);
        std::string line;
        for (int lineNo = 1; std::getline(in, line); ++lineNo) {
            bool quoted = false;
            std::string inc = includedPath(line, quoted);
            if (inc.empty()) continue;
            if (quoted) inc = fromRoot(root, rel, inc);
            for (const Rule& rule : kRules) {
                if (std::none_of(rule.folders.begin(), rule.folders.end(),
                                 [&](std::string_view f) { return startsWith(rel, f); }))
                    continue;
                if (std::none_of(rule.banned.begin(), rule.banned.end(),
                                 [&](std::string_view b) { return startsWith(inc, b); }))
                    continue;
                std::printf("%s:%d: #include %c%s%c: %.*s\n", rel.c_str(), lineNo, quoted ? '"' : '<', inc.c_str(),
                            quoted ? '"' : '>', int(rule.why.size()), rule.why.data());
                ++broken;
            }
        }
    }
    if (broken > 0) std::fprintf(stderr, "include-rules: %d include%s break the layer rules\n", broken, broken == 1 ? "" : "s");
    return broken > 0 ? 1 : 0;
}
