// Runs the built generator into a scratch folder and compares every file with assets/.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "dense_files.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as empty, the same as an empty file, so callers check the
// size themselves.
std::vector<char> slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) names.insert(e.path().filename().string());
    return names;
}

// Gives each test an empty scratch folder of its own and removes it afterwards, so no test sees
// what another wrote.
class Regenerate : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch_ = fs::temp_directory_path() /
                   ("porukane-artwork-" +
                    std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short can leave a folder of the same name behind; its files would
        // upset the name checks.
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
    }
    void TearDown() override { fs::remove_all(scratch_); }

    // The command goes through the shell, so callers quote their paths and may redirect output.
    // Only zero against nonzero is compared, as the other values depend on the platform.
    int run(const std::string& args) {
        const std::string cmd = std::string("\"") + ARTWORK_BIN + "\" " + args;
        return std::system(cmd.c_str());
    }

    fs::path scratch_;
};

// The 1x files, then each picture's denser files for the page and the desktop.
std::set<std::string> expected_names() {
    std::set<std::string> names{"board.jpg",    "board.webp",  "card-back.jpg", "card-back.webp",
                                "motif-0.gif",  "motif-1.gif", "motif-2.gif",   "motif-3.gif",
                                "motif-4.gif",  "banner.jpg",  "icon.png",      "icon.ico",
                                "icon-48.png",  "icon-64.png", "icon-128.png",  "icon-192.png",
                                "icon-256.png", "icon-512.png"};
    for (const dense_files::DensePicture& p : dense_files::kPictures)
        for (const int d : dense_files::kDensities) {
            names.insert(dense_files::page_file(p, d));
            names.insert(dense_files::desktop_file(p, d));
        }
    return names;
}

const std::set<std::string> kExpected = expected_names();

TEST_F(Regenerate, CommittedAssetsMatchTheGeneratorByteForByte) {
    ASSERT_EQ(run("\"" + scratch_.string() + "\""), 0);
    // Comparing whole sets catches a file the generator left out as well as one it wrote
    // unexpectedly.
    EXPECT_EQ(names_in(scratch_), kExpected);
    for (const std::string& name : kExpected) {
        const auto fresh = slurp(scratch_ / name);
        const auto committed = slurp(fs::path(ARTWORK_ASSETS_DIR) / name);
        // Two missing files would both read as empty and compare equal, so the fresh one must have
        // content.
        ASSERT_FALSE(fresh.empty()) << name;
        // Compared inside EXPECT_TRUE so that a mismatch prints the two sizes and not every byte.
        EXPECT_TRUE(fresh == committed)
            << name << " differs from the generator's output (" << fresh.size() << " vs "
            << committed.size() << " bytes); run the artwork target and commit assets/";
    }
}

TEST_F(Regenerate, PreviewWritesThreePngs) {
    const fs::path out = scratch_ / "look.png";
    ASSERT_EQ(run("--preview \"" + out.string() + "\""), 0);
    // The two further names come from the stem of the path asked for: look.png gives
    // look-clear.png and look-motifs.png.
    for (const char* name : {"look.png", "look-clear.png", "look-motifs.png"}) {
        const auto bytes = slurp(scratch_ / name);
        ASSERT_GT(bytes.size(), 8u) << name;
        // A PNG starts with the byte 89 hex, then the letters P, N, G at offsets 1 to 3. The size
        // check above keeps these iterators in range.
        EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG") << name;
    }
    // A preview never touches the output folder's pictures.
    EXPECT_EQ(names_in(scratch_).count("board.jpg"), 0u);
}

TEST_F(Regenerate, RejectsUnknownOptions) {
    // The shell drops the error text, which keeps an expected failure out of the test's output.
    EXPECT_NE(run("--bogus 2>/dev/null"), 0);
    EXPECT_TRUE(names_in(scratch_).empty());
}

}  // namespace
