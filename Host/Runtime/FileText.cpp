#include "Host/Runtime/FileText.h"

#include <fstream>

TQTKFileRead ReadFileText(const std::filesystem::path& file, std::string& text, std::uintmax_t limit)
{
    text.clear();
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return TQTKFileRead::CannotOpen;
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
