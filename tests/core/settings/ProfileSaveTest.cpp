// What a save of the settings file must leave alone: a read-only file, the
// target of a link, a file that cannot be read, the owner and the mode; the
// temporary files of a killed save; and when reads see the file again.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "TempDir.h"
#include "settings/ProfileFile.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct stat StatOf(const std::string& path)
{
    struct stat info { };
    ::lstat(path.c_str(), &info);
    return info;
}

class ProfileSaveTest : public testing::Test {
protected:
    std::string Path() const { return m_dir.File("kavix.INI"); }

    // One write and a save; whether it saved.
    bool Save(const std::string& path)
    {
        ProfileFile file(path);
        file.WriteInt("Global", "Maker", 5);
        m_saved = file.Flush();
        m_error = file.LastError();
        return m_saved;
    }

    TempDir m_dir;
    bool m_saved = false;
    std::string m_error;
};

constexpr const char kOld[]
    = "[Global]\r\nMaker=3\r\n[Ports]\r\nCOM1=/dev/ttyUSB0\r\n[Notes]\r\nx\r\n";

// Permission bits decide, even for the superuser, who could write anyway.
TEST_F(ProfileSaveTest, ReadOnlyFileStaysAsItIs)
{
    TempDir::Write(Path(), kOld);
    fs::permissions(Path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const struct stat before = StatOf(Path());
    EXPECT_FALSE(Save(Path()));
    EXPECT_NE(m_error.find("read-only"), std::string::npos) << m_error;
    EXPECT_EQ(TempDir::Read(Path()), kOld);
    EXPECT_EQ(StatOf(Path()).st_ino, before.st_ino);
    EXPECT_EQ(Names(m_dir.File("")), std::vector<std::string> { "kavix.INI" });
}

TEST_F(ProfileSaveTest, LinkStaysALinkAndItsTargetIsReplacedInItsFolder)
{
    fs::create_directory(m_dir.File("shop"));
    fs::create_directory(m_dir.File("home"));
    const std::string target = m_dir.File("shop/kavix.INI");
    TempDir::Write(target, kOld);
    const std::string link = m_dir.File("home/kavix.INI");
    fs::create_symlink("../shop/kavix.INI", link);

    EXPECT_TRUE(Save(link)) << m_error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "../shop/kavix.INI");
    EXPECT_EQ(TempDir::Read(target),
        "[Global]\r\nMaker=5\r\n[Ports]\r\nCOM1=/dev/ttyUSB0\r\n[Notes]\r\nx\r\n");
    EXPECT_EQ(Names(m_dir.File("home")), std::vector<std::string> { "kavix.INI" });
    EXPECT_EQ(Names(m_dir.File("shop")), std::vector<std::string> { "kavix.INI" });
}

TEST_F(ProfileSaveTest, LinkToAMissingFileCreatesItsTarget)
{
    fs::create_symlink("shared/kavix.INI", Path());
    EXPECT_TRUE(Save(Path())) << m_error;
    EXPECT_TRUE(fs::is_symlink(Path()));
    EXPECT_EQ(TempDir::Read(m_dir.File("shared/kavix.INI")), "[Global]\r\nMaker=5\r\n");
}

TEST_F(ProfileSaveTest, ModeOwnerAndGroupKept)
{
    TempDir::Write(Path(), kOld);
    ::chmod(Path().c_str(), 0640);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(Path().c_str(), kNobody, kNobody), 0);
    }
    const struct stat before = StatOf(Path());
    EXPECT_TRUE(Save(Path())) << m_error;
    const struct stat after = StatOf(Path());
    EXPECT_NE(after.st_ino, before.st_ino); // replaced, not written over
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
}

struct UnreadableCase {
    const char* name;
    void (*make)(const std::string& path);
    bool rootCanRead;
};

void PrintTo(const UnreadableCase& row, std::ostream* out)
{
    *out << row.name;
}

class ProfileUnreadableTest : public ProfileSaveTest,
                              public testing::WithParamInterface<UnreadableCase> { };

// Settings that could not be read would be lost by a replacement: the file
// is left as it is and reads give the defaults.
TEST_P(ProfileUnreadableTest, NeverReplaced)
{
    if (GetParam().rootCanRead && ::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    GetParam().make(Path());
    const struct stat before = StatOf(Path());
    ProfileFile file(Path());
    EXPECT_EQ(file.GetInt("Global", "Maker", -1), -1);
    file.WriteInt("Global", "Maker", 5);
    EXPECT_FALSE(file.Flush());
    EXPECT_NE(file.LastError().find("cannot be read"), std::string::npos) << file.LastError();
    const struct stat after = StatOf(Path());
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(Names(m_dir.File("")), std::vector<std::string> { "kavix.INI" });
}

INSTANTIATE_TEST_SUITE_P(Files, ProfileUnreadableTest,
    testing::Values(UnreadableCase { "NoReadPermission",
                        [](const std::string& path) {
                            TempDir::Write(path, kOld);
                            ::chmod(path.c_str(), 0200);
                        },
                        true },
        UnreadableCase {
            "Fifo", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); }, false },
        UnreadableCase {
            "Directory", [](const std::string& path) { fs::create_directory(path); }, false },
        UnreadableCase { "LinkToItself",
            [](const std::string& path) { fs::create_symlink("kavix.INI", path); }, false }),
    [](const testing::TestParamInfo<UnreadableCase>& row) { return row.param.name; });

struct LeftoverCase {
    const char* name;
    const char* file;
    bool old; // unchanged for an hour
    bool ours; // owned by this user (others only when the test runs as root)
    bool link;
    bool swept;
};

void PrintTo(const LeftoverCase& row, std::ostream* out)
{
    *out << row.name;
}

class ProfileLeftoverTest : public ProfileSaveTest,
                            public testing::WithParamInterface<LeftoverCase> { };

// A save killed between its temporary file and the rename leaves the
// temporary file; the next save removes it, and only it.
TEST_P(ProfileLeftoverTest, NextSaveSweepsOnlyItsOwnStaleTemporaries)
{
    const LeftoverCase& row = GetParam();
    if (!row.ours && ::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a file away";
    const std::string leftover = m_dir.File(row.file);
    if (row.link) {
        TempDir::Write(m_dir.File("elsewhere"), "x");
        fs::create_symlink("elsewhere", leftover);
    } else {
        TempDir::Write(leftover, std::string(100, 'x'));
        if (!row.ours) {
            ASSERT_EQ(::lchown(leftover.c_str(), kNobody, kNobody), 0);
        }
        if (row.old)
            fs::last_write_time(leftover, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    EXPECT_TRUE(Save(Path())) << m_error;
    EXPECT_EQ(fs::exists(fs::symlink_status(leftover)), !row.swept);
}

INSTANTIATE_TEST_SUITE_P(Names, ProfileLeftoverTest,
    testing::Values(
        LeftoverCase { "StaleAndOurs", "kavix.INI.a1B2c3.saving", true, true, false, true },
        LeftoverCase { "SaveInProgress", "kavix.INI.a1B2c3.saving", false, true, false, false },
        LeftoverCase { "SomeoneElses", "kavix.INI.a1B2c3.saving", true, false, false, false },
        LeftoverCase { "ALink", "kavix.INI.a1B2c3.saving", true, true, true, false },
        LeftoverCase { "UsersOwnCopy", "kavix.INI.backup", true, true, false, false },
        LeftoverCase { "SevenCharacters", "kavix.INI.a1B2c3d.saving", true, true, false, false },
        LeftoverCase { "OtherFilesTemporary", "other.INI.a1B2c3.saving", true, true, false, false },
        LeftoverCase { "NotLettersOrDigits", "kavix.INI.a1B2-3.saving", true, true, false, false }),
    [](const testing::TestParamInfo<LeftoverCase>& row) { return row.param.name; });

// Reads keep the parsed file, yet see a hand edit: one of the same size,
// and one that replaces the file with the same time.
TEST_F(ProfileSaveTest, ReadsSeeTheFileChangedOnDisk)
{
    TempDir::Write(Path(), "[Global]\r\nPort=1\r\n");
    const ProfileFile file(Path());
    EXPECT_EQ(file.GetInt("Global", "Port", 0), 1);

    // Within one clock tick the system may give the edit the same time; a
    // hand edit comes later, if only by a nanosecond.
    const auto time = fs::last_write_time(Path());
    TempDir::Write(Path(), "[Global]\r\nPort=2\r\n");
    fs::last_write_time(Path(), time + std::chrono::nanoseconds(1));
    EXPECT_EQ(file.GetInt("Global", "Port", 0), 2);

    TempDir::Write(m_dir.File("new"), "[Global]\r\nPort=3\r\n");
    fs::last_write_time(m_dir.File("new"), time);
    fs::rename(m_dir.File("new"), Path());
    EXPECT_EQ(file.GetInt("Global", "Port", 0), 3);

    fs::remove(Path());
    EXPECT_EQ(file.GetInt("Global", "Port", 0), 0);
}

TEST_F(ProfileSaveTest, ReadsAfterASaveSeeWhatWasSaved)
{
    TempDir::Write(Path(), "[Global]\r\nPort=1\r\n");
    ProfileFile file(Path());
    file.WriteInt("Global", "Port", 2);
    file.RemoveSection("Recent File List");
    file.WriteString("Recent File List", "File1", "/a");
    EXPECT_EQ(file.GetString("Recent File List", "File1", ""), "/a");
    ASSERT_TRUE(file.Flush());
    EXPECT_EQ(file.GetInt("Global", "Port", 0), 2);
    EXPECT_EQ(file.GetString("Recent File List", "File1", ""), "/a");
    EXPECT_TRUE(file.LastError().empty());
}

} // namespace
