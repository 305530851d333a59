/*
 * Keeps the handle's proxy choice. load_network_settings puts the saved choice in at start, and
 * set_proxy validates the input, saves it and then applies it. get_network_settings reports the
 * choice with the routes a request to the sample address takes.
 */
#include "host/commands/network_settings.hpp"

#include <mutex>

#include "host/folders.hpp"
#include "host/http/request_route.hpp"
#include "host/platform/system_proxy.hpp"

namespace quillmere {

namespace {
std::mutex save_lock;  // one writer of the settings file and its choice at a time

OrderedJson route_json(const ProxyRoute& route) { return route.proxy ? OrderedJson(*route.proxy) : OrderedJson(nullptr); }
}  // namespace

Result<OrderedJson> get_network_settings(const AppHandle& app) {
  auto sample = parse_url(kSampleProxyUrl);
  if (!sample) return fail("The address is not a valid URL.");
  OrderedJson answer = OrderedJson::object();
  answer["proxy"] = proxy_setting_to_json(app.http.proxy_choice->get());
  answer["sampleUrl"] = kSampleProxyUrl;
  answer["route"] = route_json(request_route(app.http, *sample));
  answer["systemRoute"] = route_json(platform::system_proxy_for(*sample));
  return answer;
}

Result<OrderedJson> set_proxy(const AppHandle& app, const std::string& mode, const std::string& address) {
  auto setting = proxy_setting_from_input(mode, address);
  if (!setting) return fail(setting.error());
  auto folder = app_data_folder(app);
  if (!folder) return fail(folder.error());
  {
    // Holding the lock across save and set keeps the file and the in-memory choice matching when
    // two changes race; a failed save returns before the choice changes.
    std::lock_guard guard(save_lock);
    if (auto saved = save_proxy_setting(*folder, *setting); !saved) return fail(saved.error());
    app.http.proxy_choice->set(*setting);
  }
  return get_network_settings(app);
}

void load_network_settings(const AppHandle& app) {
  auto folder = app_data_folder(app);
  if (folder) app.http.proxy_choice->set(load_proxy_setting(*folder));
}

}  // namespace quillmere
