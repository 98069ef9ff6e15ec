/*
 * Finds files of the build and makes temporary folders, one of which serves as HOME while a
 * TempHome lives.
 */
#include "support/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

std::string BuildPath(const std::string &relative) {
  return std::string(QUILBARA_BUILD_DIR) + "/" + relative;
}

std::string MakeTempFolder() {
  std::string pattern = "/tmp/quilbara-test-XXXXXX";
  // mkdtemp writes the folder's real name over the X's, so pattern must be writable and is the
  // result.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

TempHome::TempHome() : path(MakeTempFolder()) {
  oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", path.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
}

TempHome::~TempHome() {
  setenv("HOME", oldHome.c_str(), 1);
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}
