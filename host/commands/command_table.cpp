#include "host/commands/command_table.hpp"

#include "catalog/catalog_refresh.hpp"
#include "downloads/download_commands.hpp"
#include "downloads/package_eligibility.hpp"
#include "host/config/app_config.hpp"
#include "host/config/site_url.hpp"
#include "install/install_log.hpp"

namespace quillmere {

namespace {
constexpr ArgSpec kProductId{"productId", ArgType::String};
constexpr ArgSpec kPlatform{"platform", ArgType::String};
constexpr ArgSpec kArchitecture{"architecture", ArgType::OptionalString};
constexpr ArgSpec kId{"id", ArgType::String};

// A command's value as the JSON answer, its error unchanged.
template <class T>
Result<OrderedJson> as_json(const Result<T>& value) {
  if (!value) return fail(value.error());
  return OrderedJson(*value);
}

// Commands whose behaviour is not part of this build yet still check their arguments.
Result<OrderedJson> not_available(const CommandContext&, const CommandArgs&) {
  return fail("This action is not available in this version of Quillmere yet.");
}
}  // namespace

std::vector<Command> command_table() {
  return {
      {"get_platform", Runs::Inline, {}, [](auto&, auto&) -> Result<OrderedJson> { return "windows"; }},
      {"get_architecture", Runs::Inline, {}, [](auto&, auto&) -> Result<OrderedJson> { return "x64"; }},
      {"get_site_url", Runs::Inline, {},
       [](const CommandContext& c, auto&) -> Result<OrderedJson> { return site_url(load_app_config(c.app)); }},
      {"get_app_config", Runs::Inline, {},
       [](const CommandContext& c, auto&) -> Result<OrderedJson> { return app_config_to_json(load_app_config(c.app)); }},
      {"refresh_catalog", Runs::Task, {},
       [](const CommandContext& c, auto&) -> Result<OrderedJson> { return refresh_catalog(c.app); }},
      {"list_downloads", Runs::Inline, {},
       [](const CommandContext& c, auto&) -> Result<OrderedJson> {
         return download_list_to_json(list_downloads(c.app, c.state));
       }},
      {"request_download", Runs::Task, {kProductId, kPlatform, kArchitecture},
       [](const CommandContext& c, const CommandArgs& a) -> Result<OrderedJson> {
         return as_json(accept_package_request(c.app, c.state, a.text("productId"), a.text("platform")));
       }},
      {"request_download_url", Runs::Inline, {{"url", ArgType::String}, kPlatform, kArchitecture},
       [](const CommandContext& c, const CommandArgs& a) -> Result<OrderedJson> {
         return as_json(accept_package_url(c.app, c.state, a.text("url")));
       }},
      {"cancel_download", Runs::Inline, {kId},
       [](const CommandContext& c, const CommandArgs& a) -> Result<OrderedJson> {
         return as_json(cancel_download(c.app, c.state, a.text("id")));
       }},
      {"resume_download", Runs::Inline, {kId},
       [](const CommandContext& c, const CommandArgs& a) -> Result<OrderedJson> {
         return as_json(resume_download(c.app, c.state, a.text("id")));
       }},
      {"remove_download", Runs::Inline, {kId, {"deleteFile", ArgType::Boolean}},
       [](const CommandContext& c, const CommandArgs& a) -> Result<OrderedJson> {
         return as_json(remove_download(c.app, c.state, a.text("id"), a.flag("deleteFile")));
       }},
      {"reveal_download", Runs::Inline, {kId}, not_available},
      {"launch_install", Runs::Inline, {kId}, not_available},
      {"open_package", Runs::Inline, {{"path", ArgType::String}}, not_available},
      {"record_install", Runs::Inline,
       {kId, {"installLocation", ArgType::String}, {"uninstallerPath", ArgType::OptionalString}}, not_available},
      {"open_uninstaller", Runs::Inline, {kProductId}, not_available},
      {"complete_uninstall", Runs::Inline, {kProductId}, not_available},
      {"list_installs", Runs::Inline, {},
       [](const CommandContext& c, auto&) -> Result<OrderedJson> {
         return install_list_to_json(list_installs(c.app, c.state));
       }},
      {"remove_install_record", Runs::Inline, {kProductId},
       [](const CommandContext& c, const CommandArgs& a) -> Result<OrderedJson> {
         auto removed = remove_install_record(c.app, c.state, a.text("productId"));
         if (!removed) return fail(removed.error());
         return *removed;
       }},
      {"open_downloads_folder", Runs::Inline, {}, not_available},
      {"open_open_source_notices", Runs::Inline, {}, not_available},
  };
}

}  // namespace quillmere
