// The cost of choosing each request's route: the user's choice and, for "the system's", the
// platform's answer (Linux: the environment and its bypass list; Windows: the Internet settings,
// a PAC script run by WinHTTP on the first request for a host, then the per-host cache). Set
// beside the cost of making the request's curl handle, which every request pays anyway.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "host/http/http_request.hpp"
#include "host/http/request_route.hpp"

using namespace quillmere;
using Clock = std::chrono::steady_clock;

namespace {
double median_us(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

template <class Work>
double time_us(Work&& work) {
  auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}
}  // namespace

int main(int argc, char** argv) {
  int hosts = argc > 1 ? std::stoi(argv[1]) : 200;
  HttpOptions options;
  std::vector<Url> urls;
  for (int i = 0; i < hosts; ++i) urls.push_back(*parse_url("https://h" + std::to_string(i) + ".example.org/app.exe"));

  std::vector<double> first, again, handle;
  std::string sample;
  for (const auto& url : urls) first.push_back(time_us([&] { sample = request_route(options, url).proxy.value_or("DIRECT"); }));
  for (int round = 0; round < 5; ++round)
    for (const auto& url : urls) again.push_back(time_us([&] { (void)request_route(options, url); }));
  options.proxy_choice->set({ProxyMode::None, {}});
  for (const auto& url : urls)
    handle.push_back(time_us([&] { (void)HttpRequest::create(url, options, {}, nullptr, nullptr); }));

  std::printf("route of the last address: %s\n", sample.c_str());
  std::printf("system's route, first request for a host:  median %8.1f us  (%d hosts)\n", median_us(first), hosts);
  std::printf("system's route, later requests:            median %8.1f us\n", median_us(again));
  std::printf("making a request's curl handle (no proxy): median %8.1f us\n", median_us(handle));
  return 0;
}
