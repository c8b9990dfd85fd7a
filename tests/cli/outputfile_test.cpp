// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "cli/outputfile.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

class OutputFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("kestrune-calc-output-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directory(folder_);
    }
    void TearDown() override
    {
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder_);
    }
    static std::string Read(const fs::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static void WriteTo(const ReplacedFile& file, const std::string& text)
    {
        ASSERT_EQ(::write(file.fd(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    std::size_t Entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {})); }
    static unsigned Mode(const fs::path& path)
    {
        struct stat status {};
        ::stat(path.c_str(), &status);
        return status.st_mode & 07777;
    }

    fs::path folder_;
};

TEST_F(OutputFolder, ReplacedOnlyOnCommitKeepingTheMode)
{
    const fs::path target = folder_ / "orders.csv";
    Write(target, "old\n");
    ::chmod(target.c_str(), 0640);
    std::string error;
    auto file = ReplacedFile::Open(target, error);
    ASSERT_TRUE(file) << error;
    WriteTo(*file, "new\n");
    EXPECT_EQ(Read(target), "old\n") << "replaced before the run ended";
    EXPECT_EQ(Entries(), 2u) << "the new file lies beside the old";
    ASSERT_TRUE(file->commit(error)) << error;
    file.reset();
    EXPECT_EQ(Read(target), "new\n");
    EXPECT_EQ(Mode(target), 0640u);
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(OutputFolder, WithoutCommitTheFileStaysAndNothingIsLeft)
{
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "existing file" : "new file");
        const fs::path target = folder_ / "orders.csv";
        fs::remove(target);
        if (existed)
            Write(target, "old\n");
        std::string error;
        auto file = ReplacedFile::Open(target, error);
        ASSERT_TRUE(file) << error;
        WriteTo(*file, "half a ro");
        file.reset();
        EXPECT_EQ(fs::exists(target), existed);
        if (existed) {
            EXPECT_EQ(Read(target), "old\n");
        }
        EXPECT_EQ(Entries(), existed ? 1u : 0u);
    }
}

TEST_F(OutputFolder, NewFileTakesTheUmask)
{
    const mode_t previous = ::umask(027);
    std::string error;
    auto file = ReplacedFile::Open(folder_ / "new.csv", error);
    ::umask(previous);
    ASSERT_TRUE(file) << error;
    ASSERT_TRUE(file->commit(error)) << error;
    EXPECT_EQ(Mode(folder_ / "new.csv"), 0640u);
}

TEST_F(OutputFolder, ASymbolicLinkStaysAndItsTargetIsReplaced)
{
    const fs::path target = folder_ / "real.csv";
    const fs::path link = folder_ / "link.csv";
    Write(target, "old\n");
    fs::create_symlink("real.csv", link);
    std::string error;
    auto file = ReplacedFile::Open(link, error);
    ASSERT_TRUE(file) << error;
    WriteTo(*file, "new\n");
    ASSERT_TRUE(file->commit(error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(target), "new\n");
}

TEST_F(OutputFolder, ADeviceIsWrittenDirectly)
{
    std::string error;
    auto file = ReplacedFile::Open("/dev/null", error);
    ASSERT_TRUE(file) << error;
    WriteTo(*file, "rows\n");
    EXPECT_TRUE(file->commit(error)) << error;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(OutputFolder, AFolderThatCannotBeWrittenIsNamedWithTheReason)
{
    std::string error;
    EXPECT_FALSE(ReplacedFile::Open(folder_ / "missing" / "orders.csv", error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    if (::geteuid() != 0) {
        fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_FALSE(ReplacedFile::Open(folder_ / "orders.csv", error));
        EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    }
}

TEST(DescriptorBuffer, KeepsTheReasonOfAFailedWrite)
{
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    {
        DescriptorBuffer buffer(full);
        std::ostream out(&buffer);
        out << "a row\n" << std::flush;
        EXPECT_FALSE(out);
        EXPECT_EQ(buffer.errorNumber(), ENOSPC);
    }
    ::close(full);

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ::close(pipeEnds[0]);
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    {
        DescriptorBuffer buffer(pipeEnds[1]);
        std::ostream out(&buffer);
        out << std::string(200'000, 'x') << std::flush;
        EXPECT_FALSE(out);
        EXPECT_EQ(buffer.errorNumber(), EPIPE);
    }
    std::signal(SIGPIPE, previous);
    ::close(pipeEnds[1]);
}

TEST(DescriptorBuffer, WritesSmallAndLargePiecesInOrder)
{
    const fs::path path = fs::temp_directory_path() / ("kestrune-calc-buffer-" + std::to_string(::getpid()));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    std::string expected;
    {
        DescriptorBuffer buffer(fd);
        std::ostream out(&buffer);
        for (std::size_t size : {1u, 70'000u, 3u, 65'530u, 10u, 200'000u, 1u}) {
            const std::string piece(size, static_cast<char>('a' + expected.size() % 26));
            out << piece;
            expected += piece;
        }
        out << std::flush;
        EXPECT_TRUE(out);
    }
    ::close(fd);
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), expected);
    fs::remove(path);
}

}  // namespace
}  // namespace cli
