#include "downloads/package_eligibility.hpp"

namespace quillmere {

Result<std::string> accept_package_url(const AppHandle&, AppState&, const std::string&) {
  return fail("This action is not available in this version of Quillmere yet.");
}

}  // namespace quillmere
