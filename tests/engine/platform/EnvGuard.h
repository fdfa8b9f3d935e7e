/*
 * The constructor copies the current values of the listed variables and the destructor writes them
 * back. set() records nothing, so list a variable in a live guard before changing it.
 */
#pragma once
// Sets environment variables for one test and puts the old values back afterwards.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace siren::test {

class EnvGuard {
public:
    explicit EnvGuard(std::vector<const char*> names) {
        for (const char* n : names) {
            const char* v = std::getenv(n);
            // wasSet tells an unset variable from an empty one, which value alone can't.
            saved_.push_back({n, v != nullptr, v ? v : ""});
        }
    }
    ~EnvGuard() {
        for (auto& s : saved_) {
            if (s.wasSet) ::setenv(s.name, s.value.c_str(), 1);
            else ::unsetenv(s.name);
        }
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;
    static void set(const char* name, const std::optional<std::string>& v) {
        if (v) ::setenv(name, v->c_str(), 1);
        else ::unsetenv(name);
    }

private:
    struct Saved {
        // Only the pointer is kept, so the name must outlive the guard.
        const char* name;
        bool wasSet;
        std::string value;
    };
    std::vector<Saved> saved_;
};

} // namespace siren::test
