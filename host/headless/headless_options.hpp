#pragma once
#include <string>
#include <vector>

#include "host/app_handle.hpp"
#include "host/result.hpp"

namespace quillmere {

// quillmere-headless --resources DIR --data DIR [--temp DIR] [--ca-file PEM]
//                    [--connect-to HOST:PORT:ADDR:PORT]... [--choose-answer PATH]
//                    [--installed-programs FILE] [--machine-arch x64|arm64]
//                    [--network-limits stall=S,connect=MS,backoff=MS,backoff-cap=MS,retry-after-cap=MS,retries=N,offline-poll=MS]
//                    [--network-probe FILE] [--running-programs FILE] [--system-opener]
Result<AppHandle> parse_headless_options(const std::vector<std::string>& arguments);

inline constexpr const char* kHeadlessUsage =
    "usage: quillmere-headless --resources DIR --data DIR [--temp DIR] [--ca-file PEM] "
    "[--connect-to HOST:PORT:ADDR:PORT]... [--choose-answer PATH] [--installed-programs FILE] "
    "[--machine-arch x64|arm64] [--network-limits KEY=NUMBER,...] [--network-probe FILE] [--running-programs FILE] [--system-opener]";

}  // namespace quillmere
