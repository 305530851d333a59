/*
 * Reads a JSON array of program entries from a UTF-8 file and turns each object into an
 * InstalledProgram, keeping file order. Any bad entry fails the whole read, and each message is
 * prefixed with the option name so it reads as a command-line error.
 */
#include "host/headless/installed_programs_file.hpp"

#include "host/files.hpp"
#include "host/json/json.hpp"

namespace quillmere {

namespace {

// Absent, null and empty-string values all read as no value, so {"publisher": ""} and a missing
// publisher give the same result. Any other non-string type is an error that names the key.
Result<std::optional<std::string>> optional_text(const Json& entry, const char* key) {
  auto found = entry.find(key);
  if (found == entry.end() || found->is_null()) return std::optional<std::string>{};
  if (!found->is_string()) return fail(std::string(key) + " must be text or null");
  std::string text = found->get<std::string>();
  if (text.empty()) return std::optional<std::string>{};
  return std::optional<std::string>{std::move(text)};
}

}  // namespace

Result<std::vector<platform::InstalledProgram>> read_installed_programs_file(const std::filesystem::path& path) {
  auto text = read_utf8_file(path);
  if (!text) return fail("--installed-programs: " + text.error());
  std::string error;
  auto list = parse_json(*text, &error);
  if (!list) return fail("--installed-programs: " + error);
  if (!list->is_array()) return fail("--installed-programs takes a JSON array of entries");
  std::vector<platform::InstalledProgram> programs;
  for (const Json& entry : *list) {
    if (!entry.is_object()) return fail("--installed-programs takes a JSON array of entries");
    auto name = string_at_pointer(entry, "/displayName");
    // An empty displayName counts as missing.
    if (!name || name->empty()) return fail("--installed-programs: every entry needs a displayName");
    auto scope = string_at_pointer(entry, "/scope");
    // A missing scope compares unequal to both words and fails here, like any other text.
    if (scope != "machine" && scope != "user") return fail("--installed-programs: scope is \"machine\" or \"user\"");
    platform::InstalledProgram program;
    program.display_name = *name;
    program.scope = *scope;
    // Each optional field is filled through a pointer paired with its JSON key. The first bad
    // value ends the read, even if earlier fields of the entry were already set.
    for (auto [key, field] : {std::pair{"displayVersion", &program.display_version}, std::pair{"publisher", &program.publisher},
                              std::pair{"installLocation", &program.install_location},
                              std::pair{"uninstallString", &program.uninstall_string}}) {
      auto value = optional_text(entry, key);
      if (!value) return fail("--installed-programs: " + value.error());
      *field = std::move(*value);
    }
    programs.push_back(std::move(program));
  }
  return programs;
}

}  // namespace quillmere
