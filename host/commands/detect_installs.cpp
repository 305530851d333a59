/*
 * Builds the detect_installs answer from the current catalog snapshot and the installed programs
 * the handle lists. match_installed_programs pairs the two, and each match becomes one JSON
 * object. The display-name filter is passed only when the catalog loaded.
 */
#include "host/commands/detect_installs.hpp"

#include "catalog/installed_match.hpp"
#include "install/install_recording.hpp"

namespace quillmere {

namespace {
OrderedJson optional_text(const std::optional<std::string>& text) { return text ? OrderedJson(*text) : OrderedJson(nullptr); }
}  // namespace

Result<OrderedJson> detect_installs(const AppHandle& app, CatalogOwner& owner) {
  OrderedJson answer = OrderedJson::array();
  CatalogView view = owner.current(app);
  const auto& catalog = view->document();
  auto programs = app.list_installed_programs(catalog ? display_name_filter(*catalog) : nullptr);
  // An empty list answers [] before the catalog's state is checked, so a failed catalog load is
  // reported only when there was something to match.
  if (programs.empty()) return answer;
  if (!catalog) return fail(catalog.error());
  for (const auto& found : match_installed_programs(*catalog, programs)) {
    OrderedJson item = OrderedJson::object();
    item["productId"] = found.product_id;
    item["name"] = found.program.display_name;
    item["version"] = optional_text(found.program.display_version);
    item["publisher"] = optional_text(found.program.publisher);
    item["installLocation"] = optional_text(found.program.install_location);
    item["scope"] = found.program.scope;
    // Whether Uninstall can run the entry's own uninstaller.
    item["uninstallable"] = can_run_found_uninstaller(found.program);
    answer.push_back(std::move(item));
  }
  return answer;
}

}  // namespace quillmere
