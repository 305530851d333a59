// The basic URL parser of the WHATWG URL Standard (#concept-basic-url-parser), one case per
// state, steps in the standard's order. The host offers no URL setters, so the
// steps that only apply with a state override are left out.

#include <cstdint>

#include "host/url/code_points.hpp"
#include "host/url/percent_encoding.hpp"
#include "host/url/url.hpp"

namespace quillmere {

namespace {

constexpr char32_t end_of_file = 0xFFFFFFFF;

enum class State {
  scheme_start,
  scheme,
  no_scheme,
  special_relative_or_authority,
  path_or_authority,
  relative,
  relative_slash,
  special_authority_slashes,
  special_authority_ignore_slashes,
  authority,
  host,
  port,
  file,
  file_slash,
  file_host,
  path_start,
  path,
  opaque_path,
  query,
  fragment,
};

// URL Standard #windows-drive-letter
bool is_windows_drive_letter(std::string_view text) {
  return text.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(text[0])) &&
         (text[1] == ':' || text[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view text) {
  return is_windows_drive_letter(text) && text[1] == ':';
}

// URL Standard #start-with-a-windows-drive-letter
bool starts_with_windows_drive_letter(std::u32string_view text) {
  if (text.size() < 2) return false;
  if (!is_ascii_alpha(text[0]) || (text[1] != ':' && text[1] != '|')) return false;
  if (text.size() == 2) return true;
  char32_t third = text[2];
  return third == '/' || third == '\\' || third == '?' || third == '#';
}

// URL Standard #single-dot-path-segment
bool is_single_dot_path_segment(std::string_view segment) {
  return segment == "." || equals_ignoring_ascii_case(segment, "%2e");
}

// URL Standard #double-dot-path-segment
bool is_double_dot_path_segment(std::string_view segment) {
  return segment == ".." || equals_ignoring_ascii_case(segment, ".%2e") ||
         equals_ignoring_ascii_case(segment, "%2e.") || equals_ignoring_ascii_case(segment, "%2e%2e");
}

std::size_t code_point_length(std::string_view utf8) {
  std::size_t length = 0;
  for (char byte : utf8) {
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++length;
  }
  return length;
}

}  // namespace

class UrlParser {
 public:
  UrlParser(std::u32string input, const Url* base) : input_(std::move(input)), base_(base) {}

  std::optional<Url> run();

 private:
  char32_t code_point_at(std::ptrdiff_t index) const {
    return index >= 0 && static_cast<std::size_t>(index) < input_.size() ? input_[index] : end_of_file;
  }
  std::u32string_view remaining() const {
    std::size_t start = static_cast<std::size_t>(pointer_ + 1);
    return start < input_.size() ? std::u32string_view(input_).substr(start) : std::u32string_view();
  }
  bool remaining_starts_with(char32_t c) const {
    auto rest = remaining();
    return !rest.empty() && rest.front() == c;
  }
  std::u32string_view from_pointer() const {
    return std::u32string_view(input_).substr(static_cast<std::size_t>(pointer_));
  }
  bool url_is_special() const { return url_.is_special(); }
  void shorten_path();

  std::u32string input_;
  const Url* base_;
  Url url_;
  State state_ = State::scheme_start;
  std::string buffer_;
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  bool password_token_seen_ = false;
  std::ptrdiff_t pointer_ = 0;
};

// URL Standard #shorten-a-urls-path
void UrlParser::shorten_path() {
  auto& path = url_.path_;
  if (url_.scheme_ == "file" && path.size() == 1 && is_normalized_windows_drive_letter(path[0])) return;
  if (!path.empty()) path.pop_back();
}

std::optional<Url> UrlParser::run() {
  for (;; ++pointer_) {
    const char32_t c = code_point_at(pointer_);
    switch (state_) {
      // URL Standard #scheme-start-state
      case State::scheme_start:
        // 1. If c is an ASCII alpha, append c, lowercased, to buffer, and set state to scheme state.
        if (is_ascii_alpha(c)) {
          buffer_.push_back(static_cast<char>(ascii_lowercase(c)));
          state_ = State::scheme;
        }
        // 2. Otherwise, set state to no scheme state and decrease pointer by 1.
        else {
          state_ = State::no_scheme;
          --pointer_;
        }
        break;

      // URL Standard #scheme-state
      case State::scheme:
        // 1. If c is an ASCII alphanumeric, U+002B (+), U+002D (-), or U+002E (.), append c,
        //    lowercased, to buffer.
        if (is_ascii_alphanumeric(c) || c == '+' || c == '-' || c == '.') {
          buffer_.push_back(static_cast<char>(ascii_lowercase(c)));
        }
        // 2. Otherwise, if c is U+003A (:), then:
        else if (c == ':') {
          // 2.2. Set url's scheme to buffer.
          url_.scheme_ = buffer_;
          // 2.4. Set buffer to the empty string.
          buffer_.clear();
          // 2.5. If url's scheme is "file": set state to file state.
          if (url_.scheme_ == "file") {
            state_ = State::file;
          }
          // 2.6. Otherwise, if url is special, base is non-null, and base's scheme is url's
          //      scheme: set state to special relative or authority state.
          else if (url_is_special() && base_ && base_->scheme_ == url_.scheme_) {
            state_ = State::special_relative_or_authority;
          }
          // 2.7. Otherwise, if url is special, set state to special authority slashes state.
          else if (url_is_special()) {
            state_ = State::special_authority_slashes;
          }
          // 2.8. Otherwise, if remaining starts with an U+002F (/), set state to path or
          //      authority state and increase pointer by 1.
          else if (remaining_starts_with('/')) {
            state_ = State::path_or_authority;
            ++pointer_;
          }
          // 2.9. Otherwise, set url's path to the empty string and set state to opaque path state.
          else {
            url_.has_opaque_path_ = true;
            url_.opaque_path_.clear();
            state_ = State::opaque_path;
          }
        }
        // 3. Otherwise: set buffer to the empty string, state to no scheme state, and start
        //    over (from the first code point in input).
        else {
          buffer_.clear();
          state_ = State::no_scheme;
          pointer_ = -1;
        }
        break;

      // URL Standard #no-scheme-state
      case State::no_scheme:
        // 1. If base is null, or base has an opaque path and c is not U+0023 (#), missing-scheme-
        //    non-relative-URL validation error, return failure.
        if (!base_ || (base_->has_opaque_path_ && c != '#')) return std::nullopt;
        // 2. Otherwise, if base has an opaque path and c is U+0023 (#), set url's scheme to
        //    base's scheme, url's path to base's path, url's query to base's query, url's
        //    fragment to the empty string, and set state to fragment state.
        if (base_->has_opaque_path_ && c == '#') {
          url_.scheme_ = base_->scheme_;
          url_.has_opaque_path_ = true;
          url_.opaque_path_ = base_->opaque_path_;
          url_.query_ = base_->query_;
          url_.fragment_ = "";
          state_ = State::fragment;
        }
        // 3. Otherwise, if base's scheme is not "file", set state to relative state and
        //    decrease pointer by 1.
        else if (base_->scheme_ != "file") {
          state_ = State::relative;
          --pointer_;
        }
        // 4. Otherwise, set state to file state and decrease pointer by 1.
        else {
          state_ = State::file;
          --pointer_;
        }
        break;

      // URL Standard #special-relative-or-authority-state
      case State::special_relative_or_authority:
        // 1. If c is U+002F (/) and remaining starts with U+002F (/), then set state to special
        //    authority ignore slashes state and increase pointer by 1.
        if (c == '/' && remaining_starts_with('/')) {
          state_ = State::special_authority_ignore_slashes;
          ++pointer_;
        }
        // 2. Otherwise, special-scheme-missing-following-solidus validation error, set state to
        //    relative state and decrease pointer by 1.
        else {
          state_ = State::relative;
          --pointer_;
        }
        break;

      // URL Standard #path-or-authority-state
      case State::path_or_authority:
        // 1. If c is U+002F (/), then set state to authority state.
        if (c == '/') {
          state_ = State::authority;
        }
        // 2. Otherwise, set state to path state, and decrease pointer by 1.
        else {
          state_ = State::path;
          --pointer_;
        }
        break;

      // URL Standard #relative-state
      case State::relative:
        // 1. Assert: base's scheme is not "file".
        // 2. Set url's scheme to base's scheme.
        url_.scheme_ = base_->scheme_;
        // 3. If c is U+002F (/), then set state to relative slash state.
        if (c == '/') {
          state_ = State::relative_slash;
        }
        // 4. Otherwise, if url is special and c is U+005C (\), invalid-reverse-solidus
        //    validation error, set state to relative slash state.
        else if (url_is_special() && c == '\\') {
          state_ = State::relative_slash;
        }
        // 5. Otherwise:
        else {
          // 5.1. Set url's username, password, host, port, path and query to base's.
          url_.username_ = base_->username_;
          url_.password_ = base_->password_;
          url_.host_ = base_->host_;
          url_.port_ = base_->port_;
          url_.path_ = base_->path_;
          url_.query_ = base_->query_;
          // 5.2. If c is U+003F (?), then set url's query to the empty string, and state to
          //      query state.
          if (c == '?') {
            url_.query_ = "";
            state_ = State::query;
          }
          // 5.3. Otherwise, if c is U+0023 (#), set url's fragment to the empty string and
          //      state to fragment state.
          else if (c == '#') {
            url_.fragment_ = "";
            state_ = State::fragment;
          }
          // 5.4. Otherwise, if c is not the EOF code point: set url's query to null, shorten
          //      url's path, set state to path state and decrease pointer by 1.
          else if (c != end_of_file) {
            url_.query_.reset();
            shorten_path();
            state_ = State::path;
            --pointer_;
          }
        }
        break;

      // URL Standard #relative-slash-state
      case State::relative_slash:
        // 1. If url is special and c is U+002F (/) or U+005C (\): set state to special
        //    authority ignore slashes state.
        if (url_is_special() && (c == '/' || c == '\\')) {
          state_ = State::special_authority_ignore_slashes;
        }
        // 2. Otherwise, if c is U+002F (/), then set state to authority state.
        else if (c == '/') {
          state_ = State::authority;
        }
        // 3. Otherwise, set url's username, password, host and port to base's, state to path
        //    state, and then, decrease pointer by 1.
        else {
          url_.username_ = base_->username_;
          url_.password_ = base_->password_;
          url_.host_ = base_->host_;
          url_.port_ = base_->port_;
          state_ = State::path;
          --pointer_;
        }
        break;

      // URL Standard #special-authority-slashes-state
      case State::special_authority_slashes:
        // 1. If c is U+002F (/) and remaining starts with U+002F (/), then set state to special
        //    authority ignore slashes state and increase pointer by 1.
        if (c == '/' && remaining_starts_with('/')) {
          state_ = State::special_authority_ignore_slashes;
          ++pointer_;
        }
        // 2. Otherwise, special-scheme-missing-following-solidus validation error, set state to
        //    special authority ignore slashes state and decrease pointer by 1.
        else {
          state_ = State::special_authority_ignore_slashes;
          --pointer_;
        }
        break;

      // URL Standard #special-authority-ignore-slashes-state
      case State::special_authority_ignore_slashes:
        // 1. If c is neither U+002F (/) nor U+005C (\), then set state to authority state and
        //    decrease pointer by 1.
        if (c != '/' && c != '\\') {
          state_ = State::authority;
          --pointer_;
        }
        // 2. Otherwise, special-scheme-missing-following-solidus validation error.
        break;

      // URL Standard #authority-state
      case State::authority:
        // 1. If c is U+0040 (@), then:
        if (c == '@') {
          // 1.2. If atSignSeen is true, then prepend "%40" to buffer.
          if (at_sign_seen_) buffer_.insert(0, "%40");
          // 1.3. Set atSignSeen to true.
          at_sign_seen_ = true;
          // 1.4. For each codePoint in buffer: the first ":" starts the password; everything
          //      else is UTF-8 percent-encoded with the userinfo percent-encode set.
          for (char32_t code_point : decode_utf8(buffer_)) {
            if (code_point == ':' && !password_token_seen_) {
              password_token_seen_ = true;
              continue;
            }
            append_percent_encoded(password_token_seen_ ? url_.password_ : url_.username_, code_point,
                                   PercentEncodeSet::userinfo);
          }
          // 1.5. Set buffer to the empty string.
          buffer_.clear();
        }
        // 2. Otherwise, if c is the EOF code point, U+002F (/), U+003F (?), or U+0023 (#), or
        //    url is special and c is U+005C (\), then:
        else if (c == end_of_file || c == '/' || c == '?' || c == '#' || (url_is_special() && c == '\\')) {
          // 2.1. If atSignSeen is true and buffer is the empty string, host-missing validation
          //      error, return failure.
          if (at_sign_seen_ && buffer_.empty()) return std::nullopt;
          // 2.2. Decrease pointer by buffer's code point length + 1, set buffer to the empty
          //      string, and set state to host state.
          pointer_ -= static_cast<std::ptrdiff_t>(code_point_length(buffer_) + 1);
          buffer_.clear();
          state_ = State::host;
        }
        // 3. Otherwise, append c to buffer.
        else {
          append_utf8(buffer_, c);
        }
        break;

      // URL Standard #host-state
      case State::host:
        // 2. If c is U+003A (:) and insideBrackets is false, then:
        if (c == ':' && !inside_brackets_) {
          // 2.1. If buffer is the empty string, host-missing validation error, return failure.
          if (buffer_.empty()) return std::nullopt;
          // 2.3. Let host be the result of host parsing buffer with url is not special.
          // 2.4. If host is failure, then return failure.
          auto host = parse_host(buffer_, !url_is_special());
          if (!host) return std::nullopt;
          // 2.5. Set url's host to host, buffer to the empty string, and state to port state.
          url_.host_ = std::move(*host);
          buffer_.clear();
          state_ = State::port;
        }
        // 3. Otherwise, if c is the EOF code point, U+002F (/), U+003F (?), or U+0023 (#), or
        //    url is special and c is U+005C (\), then decrease pointer by 1, and then:
        else if (c == end_of_file || c == '/' || c == '?' || c == '#' || (url_is_special() && c == '\\')) {
          --pointer_;
          // 3.1. If url is special and buffer is the empty string, host-missing validation
          //      error, return failure.
          if (url_is_special() && buffer_.empty()) return std::nullopt;
          // 3.3. Let host be the result of host parsing buffer with url is not special.
          // 3.4. If host is failure, then return failure.
          auto host = parse_host(buffer_, !url_is_special());
          if (!host) return std::nullopt;
          // 3.5. Set url's host to host, buffer to the empty string, and state to path start state.
          url_.host_ = std::move(*host);
          buffer_.clear();
          state_ = State::path_start;
        }
        // 4. Otherwise: "[" and "]" track whether we are inside an IPv6 address; append c.
        else {
          if (c == '[') inside_brackets_ = true;
          if (c == ']') inside_brackets_ = false;
          append_utf8(buffer_, c);
        }
        break;

      // URL Standard #port-state
      case State::port:
        // 1. If c is an ASCII digit, append c to buffer.
        if (is_ascii_digit(c)) {
          buffer_.push_back(static_cast<char>(c));
        }
        // 2. Otherwise, if c is the EOF code point, U+002F (/), U+003F (?), or U+0023 (#), or
        //    url is special and c is U+005C (\), then:
        else if (c == end_of_file || c == '/' || c == '?' || c == '#' || (url_is_special() && c == '\\')) {
          // 2.1. If buffer is not the empty string:
          if (!buffer_.empty()) {
            // 2.1.1-2. Interpret buffer as a base-10 integer; above 2^16 − 1 is a port-out-of-
            //          range validation error and a failure.
            uint32_t port = 0;
            for (char digit : buffer_) {
              port = port * 10 + static_cast<uint32_t>(digit - '0');
              if (port > 65535) return std::nullopt;
            }
            // 2.1.3. Set url's port to null, if port is url's scheme's default port; otherwise
            //        to port.
            if (default_port_for_scheme(url_.scheme_) == port) {
              url_.port_.reset();
            } else {
              url_.port_ = static_cast<uint16_t>(port);
            }
            // 2.1.4. Set buffer to the empty string.
            buffer_.clear();
          }
          // 2.3. Set state to path start state and decrease pointer by 1.
          state_ = State::path_start;
          --pointer_;
        }
        // 3. Otherwise, port-invalid validation error, return failure.
        else {
          return std::nullopt;
        }
        break;

      // URL Standard #file-state
      case State::file:
        // 1. Set url's scheme to "file".
        url_.scheme_ = "file";
        // 2. Set url's host to the empty string.
        url_.host_ = EmptyHost{};
        // 3. If c is U+002F (/) or U+005C (\), then set state to file slash state.
        if (c == '/' || c == '\\') {
          state_ = State::file_slash;
        }
        // 4. Otherwise, if base is non-null and base's scheme is "file":
        else if (base_ && base_->scheme_ == "file") {
          // 4.1. Set url's host to base's host, url's path to a clone of base's path, and
          //      url's query to base's query.
          url_.host_ = base_->host_;
          url_.path_ = base_->path_;
          url_.query_ = base_->query_;
          // 4.2. If c is U+003F (?), then set url's query to the empty string and state to
          //      query state.
          if (c == '?') {
            url_.query_ = "";
            state_ = State::query;
          }
          // 4.3. Otherwise, if c is U+0023 (#), set url's fragment to the empty string and
          //      state to fragment state.
          else if (c == '#') {
            url_.fragment_ = "";
            state_ = State::fragment;
          }
          // 4.4. Otherwise, if c is not the EOF code point:
          else if (c != end_of_file) {
            // 4.4.1. Set url's query to null.
            url_.query_.reset();
            // 4.4.2. If the code point substring from pointer to the end of input does not
            //        start with a Windows drive letter, then shorten url's path.
            if (!starts_with_windows_drive_letter(from_pointer())) {
              shorten_path();
            }
            // 4.4.3. Otherwise: file-invalid-Windows-drive-letter validation error, set url's
            //        path to « ».
            else {
              url_.path_.clear();
            }
            // 4.4.4. Set state to path state and decrease pointer by 1.
            state_ = State::path;
            --pointer_;
          }
        }
        // 5. Otherwise, set state to path state, and decrease pointer by 1.
        else {
          state_ = State::path;
          --pointer_;
        }
        break;

      // URL Standard #file-slash-state
      case State::file_slash:
        // 1. If c is U+002F (/) or U+005C (\), then set state to file host state.
        if (c == '/' || c == '\\') {
          state_ = State::file_host;
        }
        // 2. Otherwise:
        else {
          // 2.1. If base is non-null and base's scheme is "file", then:
          if (base_ && base_->scheme_ == "file") {
            // 2.1.1. Set url's host to base's host.
            url_.host_ = base_->host_;
            // 2.1.2. If the code point substring from pointer to the end of input does not
            //        start with a Windows drive letter and base's path[0] is a normalized
            //        Windows drive letter, then append base's path[0] to url's path.
            if (!starts_with_windows_drive_letter(from_pointer()) && !base_->path_.empty() &&
                is_normalized_windows_drive_letter(base_->path_[0])) {
              url_.path_.push_back(base_->path_[0]);
            }
          }
          // 2.2. Set state to path state, and decrease pointer by 1.
          state_ = State::path;
          --pointer_;
        }
        break;

      // URL Standard #file-host-state
      case State::file_host:
        // 1. If c is the EOF code point, U+002F (/), U+005C (\), U+003F (?), or U+0023 (#),
        //    then decrease pointer by 1 and then:
        if (c == end_of_file || c == '/' || c == '\\' || c == '?' || c == '#') {
          --pointer_;
          // 1.1. If buffer is a Windows drive letter, file-invalid-Windows-drive-letter-host
          //      validation error, set state to path state (the buffer stays for it).
          if (is_windows_drive_letter(buffer_)) {
            state_ = State::path;
          }
          // 1.2. Otherwise, if buffer is the empty string: set url's host to the empty string
          //      and state to path start state.
          else if (buffer_.empty()) {
            url_.host_ = EmptyHost{};
            state_ = State::path_start;
          }
          // 1.3. Otherwise:
          else {
            // 1.3.1-2. Let host be the result of host parsing buffer with url is not special;
            //          if host is failure, then return failure.
            auto host = parse_host(buffer_, !url_is_special());
            if (!host) return std::nullopt;
            // 1.3.3. If host is "localhost", then set host to the empty string.
            if (auto* domain = std::get_if<Domain>(&*host); domain && domain->name == "localhost") {
              host = EmptyHost{};
            }
            // 1.3.4. Set url's host to host.
            url_.host_ = std::move(*host);
            // 1.3.6. Set buffer to the empty string and state to path start state.
            buffer_.clear();
            state_ = State::path_start;
          }
        }
        // 2. Otherwise, append c to buffer.
        else {
          append_utf8(buffer_, c);
        }
        break;

      // URL Standard #path-start-state
      case State::path_start:
        // 1. If url is special: set state to path state; if c is neither U+002F (/) nor
        //    U+005C (\), then decrease pointer by 1.
        if (url_is_special()) {
          state_ = State::path;
          if (c != '/' && c != '\\') --pointer_;
        }
        // 2. Otherwise, if c is U+003F (?), set url's query to the empty string and state to
        //    query state.
        else if (c == '?') {
          url_.query_ = "";
          state_ = State::query;
        }
        // 3. Otherwise, if c is U+0023 (#), set url's fragment to the empty string and state
        //    to fragment state.
        else if (c == '#') {
          url_.fragment_ = "";
          state_ = State::fragment;
        }
        // 4. Otherwise, if c is not the EOF code point: set state to path state; if c is not
        //    U+002F (/), then decrease pointer by 1.
        else if (c != end_of_file) {
          state_ = State::path;
          if (c != '/') --pointer_;
        }
        break;

      // URL Standard #path-state
      case State::path: {
        const bool is_slash = c == '/' || (url_is_special() && c == '\\');
        // 1. If c is the EOF code point or U+002F (/), or url is special and c is U+005C (\),
        //    or c is U+003F (?) or U+0023 (#), then:
        if (c == end_of_file || is_slash || c == '?' || c == '#') {
          // 1.2. If buffer is a double-dot URL path segment, then shorten url's path, and if
          //      neither c is U+002F (/), nor url is special and c is U+005C (\), append the
          //      empty string to url's path.
          if (is_double_dot_path_segment(buffer_)) {
            shorten_path();
            if (!is_slash) url_.path_.emplace_back();
          }
          // 1.3. Otherwise, if buffer is a single-dot URL path segment and if neither c is
          //      U+002F (/), nor url is special and c is U+005C (\), append the empty string
          //      to url's path.
          else if (is_single_dot_path_segment(buffer_) && !is_slash) {
            url_.path_.emplace_back();
          }
          // 1.4. Otherwise, if buffer is not a single-dot URL path segment, then:
          else if (!is_single_dot_path_segment(buffer_)) {
            // 1.4.1. If url's scheme is "file", url's path is empty, and buffer is a Windows
            //        drive letter, then replace the second code point in buffer with U+003A (:).
            if (url_.scheme_ == "file" && url_.path_.empty() && is_windows_drive_letter(buffer_)) {
              buffer_[1] = ':';
            }
            // 1.4.2. Append buffer to url's path.
            url_.path_.push_back(buffer_);
          }
          // 1.5. Set buffer to the empty string.
          buffer_.clear();
          // 1.6. If c is U+003F (?), then set url's query to the empty string and state to
          //      query state.
          if (c == '?') {
            url_.query_ = "";
            state_ = State::query;
          }
          // 1.7. If c is U+0023 (#), then set url's fragment to the empty string and state to
          //      fragment state.
          if (c == '#') {
            url_.fragment_ = "";
            state_ = State::fragment;
          }
        }
        // 2. Otherwise: (invalid code points and stray "%" are validation errors only)
        //    UTF-8 percent-encode c using the path percent-encode set and append it to buffer.
        else {
          append_percent_encoded(buffer_, c, PercentEncodeSet::path);
        }
        break;
      }

      // URL Standard #cannot-be-a-base-url-path-state
      case State::opaque_path:
        // 1. If c is U+003F (?), then set url's query to the empty string and state to query state.
        if (c == '?') {
          url_.query_ = "";
          state_ = State::query;
        }
        // 2. Otherwise, if c is U+0023 (#), then set url's fragment to the empty string and
        //    state to fragment state.
        else if (c == '#') {
          url_.fragment_ = "";
          state_ = State::fragment;
        }
        // 3. Otherwise, if c is U+0020 SPACE: if remaining starts with U+003F (?) or U+0023 (#),
        //    append "%20" to url's path; otherwise append U+0020 SPACE.
        else if (c == ' ') {
          url_.opaque_path_ += remaining_starts_with('?') || remaining_starts_with('#') ? "%20" : " ";
        }
        // 4. Otherwise, if c is not the EOF code point: UTF-8 percent-encode c using the C0
        //    control percent-encode set and append the result to url's path.
        else if (c != end_of_file) {
          append_percent_encoded(url_.opaque_path_, c, PercentEncodeSet::c0_control);
        }
        break;

      // URL Standard #query-state
      case State::query:
        // 2. If c is U+0023 (#) or the EOF code point, then:
        if (c == '#' || c == end_of_file) {
          // 2.1. Let queryPercentEncodeSet be the special-query percent-encode set if url is
          //      special; otherwise the query percent-encode set.
          auto set = url_is_special() ? PercentEncodeSet::special_query : PercentEncodeSet::query;
          // 2.2. Percent-encode after encoding, with encoding, buffer, and
          //      queryPercentEncodeSet, and append the result to url's query.
          *url_.query_ += percent_encode_after_encoding(buffer_, set);
          // 2.3. Set buffer to the empty string.
          buffer_.clear();
          // 2.4. If c is U+0023 (#), then set url's fragment to the empty string and state to
          //      fragment state.
          if (c == '#') {
            url_.fragment_ = "";
            state_ = State::fragment;
          }
        }
        // 3. Otherwise, if c is not the EOF code point, append c to buffer.
        else if (c != end_of_file) {
          append_utf8(buffer_, c);
        }
        break;

      // URL Standard #fragment-state
      case State::fragment:
        // 1. If c is not the EOF code point: UTF-8 percent-encode c using the fragment
        //    percent-encode set and append the result to url's fragment.
        if (c != end_of_file) {
          append_percent_encoded(*url_.fragment_, c, PercentEncodeSet::fragment);
        }
        break;
    }
    if (pointer_ >= static_cast<std::ptrdiff_t>(input_.size())) break;
  }
  return std::move(url_);
}

std::optional<Url> parse_url(std::string_view input, const Url* base) {
  std::u32string code_points = decode_utf8(input);
  // Remove any leading and trailing C0 control or space.
  std::size_t start = 0, end = code_points.size();
  while (start < end && is_c0_control_or_space(code_points[start])) ++start;
  while (end > start && is_c0_control_or_space(code_points[end - 1])) --end;
  // Remove all ASCII tab or newline.
  std::u32string cleaned;
  cleaned.reserve(end - start);
  for (std::size_t i = start; i < end; ++i) {
    if (!is_ascii_tab_or_newline(code_points[i])) cleaned.push_back(code_points[i]);
  }
  return UrlParser(std::move(cleaned), base).run();
}

}  // namespace quillmere
