/*
 * Turns the proxy choice into and out of typed text, JSON and settings.json. Every way in goes
 * through proxy_setting_from_input, so the file is held to the form's rules, and whatever fails
 * them reads as the System default. The saved document holds only the proxy key and replaces the
 * whole file.
 */
#include "host/settings/proxy_setting.hpp"

#include <algorithm>
#include <charconv>

#include "host/files.hpp"

namespace quillmere {

namespace {
// Indexed by ProxyMode's value, so the order must match the enum: System, None, Manual.
constexpr const char* kModes[] = {"system", "none", "manual"};

// Only ASCII letters, digits, dots and hyphens are allowed, so an underscore or a bracketed IPv6
// address is refused.
bool is_host_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}
}  // namespace

Result<ProxySetting> proxy_setting_from_input(std::string_view mode, std::string_view address) {
  if (mode == "system") return ProxySetting{ProxyMode::System, {}};
  if (mode == "none") return ProxySetting{ProxyMode::None, {}};
  if (mode != "manual") return fail("Choose how Quillmere reaches the internet.");
  address = trimmed(address);
  if (size_t scheme = address.find("://"); scheme != std::string_view::npos) {
    std::string name(address.substr(0, scheme));
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (name != "http") return fail("Only an http proxy can be used; leave out \"" + name + "://\" or write http://.");
    address.remove_prefix(scheme + 3);
  }
  if (!address.empty() && address.back() == '/') address.remove_suffix(1);
  if (address.empty()) return fail("Enter the proxy as host:port, for example proxy.example.org:8080.");
  size_t colon = address.rfind(':');
  if (colon == std::string_view::npos)
    return fail("The proxy needs a port: write it as host:port, for example proxy.example.org:8080.");
  std::string_view host = address.substr(0, colon), port = address.substr(colon + 1);
  if (host.empty() || !std::all_of(host.begin(), host.end(), is_host_character) || host.front() == '-' ||
      host.front() == '.' || host.back() == '.')
    return fail("The proxy's host name can hold only letters, digits, dots and hyphens.");
  unsigned number = 0;
  // from_chars takes no sign or spaces, the end check refuses "8080x", and a number too long for
  // unsigned fails as out of range. Leading zeros parse, so "proxy:08080" is stored as
  // "proxy:8080".
  auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
  if (port.empty() || ec != std::errc() || end != port.data() + port.size() || number == 0 || number > 65535)
    return fail("The proxy's port must be a number from 1 to 65535.");
  return ProxySetting{ProxyMode::Manual, std::string(host) + ":" + std::to_string(number)};
}

OrderedJson proxy_setting_to_json(const ProxySetting& setting) {
  OrderedJson json = OrderedJson::object();
  json["mode"] = kModes[static_cast<int>(setting.mode)];
  // The address is null outside manual mode, whatever the struct holds.
  json["address"] = setting.mode == ProxyMode::Manual ? OrderedJson(setting.address) : OrderedJson(nullptr);
  return json;
}

ProxySetting proxy_setting_from_document(const Json& document) {
  if (!document.is_object()) return {};
  auto proxy = document.find("proxy");
  if (proxy == document.end() || !proxy->is_object()) return {};
  auto mode = proxy->find("mode");
  auto address = proxy->find("address");
  if (mode == proxy->end() || !mode->is_string()) return {};
  // A missing address reads as empty. In manual mode that fails, so the setting falls back to the
  // default.
  std::string text = address != proxy->end() && address->is_string() ? address->get<std::string>() : "";
  // The file is read as the user's input is: a hand-edited wrong value falls back to the default.
  auto setting = proxy_setting_from_input(mode->get<std::string>(), text);
  return setting ? *setting : ProxySetting{};
}

ProxySetting load_proxy_setting(const std::filesystem::path& folder) {
  auto text = read_utf8_file(folder / kSettingsFile);
  // A missing or unreadable file and JSON that does not parse both give the default.
  if (!text) return {};
  auto document = parse_json(*text);
  return document ? proxy_setting_from_document(*document) : ProxySetting{};
}

Status save_proxy_setting(const std::filesystem::path& folder, const ProxySetting& setting) {
  OrderedJson document = OrderedJson::object();
  document["proxy"] = proxy_setting_to_json(setting);
  return replace_file_durably(folder / kSettingsFile, to_pretty_json(document) + "\n");
}

}  // namespace quillmere
