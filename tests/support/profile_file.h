// The profile file as the tests see it: fourteen little-endian 32-bit
// integers, written and read back field by field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes the fields, making the folder if needed.
void WriteProfile(const std::string &path, const std::vector<int32_t> &fields);
// Every whole 32-bit field of the file; empty when there is no file.
std::vector<int32_t> ReadProfile(const std::string &path);
