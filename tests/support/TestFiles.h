// Files a test puts in place past the code under test, and reads back the same way.
#ifndef SKELDON_TESTS_TEST_FILES_H
#define SKELDON_TESTS_TEST_FILES_H

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// Writes the bytes to the host path, making its folders first; an existing file is replaced.
inline void plantFile(const std::filesystem::path& path, std::string_view bytes)
{
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline void plantFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    plantFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Every byte of the host file; "" when it cannot be read.
inline std::string readWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

#endif
