#include "support/test_support.h"

#include <cstdlib>
#include <stdexcept>

std::string BuildPath(const std::string &relative) {
  return std::string(QUILBARA_BUILD_DIR) + "/" + relative;
}

std::string MakeTempFolder() {
  std::string pattern = "/tmp/quilbara-test-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}
