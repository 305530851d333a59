/*
 * Builds the table of commands the bridge dispatches by name. Each entry pairs a name with whether
 * it runs inline or as a task, the argument specs read before the call, and a handler taking the
 * command context and the read arguments. Handlers call into the catalog, download, install and
 * platform code with the handle and application state, and shape each result as a JSON answer.
 * Errors pass through unchanged, and actions with no value answer null.
 */
#include "host/commands/command_table.hpp"

#include "catalog/catalog_freshness.hpp"
#include "catalog/catalog_refresh.hpp"
#include "downloads/download_commands.hpp"
#include "downloads/package_eligibility.hpp"
#include "host/commands/choose_path.hpp"
#include "host/commands/detect_installs.hpp"
#include "host/commands/open_install_folder.hpp"
#include "host/commands/network_settings.hpp"
#include "host/commands/open_url.hpp"
#include "host/config/app_config.hpp"
#include "host/config/architecture.hpp"
#include "host/config/site_url.hpp"
#include "host/save_health.hpp"
#include "install/detected_recording.hpp"
#include "install/install_log.hpp"
#include "install/install_recording.hpp"
#include "install/os_openers.hpp"
#include "install/package_opening.hpp"
#include "install/running_app.hpp"

namespace quillmere {

namespace {
// Shared specs keep each common key spelled once across commands; productId, platform and id are
// required strings.
constexpr ArgSpec kProductId{"productId", ArgType::String};
constexpr ArgSpec kPlatform{"platform", ArgType::String};
// Optional: an absent or null architecture is accepted, while any other non-string value is an
// argument error.
constexpr ArgSpec kArchitecture{"architecture", ArgType::OptionalString};
constexpr ArgSpec kId{"id", ArgType::String};

// A command's value as the JSON answer, its error unchanged.
template <class T>
Result<OrderedJson> as_json(const Result<T>& value) {
  if (!value) return fail(value.error());
  return OrderedJson(*value);
}
}  // namespace

std::vector<Command> command_table() {
  return {
      {"get_platform", Runs::Inline, {}, [](auto&, auto&) -> Result<OrderedJson> { return "windows"; }},
      {"get_architecture", Runs::Inline, {},
       [](const CommandContext& c, auto&) -> Result<OrderedJson> { return machine_architecture(c.app); }},
      {"get_site_url", Runs::Inline, {},
       [](const CommandContext& c, auto&) -> Result<OrderedJson> { return site_url(load_app_config(c.app)); }},
      {"get_app_config", Runs::Inline, {},
       [](const CommandContext& c, auto&) -> Result<OrderedJson> { return app_config_to_json(load_app_config(c.app)); }},
      {"refresh_catalog", Runs::Task, {},
       [](const CommandContext& c, auto&) -> Result<OrderedJson> { return refresh_catalog(c.app, c.state.catalog); }},
      {"get_save_health", Runs::Inline, {}, [](auto&, auto&) -> Result<OrderedJson> { return save_health_to_json(); }},
      {"get_catalog_freshness", Runs::Inline, {},
       [](const CommandContext& c, auto&) -> Result<OrderedJson> {
         // Freshness reads the catalog through held, which is also given the task pool, while
         // get_catalog_versions reads it through current; both dereference the returned handle
         // directly.
         return catalog_freshness(*c.state.catalog.held(c.app, c.state.runtime.tasks));
       }},
      {"get_catalog_versions", Runs::Task, {},
       [](const CommandContext& c, auto&) -> Result<OrderedJson> { return catalog_versions(*c.state.catalog.current(c.app)); }},
      {"list_downloads", Runs::Inline, {}, nullptr,
       [](const CommandContext& c, auto&) -> Result<std::string> { return list_downloads(c.app, c.state); }},
      {"request_download", Runs::Task, {kProductId, kPlatform, kArchitecture},
       [](const CommandContext& c, const CommandArgs& a) -> Result<OrderedJson> {
         // Answers the accepted request converted by as_json, or its error unchanged.
         return as_json(accept_package_request(c.app, c.state, a.text("productId"), a.text("platform")));
       }},
      {"request_download_url", Runs::Inline, {{"url", ArgType::String}, kPlatform, kArchitecture},
       [](const CommandContext& c, const CommandArgs& a) -> Result<OrderedJson> {
         // Takes a direct URL in place of a product id; platform and architecture are still read
         // against their specs first.
         return as_json(accept_package_url(c.app, c.state, a.text("url")));
       }},
      {"cancel_download", Runs::Inline, {kId},
       [](const CommandContext& c, const CommandArgs& a) -> Result<OrderedJson> {
         // Cancel and resume each take only the download id and answer the store's result as JSON.
         return as_json(cancel_download(c.app, c.state, a.text("id")));
       }},
      {"resume_download", Runs::Inline, {kId},
       [](const CommandContext& c, const CommandArgs& a) -> Result<OrderedJson> {
         return as_json(resume_download(c.app, c.state, a.text("id")));
       }},
      {"remove_download", Runs::Inline, {kId, {"deleteFile", ArgType::Boolean}},
       [](const CommandContext& c, const CommandArgs& a) -> Result<OrderedJson> {
         // deleteFile must be a JSON boolean; the string "true" is refused by read_command_args.
         return as_json(remove_download(c.app, c.state, a.text("id"), a.flag("deleteFile")));
       }},
      {"reveal_download", Runs::Inline, {kId},
       [](const CommandContext& c, const CommandArgs& a) -> Result<OrderedJson> {
         // Success carries no value, so the answer is null; a failure keeps its message.
         if (auto done = reveal_download(c.app, c.state, a.text("id")); !done) return fail(done.error());
         return nullptr;
       }},
      {"launch_install", Runs::Task, {kId},
       [](const CommandContext& c, const CommandArgs& a) -> Result<OrderedJson> {
         auto done = launch_install(c.app, c.state, a.text("id"));
         if (!done) return fail(done.error());
         // true once it ended well (or a package the system only opens), false when the installer
         // could only be handed over, how it ended otherwise.
         if (!done->outcome.empty()) return OrderedJson{{"exitCode", done->exit_code}, {"outcome", done->outcome}};
         return !done->handed_over;
       }},
      {"open_package", Runs::Inline, {{"path", ArgType::String}},
       [](const CommandContext& c, const CommandArgs& a) -> Result<OrderedJson> {
         // Opens a package by its path, without a download id or the application state.
         if (auto done = open_package(c.app, a.text("path")); !done) return fail(done.error());
         return nullptr;
       }},
      {"record_install", Runs::Inline,
       {kId, {"installLocation", ArgType::String}, {"uninstallerPath", ArgType::OptionalString}},
       [](const CommandContext& c, const CommandArgs& a) -> Result<OrderedJson> {
         // A missing or null uninstallerPath reaches record_install as nothing; installLocation is
         // required.
         auto record = record_install(c.app, c.state, a.text("id"), a.text("installLocation"),
                                      a.optional_text("uninstallerPath"));
         if (!record) return fail(record.error());
         return install_record_to_json(*record);
       }},
      {"record_detected_install", Runs::Task, {kId},
       [](const CommandContext& c, const CommandArgs& a) -> Result<OrderedJson> {
         auto found = record_detected_install(c.app, c.state, a.text("id"));
         if (!found) return fail(found.error());
         OrderedJson answer = OrderedJson::object();
         // Each of the four fields is null when not found, so the answer always carries all four
         // keys.
         answer["record"] = found->record ? install_record_to_json(*found->record) : OrderedJson(nullptr);
         answer["installLocation"] = found->install_location ? OrderedJson(*found->install_location) : OrderedJson(nullptr);
         answer["uninstallerPath"] = found->uninstaller_path ? OrderedJson(*found->uninstaller_path) : OrderedJson(nullptr);
         answer["listedVersion"] = found->listed_version ? OrderedJson(*found->listed_version) : OrderedJson(nullptr);
         return answer;
       }},
      {"open_uninstaller", Runs::Task, {kProductId},
       [](const CommandContext& c, const CommandArgs& a) -> Result<OrderedJson> {
         auto run = open_uninstaller(c.app, c.state, a.text("productId"));
         if (!run) return fail(run.error());
         OrderedJson answer = OrderedJson::object();
         // Both flags go back in one object, so a run that finished without uninstalling can be
         // told apart from one that did both.
         answer["finished"] = run->finished;
         answer["uninstalled"] = run->uninstalled;
         return answer;
       }},
      {"complete_uninstall", Runs::Inline, {kProductId},
       [](const CommandContext& c, const CommandArgs& a) -> Result<OrderedJson> {
         if (auto done = complete_uninstall(c.app, c.state, a.text("productId")); !done) return fail(done.error());
         // Answers true on success, where the other actions without a value answer null.
         return true;
       }},
      {"list_installs", Runs::Inline, {},
       [](const CommandContext& c, auto&) -> Result<OrderedJson> {
         // Answers the whole install list as install_list_to_json shapes it.
         return install_list_to_json(list_installs(c.app, c.state));
       }},
      {"detect_installs", Runs::Task, {},
       [](const CommandContext& c, auto&) -> Result<OrderedJson> { return detect_installs(c.app, c.state.catalog); }},
      {"remove_install_record", Runs::Inline, {kProductId},
       [](const CommandContext& c, const CommandArgs& a) -> Result<OrderedJson> {
         auto removed = remove_install_record(c.app, c.state, a.text("productId"));
         if (!removed) return fail(removed.error());
         // Answers the removed value itself rather than null.
         return *removed;
       }},
      {"is_app_running", Runs::Task, {kProductId},
       [](const CommandContext& c, const CommandArgs& a) -> Result<OrderedJson> {
         return is_app_running(c.app, c.state, a.text("productId"));
       }},
      {"open_install_folder", Runs::Inline, {kProductId},
       [](const CommandContext& c, const CommandArgs& a) -> Result<OrderedJson> {
         if (auto done = open_install_folder(c.app, c.state, a.text("productId")); !done) return fail(done.error());
         return nullptr;
       }},
      {"open_downloads_folder", Runs::Inline, {},
       [](const CommandContext& c, auto&) -> Result<OrderedJson> {
         // Needs only the handle: no download id and no application state.
         if (auto done = open_downloads_folder(c.app); !done) return fail(done.error());
         return nullptr;
       }},
      {"choose_path", Runs::Inline, {{"kind", ArgType::String}, {"title", ArgType::OptionalString}},
       [](const CommandContext& c, const CommandArgs& a) -> Result<OrderedJson> {
         // A missing or null title is passed as an empty string.
         return choose_path(c.app, a.text("kind"), a.optional_text("title").value_or(""));
       }},
      {"open_url", Runs::Inline, {{"url", ArgType::String}},
       [](const CommandContext& c, const CommandArgs& a) -> Result<OrderedJson> {
         if (auto done = open_url(c.app, a.text("url")); !done) return fail(done.error());
         return nullptr;
       }},
      {"get_network_settings", Runs::Task, {},
       [](const CommandContext& c, auto&) -> Result<OrderedJson> { return get_network_settings(c.app); }},
      {"set_proxy", Runs::Task, {{"mode", ArgType::String}, {"address", ArgType::OptionalString}},
       [](const CommandContext& c, const CommandArgs& a) -> Result<OrderedJson> {
         // mode is required; a missing or null address is passed as an empty string.
         return set_proxy(c.app, a.text("mode"), a.optional_text("address").value_or(""));
       }},
      {"open_open_source_notices", Runs::Inline, {},
       [](const CommandContext& c, auto&) -> Result<OrderedJson> {
         if (auto done = open_open_source_notices(c.app); !done) return fail(done.error());
         return nullptr;
       }},
      {"open_apps_settings", Runs::Inline, {},
       [](const CommandContext& c, auto&) -> Result<OrderedJson> {
         if (auto done = open_apps_settings(c.app); !done) return fail(done.error());
         return nullptr;
       }},
  };
}

}  // namespace quillmere
