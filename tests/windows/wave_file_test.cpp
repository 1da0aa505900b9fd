// Which files the Windows game hands to PlaySoundA, whole: WAV files only, so that a missing or
// foreign musicbox.wav leaves the game silent instead of playing the system's default sound.
#include "platform/windows/wave_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace porukane {
namespace {

namespace fs = std::filesystem;

class WaveFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("wave_file_test." + std::to_string(::getpid()) + "." +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    fs::path dir;
};

TEST_F(WaveFileTest, ReadsWavFilesWholeAndNothingElse) {
    const std::string header = std::string("RIFF") + std::string("\x24\x00\x00\x00", 4) + "WAVE";
    // Every byte value, the NULs too, and more than any one read of the C library's buffer.
    std::string tune = header + "fmt " + std::string(20, '\0') + "data";
    for (int i = 0; i < 70000; ++i) tune += static_cast<char>(i * 7 % 256);
    struct Case {
        const char* what;
        std::string path;
        bool wave;
    };
    const Case cases[] = {
        {"a WAV file", write("tune.wav", tune), true},
        {"a bare RIFF WAVE header", write("header.wav", header), true},
        {"a missing file", (dir / "musicbox.wav").string(), false},
        {"an empty file", write("empty.wav", ""), false},
        {"a file shorter than the header", write("short.wav", "RIFF\x24\0\0\0WAV"), false},
        {"another RIFF format", write("movie.wav", "RIFF\x24\0\0\0AVI LIST"), false},
        {"an MP3 under the WAV name", write("mp3.wav", "ID3\x04\0\0\0\0\0\0\0\0\0\0"), false},
        {"a text file", write("notes.wav", "musicbox tune goes here\n"), false},
        {"a folder", dir.string(), false},
    };
    for (const Case& c : cases) {
        const std::vector<char> bytes = readWaveFile(c.path.c_str());
        if (c.wave) {
            std::ifstream file(c.path, std::ios::binary);
            const std::string whole{std::istreambuf_iterator<char>(file), {}};
            EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == whole)
                << c.what << ": " << bytes.size() << " bytes read of " << whole.size();
        } else {
            EXPECT_TRUE(bytes.empty()) << c.what;
        }
    }
}

TEST_F(WaveFileTest, PipeIsNoWavFileAndIsNotOpened) {
    // Opening a pipe for reading blocks until a writer comes: the check must not open it.
    const fs::path fifo = dir / "musicbox.wav";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(readWaveFile(fifo.c_str()).empty());
}

}  // namespace
}  // namespace porukane
