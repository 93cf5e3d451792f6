/*
 * Writes files of chosen sizes and reads each one twice under the same limit, through ReadFileText
 * and through TQTKFileText. The first result is the one expected of the second, and where it is
 * Read the text must equal the bytes written. A missing file and an endless device are held
 * against fixed results instead.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Host/Runtime/FileText.h"

namespace {

// Texts around the size from which a file is read into a block of large
// pages, read as ReadFileText reads them: the same bytes, the same refusals.
TEST(FileTextTest, ReadsAsReadFileText)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qtk-file-text-test";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "text.json";
    struct TCase {
        std::size_t size;
        std::uintmax_t limit;
    };
    const TCase cases[] = {
        {0, 100},
        {1000, 1000},
        {1000, 999},
        {(std::size_t{1} << 20) - 1, CQTKMaxInputFileSize},
        {std::size_t{1} << 20, CQTKMaxInputFileSize},
        {(std::size_t{2} << 20) + 3, CQTKMaxInputFileSize},
        {(std::size_t{2} << 20) + 3, std::size_t{2} << 20},
        {std::size_t{4} << 20, std::size_t{4} << 20},
    };
    for (const TCase& c : cases) {
        std::string bytes(c.size, '\0');
        // The term i / 4099 moves the letters on by one every 4099 bytes, so the text does not
        // just repeat every 26 bytes and misplaced blocks show.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>('a' + (i * 7919 + i / 4099) % 26);
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before either read.
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::string read;
        const TQTKFileRead expected = ReadFileText(file, read, c.limit);
        TQTKFileText text;
        EXPECT_EQ(text.Open(file, c.limit), expected) << c.size << " bytes, limit " << c.limit;
        if (expected == TQTKFileRead::Read) {
            EXPECT_TRUE(text.Text() == bytes) << c.size << " bytes";
        }
    }
    TQTKFileText text;
    EXPECT_EQ(text.Open(dir / "no-such-file.json"), TQTKFileRead::CannotOpen);
    EXPECT_EQ(text.Open("/dev/zero", 1000), TQTKFileRead::TooLarge);
    std::filesystem::remove_all(dir);
}

}  // namespace
