/*
 * Loads whole files into memory by two routes. TQTKFileText::Open reads a large regular file
 * straight into a large-page block; for a small or special file, or when that attempt falls short,
 * it hands the path to ReadFileText, which starts again from the beginning. Both routes apply the
 * size limit and report through the same result codes.
 */
#include "Host/Runtime/FileText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <system_error>

TQTKFileRead ReadFileText(const std::filesystem::path& file, std::string& text, std::uintmax_t limit)
{
    text.clear();
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return TQTKFileRead::CannotOpen;
    // A regular file's text is taken into one block of its size: grown piece by piece, it was
    // copied at each growth into fresh memory, faulted in page by page (on a model of some
    // megabytes, most of the time the reading took, before any thread could help).
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) {
        const std::uintmax_t size = std::filesystem::file_size(file, error);
        // The size only sets the capacity; the loop below still counts the bytes that actually
        // arrive.
        if (!error && size <= limit)
            text.reserve(static_cast<std::size_t>(size));
    }
    constexpr std::size_t CPiece = std::size_t{1} << 20;
    std::string piece(CPiece, '\0');
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0)
            break;
        // Checked before appending, so the text never exceeds the limit; a file of exactly `limit`
        // bytes is accepted.
        if (text.size() + got > limit) {
            text.clear();
            text.shrink_to_fit();
            return TQTKFileRead::TooLarge;
        }
        text.append(piece, 0, got);
    }
    // Reaching the end sets only the eof and fail bits; bad means the read itself broke, so the
    // partial text is dropped.
    if (in.bad()) {
        text.clear();
        return TQTKFileRead::CannotRead;
    }
    return TQTKFileRead::Read;
}

std::string ReadFaultText(const std::filesystem::path& file)
{
    std::error_code error;
    return std::filesystem::is_directory(file, error) ? "it is a directory" : "reading it failed";
}

TQTKFileRead TQTKFileText::Open(const std::filesystem::path& file, std::uintmax_t limit)
{
    // Text() prefers the block whenever there is one, so a block from an earlier Open must go
    // first.
    block_.reset();
    size_ = 0;
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return ReadFileText(file, read_, limit);
    struct stat status {};
    const bool large = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                       static_cast<std::uintmax_t>(status.st_size) >= CQTKLargePage / 2;
    if (large && static_cast<std::uintmax_t>(status.st_size) > limit) {
        close(fd);
        return TQTKFileRead::TooLarge;
    }
    if (large) {
        const std::size_t size = static_cast<std::size_t>(status.st_size);
        block_ = AllocLargePages(size);
        std::size_t got = 0;
        // One read may return fewer bytes than asked, hence the loop; an error or an early end
        // leaves got below size.
        while (block_ && got < size) {
            const ssize_t n = read(fd, static_cast<char*>(block_.get()) + got, size - got);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        if (block_ && got == size) {
            close(fd);
            size_ = size;
            return TQTKFileRead::Read;
        }
        block_.reset();
    }
    close(fd);
    return ReadFileText(file, read_, limit);
}

std::string FileSizeText(std::uintmax_t bytes)
{
    constexpr std::uintmax_t CMB = std::uintmax_t{1} << 20, CGB = std::uintmax_t{1} << 30;
    // Only exact multiples get a unit: 1.5 GB reads "1536 MB", and one byte over 1 MB reads
    // "1048577 bytes".
    if (bytes >= CGB && bytes % CGB == 0)
        return std::to_string(bytes / CGB) + " GB";
    if (bytes >= CMB && bytes % CMB == 0)
        return std::to_string(bytes / CMB) + " MB";
    return std::to_string(bytes) + " bytes";
}
