/*
 * Loads and validates the two deployment values, the service namespace URI and the request key,
 * from a JSON file. loadDeployment assigns `out` only after both values pass their checks, so a
 * failed load leaves `out` as it was.
 */
#include "demo/server/deployment.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

namespace demo {

std::ostream& operator<<(std::ostream& out, const Deployment& d) {
  return out << "Deployment{" << d.serviceNamespace << "}";
}

namespace {

bool validNamespace(const std::string& uri) {
  size_t scheme = uri.rfind("http://", 0) == 0 ? 7 : uri.rfind("https://", 0) == 0 ? 8 : 0;
  if (scheme == 0 || uri.size() <= scheme + 1 || uri.back() != '/') return false;
  for (unsigned char c : uri)
    if (c <= ' ' || c >= 0x7f || c == '"' || c == '<' || c == '>' || c == '&') return false;
  return uri[scheme] != '/';
}

// The key must be exactly 13 characters, each A–Z or 0–9. Lower-case letters fail.
bool validKey(const std::string& key) {
  if (key.size() != 13) return false;
  for (char c : key)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

}  // namespace

bool loadDeployment(const std::filesystem::path& file, Deployment& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "deployment: cannot read " + file.string();
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // When allow_exceptions is false, bad JSON yields a discarded value instead of throwing.
  auto root = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded() || !root.is_object()) {
    error = "deployment " + file.string() + ": not a JSON object";
    return false;
  }
  auto ns = root.find("serviceNamespace");
  if (ns == root.end() || !ns->is_string() || !validNamespace(ns->get<std::string>())) {
    error = "deployment " + file.string() +
            ": \"serviceNamespace\" must be an absolute http URI ending in \"/\"";
    return false;
  }
  auto key = root.find("requestKey");
  if (key == root.end() || !key->is_string() || !validKey(key->get<std::string>())) {
    error =
        "deployment " + file.string() + ": \"requestKey\" must be 13 upper-case letters and digits";
    return false;
  }
  out.serviceNamespace = ns->get<std::string>();
  out.requestKey = key->get<std::string>();
  return true;
}

}  // namespace demo
