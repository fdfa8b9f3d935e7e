/*
 * Gives a test its own directory on disk for as long as the object lives. The constructor creates
 * a uniquely named one under the base, the path helpers point into it, and the destructor deletes
 * the tree; write and read are static and move whole files without touching the object's state.
 */
#pragma once
// A fresh folder for one test, removed with everything in it afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

namespace siren::test {

class TestFolder {
public:
    explicit TestFolder(const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        std::filesystem::create_directories(base);
        std::string pattern = (base / "siren-test-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so pattern holds the real name only
        // after this call.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed under " + base.string());
        path_ = pattern;
    }
    ~TestFolder() {
        std::error_code ec;
        // Give back write permission first: a test may have made a folder read-only.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec)) ::chmod(it->path().c_str(), 0755);
        ::chmod(path_.c_str(), 0755);
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the folder while the other object still used it.
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    static void write(const std::filesystem::path& file, const std::string& bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // A file that cannot be opened reads as empty text.
    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path path_;
};

} // namespace siren::test
