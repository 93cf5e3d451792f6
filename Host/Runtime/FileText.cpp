#include "Host/Runtime/FileText.h"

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
        if (text.size() + got > limit) {
            text.clear();
            text.shrink_to_fit();
            return TQTKFileRead::TooLarge;
        }
        text.append(piece, 0, got);
    }
    return TQTKFileRead::Read;
}

std::string FileSizeText(std::uintmax_t bytes)
{
    constexpr std::uintmax_t CMB = std::uintmax_t{1} << 20, CGB = std::uintmax_t{1} << 30;
    if (bytes >= CGB && bytes % CGB == 0)
        return std::to_string(bytes / CGB) + " GB";
    if (bytes >= CMB && bytes % CMB == 0)
        return std::to_string(bytes / CMB) + " MB";
    return std::to_string(bytes) + " bytes";
}
