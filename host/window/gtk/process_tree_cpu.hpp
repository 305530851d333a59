// CPU time a process and all its descendants have used so far, from /proc: what the window's
// start costs across its UI, web and network processes, which a loaded machine does not change
// the way it changes the clock. Read only by the start-up figure of the test build and its peer.
#pragma once

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quillmere {

inline long long process_tree_cpu_ms(pid_t root) {
  long long ticks = 0;
  std::vector<pid_t> pending{root};
  while (!pending.empty()) {
    const pid_t pid = pending.back();
    pending.pop_back();
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // utime and stime are the 12th and 13th fields after the parenthesised command name.
    if (auto name_end = line.rfind(')'); name_end != std::string::npos) {
      std::istringstream fields(line.substr(name_end + 1));
      std::string field;
      for (int i = 1; i <= 13 && fields >> field; ++i)
        if (i >= 12) ticks += std::stoll(field);
    }
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    for (pid_t child; children >> child;) pending.push_back(child);
  }
  return ticks * 1000 / sysconf(_SC_CLK_TCK);
}

}  // namespace quillmere
