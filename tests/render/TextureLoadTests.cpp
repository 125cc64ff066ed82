#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

using engine::Texture;

namespace {

class TextureLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("mintline_texload_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    /// A 5x3 picture whose every pixel differs, so a flip or a shift shows.
    std::string WritePng(const std::string& name) {
        std::vector<uint8_t> rgba;
        for (int i = 0; i < 5 * 3; ++i)
            rgba.insert(rgba.end(), {uint8_t(i * 16), uint8_t(255 - i), uint8_t(i * 3), 200});
        std::string path = (dir / name).string();
        EXPECT_TRUE(stbi_write_png(path.c_str(), 5, 3, 4, rgba.data(), 5 * 4));
        return path;
    }
    std::filesystem::path dir;
};

TEST_F(TextureLoadTest, BackgroundDecodeKnowsItsSizeAtOnceAndEndsWithTheSamePixels) {
    const std::string path = WritePng("a.png");
    // Decoding ahead (for a renderer that will upload) starts the decode at once on a worker.
    Texture::SetDecodeAhead(true);
    auto now = Texture::LoadPng(path);
    auto later = Texture::LoadPngInBackground(path);
    ASSERT_TRUE(now && later);
    EXPECT_TRUE(later->decodePending());
    EXPECT_EQ(later->width(), 5);
    EXPECT_EQ(later->height(), 3);
    EXPECT_EQ(later->pixels(), now->pixels());  // same orientation: rows bottom-up
    EXPECT_FALSE(later->decodePending());

    // Replacing the pixels before anything read them drops the decode.
    auto replaced = Texture::LoadPngInBackground(path);
    replaced->SetPixels(1, 1, {1, 2, 3, 4});
    EXPECT_EQ(replaced->pixels(), (std::vector<uint8_t>{1, 2, 3, 4}));
    // Dropped unread: the destructor has to wait for the worker.
    Texture::LoadPngInBackground(path).reset();
}

TEST_F(TextureLoadTest, HeadlessPixelsDecodeOnlyWhenReadAndComeBackAfterAnUpload) {
    const std::string path = WritePng("a.png");
    Texture::SetDecodeAhead(false);
    auto reference = Texture::LoadPng(path);
    ASSERT_TRUE(reference);
    const std::vector<uint8_t> expected = reference->pixels();

    for (auto t : {Texture::LoadPngInBackground(path), Texture::LoadPng(path)}) {
        ASSERT_TRUE(t);
        EXPECT_EQ(t->width(), 5);
        EXPECT_FALSE(t->decodePending());
        EXPECT_EQ(t->pixels(), expected);
        // What a backend does once the pixels are on the GPU: the file gives them back.
        t->ReleasePixelsAfterUpload();
        EXPECT_FALSE(t->pixelsResident());
        EXPECT_EQ(t->pixels(), expected);
        EXPECT_TRUE(t->pixelsResident());
    }
    auto lazy = Texture::LoadPngInBackground(path);
    EXPECT_FALSE(lazy->pixelsResident());  // nothing read it yet

    // Edited pixels are no longer the file's: they stay, and the edit is kept.
    auto edited = Texture::LoadPngInBackground(path);
    edited->ReleasePixelsAfterUpload();
    edited->ModifyPixels([](uint8_t* rgba) { rgba[0] = 1; });
    edited->ReleasePixelsAfterUpload();
    ASSERT_TRUE(edited->pixelsResident());
    EXPECT_EQ(edited->pixels()[0], 1);
    // Generated ones too.
    auto made = Texture::FromPixels(1, 1, {1, 2, 3, 4}, "made");
    made->ReleasePixelsAfterUpload();
    EXPECT_EQ(made->pixels(), (std::vector<uint8_t>{1, 2, 3, 4}));
    Texture::SetDecodeAhead(true);
}

TEST_F(TextureLoadTest, BackgroundDecodeOfABrokenFileFails) {
    EXPECT_EQ(Texture::LoadPngInBackground((dir / "missing.png").string()), nullptr);
    // A sound header over a cut-off body: the promised size stays, the pixels are transparent.
    const std::string path = WritePng("cut.png");
    const auto size = std::filesystem::file_size(path);
    std::filesystem::resize_file(path, size - 20);
    auto t = Texture::LoadPngInBackground(path);
    if (!t) GTEST_SKIP() << "the header check already refused the file";
    ASSERT_EQ(t->pixels().size(), 5u * 3u * 4u);
    for (uint8_t v : t->pixels()) EXPECT_EQ(v, 0);
}

TEST(TextureTest, ModifyPixelsEditsInPlaceAndBumpsTheRevision) {
    auto t = Texture::FromPixels(2, 1, {0, 0, 0, 0, 9, 9, 9, 9}, "t");
    const uint32_t before = t->revision();
    t->ModifyPixels([](uint8_t* rgba) { rgba[3] = 77; });
    EXPECT_EQ(t->pixels(), (std::vector<uint8_t>{0, 0, 0, 77, 9, 9, 9, 9}));
    EXPECT_GT(t->revision(), before);
}

}  // namespace
