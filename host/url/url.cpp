#include "host/url/url.hpp"

namespace quillmere {

// URL Standard #special-scheme
std::optional<uint16_t> default_port_for_scheme(std::string_view scheme) {
  if (scheme == "ftp") return 21;
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  return std::nullopt;
}

bool is_special_scheme(std::string_view scheme) {
  return scheme == "file" || default_port_for_scheme(scheme).has_value();
}

void Url::append_port(std::string& output) const {
  if (!port_) return;
  output.push_back(':');
  output += std::to_string(*port_);
}

bool Url::is_special() const { return is_special_scheme(scheme_); }

std::optional<uint16_t> Url::port_or_default() const {
  if (port_) return port_;
  return default_port_for_scheme(scheme_);
}

// URL Standard #url-path-serializer
std::string Url::pathname() const {
  if (has_opaque_path_) return opaque_path_;
  std::string output;
  for (const auto& segment : path_) {
    output.push_back('/');
    output += segment;
  }
  return output;
}

// URL Standard #concept-url-serializer
std::string Url::serialize(bool exclude_fragment) const {
  // 1. Let output be url's scheme and U+003A (:) concatenated.
  std::string output = scheme_ + ":";
  // 2. If url's host is non-null:
  if (host_) {
    output += "//";
    if (has_credentials()) {
      output += username_;
      if (!password_.empty()) {
        output.push_back(':');
        output += password_;
      }
      output += "@";
    }
    output += serialize_host(*host_);
    append_port(output);
  }
  // 3. Without a host, a path whose first segment is empty gets "/." so that it does not
  //    read as an authority when parsed again.
  if (!host_ && !has_opaque_path_ && path_.size() > 1 && path_[0].empty()) output += "/.";
  // 4. Append the result of URL path serializing url to output.
  output += pathname();
  // 5. If url's query is non-null, append "?" and url's query.
  if (query_) {
    output.push_back('?');
    output += *query_;
  }
  // 6. If exclude fragment is false and url's fragment is non-null, append "#" and it.
  if (!exclude_fragment && fragment_) {
    output.push_back('#');
    output += *fragment_;
  }
  return output;
}

std::string Url::href() const { return serialize(); }

// URL Standard #concept-url-origin and its ASCII serialization.
std::string Url::origin() const {
  if (scheme_ == "blob") {
    // The origin of the URL inside the path, for http and https only.
    auto path_url = parse_url(pathname());
    if (path_url && (path_url->scheme_ == "http" || path_url->scheme_ == "https"))
      return path_url->origin();
    return "null";
  }
  if (scheme_ == "ftp" || scheme_ == "http" || scheme_ == "https" || scheme_ == "ws" ||
      scheme_ == "wss") {
    std::string output = scheme_ + "://" + serialize_host(*host_);
    append_port(output);
    return output;
  }
  // "file" and every other scheme: an opaque origin.
  return "null";
}

std::string Url::protocol() const { return scheme_ + ":"; }

std::string Url::host() const {
  if (!host_) return "";
  std::string output = serialize_host(*host_);
  append_port(output);
  return output;
}

std::string Url::hostname() const { return host_ ? serialize_host(*host_) : ""; }

std::string Url::port() const { return port_ ? std::to_string(*port_) : ""; }

std::string Url::search() const {
  if (!query_ || query_->empty()) return "";
  std::string output(1, '?');
  return output += *query_;
}

std::string Url::hash() const {
  if (!fragment_ || fragment_->empty()) return "";
  std::string output(1, '#');
  return output += *fragment_;
}

}  // namespace quillmere
