/*
 * Converts between integers and file bytes with shifts, so the layout doesn't depend on the host's
 * byte order.
 */
#include "support/profile_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>

void WriteProfile(const std::string &path, const std::vector<int32_t> &fields) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  for (int32_t f : fields) {
    uint32_t v = uint32_t(f);
    // Low byte first: 258 becomes 2, 1, 0, 0.
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.write(b, 4);
  }
}

std::vector<int32_t> ReadProfile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  std::vector<int32_t> fields;
  // A trailing partial field is dropped: ten bytes give two fields.
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    // Widened before shifting, as a high byte shifted by 24 could overflow int.
    fields.push_back(int32_t(uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 |
                             uint32_t(bytes[i + 2]) << 16 | uint32_t(bytes[i + 3]) << 24));
  }
  return fields;
}
