// Reading an input file whole, a piece at a time, up to a size limit: a path
// that never ends (a device, a pipe) is refused while it is read, not after
// it has filled the memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "Host/Runtime/LargePages.h"

// Models and table files are refused past this size: 1 GB.
inline constexpr std::uintmax_t CQTKMaxInputFileSize = std::uintmax_t{1} << 30;

// CannotRead: opened, but reading it failed (a directory, a device's error): never taken for
// a file that ends there.
enum class TQTKFileRead { Read, CannotOpen, CannotRead, TooLarge };

// Why a file could not be read, for the message that names it: "it is a directory", or
// "reading it failed".
std::string ReadFaultText(const std::filesystem::path& file);

// The file's bytes into `text`; TooLarge as soon as more than `limit` bytes
// were read (what was read is dropped).
TQTKFileRead ReadFileText(const std::filesystem::path& file, std::string& text,
                          std::uintmax_t limit = CQTKMaxInputFileSize);

// A file's bytes, for a reader that takes them as they stand. A large regular
// file is read into a block of the allocator's that starts on a large page
// and takes whole ones (huge pages where the allocator asks for them): in a
// block of its mere size the pages were faulted in one small page at a time
// on the reading thread, most of the time the reading of a model of some
// megabytes took before other threads could help. Once freed, the block
// serves the allocations that follow. Any other path is read as ReadFileText
// reads it.
class TQTKFileText {
public:
    // As ReadFileText (a regular file larger than `limit` is refused before
    // it is read).
    TQTKFileRead Open(const std::filesystem::path& file, std::uintmax_t limit = CQTKMaxInputFileSize);
    std::string_view Text() const noexcept
    {
        return block_ ? std::string_view(static_cast<const char*>(block_.get()), size_) : read_;
    }

private:
    TQTKLargePages block_;
    std::size_t size_ = 0;
    std::string read_;
};

// A size as a reader's message gives it: "1 GB", "4 MB", "100 bytes".
std::string FileSizeText(std::uintmax_t bytes);
