#pragma once
// What every command may use besides the application state: where the folders are, how HTTPS
// clients are set up, how events reach the pages and how a path is handed to the operating system.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "host/http/http_options.hpp"
#include "host/result.hpp"

namespace quillmere {

struct FolderOverrides {
  std::optional<std::filesystem::path> resource_folder;
  std::optional<std::filesystem::path> app_data_folder;
  std::optional<std::filesystem::path> temp_folder;
};

// Receives one host event: its name and its payload as compact JSON.
using EventSink = std::function<void(const std::string& event, const std::string& payload_json)>;
// Hands one path to the operating system's default handler.
using Opener = std::function<Status(const std::filesystem::path& path)>;

struct AppHandle {
  FolderOverrides folders;
  HttpOptions http;
  EventSink emit_event = [](const std::string&, const std::string&) {};
  Opener open_path;
};

}  // namespace quillmere
