// Reading an input file whole, a piece at a time, up to a size limit: a path
// that never ends (a device, a pipe) is refused while it is read, not after
// it has filled the memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// Models and table files are refused past this size: 1 GB.
inline constexpr std::uintmax_t CQTKMaxInputFileSize = std::uintmax_t{1} << 30;

enum class TQTKFileRead { Read, CannotOpen, TooLarge };

// The file's bytes into `text`; TooLarge as soon as more than `limit` bytes
// were read (what was read is dropped).
TQTKFileRead ReadFileText(const std::filesystem::path& file, std::string& text,
                          std::uintmax_t limit = CQTKMaxInputFileSize);

// A size as a reader's message gives it: "1 GB", "4 MB", "100 bytes".
std::string FileSizeText(std::uintmax_t bytes);
