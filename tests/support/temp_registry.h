// A private registry for one test: a fresh folder with user.reg and machine.reg, pointed to by
// OSTROWIN_REGISTRY_DIR while the object lives. The previous setting comes back afterwards.
#pragma once

#include "util/registry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

class TempRegistry {
public:
    explicit TempRegistry(const std::string& user = {}, const std::string& machine = {}) {
        std::string pattern = (std::filesystem::temp_directory_path() / "vx-registry-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so the path may be copied to dir_ only
        // after the call.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        if (const char* old = std::getenv("OSTROWIN_REGISTRY_DIR")) old_ = old;
        // Write reloads too, but the variable still names the previous folder at this point; only
        // the Reload after setenv reads these files.
        if (!user.empty()) Write("user.reg", user);
        if (!machine.empty()) Write("machine.reg", machine);
        setenv("OSTROWIN_REGISTRY_DIR", dir_.c_str(), 1);
        reg::Reload();
    }
    ~TempRegistry() {
        if (old_)
            setenv("OSTROWIN_REGISTRY_DIR", old_->c_str(), 1);
        else
            unsetenv("OSTROWIN_REGISTRY_DIR");
        reg::Reload();
        std::error_code ec;
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::filesystem::remove_all(dir_, ec);
    }
    // A copy's destructor would delete the folder and reset the variable under the object still
    // using them.
    TempRegistry(const TempRegistry&) = delete;
    TempRegistry& operator=(const TempRegistry&) = delete;

    const std::filesystem::path& Dir() const { return dir_; }

    void Write(const std::string& file, const std::string& text) const {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Reload.
        std::ofstream(dir_ / file, std::ios::binary) << text;
        reg::Reload();
    }

private:
    std::filesystem::path dir_;
    std::optional<std::string> old_;
};
