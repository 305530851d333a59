#include "host/platform/run_program.hpp"

#include "host/platform/open_path.hpp"

namespace quillmere::platform {
namespace fs = std::filesystem;

Result<ProgramRun> run_program(const fs::path& program, const std::string& arguments) {
  // The desktop's handlers take a file, not a command line.
  if (!arguments.empty()) return fail("This uninstaller can only be run on Windows.");
  if (auto opened = open_path(program); !opened) return fail(opened.error());
  return ProgramRun{};
}

std::optional<fs::path> system_program(const std::string&) { return std::nullopt; }

}  // namespace quillmere::platform
