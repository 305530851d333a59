#pragma once
// The user's proxy choice: the system's (the default), none, or one proxy given as host:port.
// Kept in "settings.json" in the data folder; held in memory for every request to read.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "host/json/json.hpp"
#include "host/result.hpp"

namespace quillmere {

enum class ProxyMode { System, None, Manual };

struct ProxySetting {
  ProxyMode mode = ProxyMode::System;
  std::string address;  // Manual: "host:port"
  bool operator==(const ProxySetting&) const = default;
};

inline constexpr const char* kSettingsFile = "settings.json";

// What the user typed in Settings: "system", "none" or "manual" with "host:port" (an http://
// prefix is allowed). A refusal is the sentence the view shows; nothing changes then.
Result<ProxySetting> proxy_setting_from_input(std::string_view mode, std::string_view address);

OrderedJson proxy_setting_to_json(const ProxySetting& setting);
// The file's document; a missing key or a wrong value reads as the default.
ProxySetting proxy_setting_from_document(const Json& document);

// The choice in memory. Any thread reads it; the settings command changes it after the file is written.
class ProxyChoice {
 public:
  ProxySetting get() const {
    std::lock_guard guard(lock_);
    return setting_;
  }
  void set(ProxySetting setting) {
    std::lock_guard guard(lock_);
    setting_ = std::move(setting);
  }

 private:
  mutable std::mutex lock_;
  ProxySetting setting_;
};

// Reads the settings file of `folder`: the default when there is none or it does not load.
ProxySetting load_proxy_setting(const std::filesystem::path& folder);
// Writes the settings file of `folder` as the program writes its other files: whole, flushed and
// renamed into place.
Status save_proxy_setting(const std::filesystem::path& folder, const ProxySetting& setting);

}  // namespace quillmere
