#pragma once
// A second local account for attack tests: another user who can write a folder we share.
// Created on first use, which needs root; tests skip without it.
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>

namespace quillmere::testing {

struct SecondUser {
  uid_t uid;
  gid_t gid;
};

inline std::optional<SecondUser> second_user() {
  constexpr const char* kName = "quillmere-other";
  if (::geteuid() != 0) return std::nullopt;
  if (!::getpwnam(kName) &&
      std::system("useradd --system --user-group --no-create-home --shell /usr/sbin/nologin quillmere-other "
                  ">/dev/null 2>&1") != 0 &&
      !::getpwnam(kName))
    return std::nullopt;
  const passwd* entry = ::getpwnam(kName);
  if (!entry) return std::nullopt;
  return SecondUser{entry->pw_uid, entry->pw_gid};
}

// Starts `action` in a child process as that user and answers the child's id. The child only
// makes system calls: no locks of the test's threads are needed there.
inline pid_t start_as(const SecondUser& user, const std::function<int()>& action) {
  pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0) ::_exit(125);
    ::_exit(action());
  }
  return child;
}

// Runs `action` as that user and answers its exit status (0 is success).
inline int run_as(const SecondUser& user, const std::function<int()>& action) {
  pid_t child = start_as(user, action);
  if (child < 0) return -1;
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace quillmere::testing
