/*
 * Exercises the file channel end to end: an open, a read or a write of one real number, a close,
 * then a check of the bytes left behind. Most tests build a ChannelFixture, whose run supplies the
 * console and the channel, and call the channel functions in that order, since the reads, writes
 * and closes act on what the open set up. A failure is checked twice, by the IoOutcome returned
 * and by the report parsed back from the run's output. An unarmed failure gives Stopped, while one
 * met with a resume point armed gives Resumed. Parameter tables cover contents, failed opens and
 * rewrites, and one test swaps the file for memory.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/seed_channel.h"
#include "game/random_column.h"
#include "tests/support.h"

using namespace vintorla;

namespace {

// An owning string, so that the tests can join it into expected messages and hand its c_str() to
// the system calls.
const std::string NAME(SEED_FILE_NAME);

struct ChannelFixture {
    // Must stay above fixture, whose initialiser takes this directory's descriptor: members are
    // built in declaration order and destroyed in reverse, so the directory outlives the run.
    ScratchDirectory directory;
    RunFixture fixture{"", directory.fd()};
    Console& console() { return fixture.run->console; }
    FileChannel& channel() { return fixture.run->channel; }
    // Parses the output afresh at each call and is empty when no report is found, so check it
    // before looking inside.
    std::optional<ShownFailure> failure() { return failureInReport(fixture.output()); }
};

TEST(SeedChannel, CreateWriteCloseLeavesOneLine) {
    ChannelFixture f;
    ASSERT_EQ(openFileChannel(f.console(), f.channel(), NAME, OpenMode::Create), IoOutcome::Done);
    ASSERT_EQ(writeReal(f.console(), f.channel(), 0.3F), IoOutcome::Done);
    ASSERT_EQ(closeFileChannel(f.console(), f.channel()), IoOutcome::Done);
    // The written form takes 18 bytes: three spaces, one digit, the point, six decimals, an
    // exponent of three digits with its sign, then CR LF.
    EXPECT_EQ(f.directory.read(NAME), "   3.000000E-001\r\n");
}

TEST(SeedChannel, WritingAfterOpeningExistingCutsTheOldContent) {
    ChannelFixture f;
    // 344 bytes against the 18 of the new line, so anything the close failed to cut would show in
    // the comparison.
    f.directory.write(NAME, "   1.111111E-001\r\nsecond line that must go\r\n" + std::string(300, 'z'));
    ASSERT_EQ(openFileChannel(f.console(), f.channel(), NAME, OpenMode::Existing), IoOutcome::Done);
    ASSERT_EQ(writeReal(f.console(), f.channel(), 0.5F), IoOutcome::Done);
    ASSERT_EQ(closeFileChannel(f.console(), f.channel()), IoOutcome::Done);
    EXPECT_EQ(f.directory.read(NAME), "   5.000000E-001\r\n");
}

TEST(SeedChannel, ClosingAChannelOnlyReadKeepsTheFile) {
    ChannelFixture f;
    const std::string content = "0.5\nmore lines\n";
    f.directory.write(NAME, content);
    float value = 0.0F;
    ASSERT_EQ(openFileChannel(f.console(), f.channel(), NAME, OpenMode::Existing), IoOutcome::Done);
    ASSERT_EQ(readReal(f.console(), f.channel(), value), IoOutcome::Done);
    // 0.5 has an exact binary form, so no tolerance is needed.
    EXPECT_EQ(value, 0.5F);
    ASSERT_EQ(closeFileChannel(f.console(), f.channel()), IoOutcome::Done);
    // The cut at closing belongs to a write: without one, even the lines the read never used must
    // survive.
    EXPECT_EQ(f.directory.read(NAME), content);
    EXPECT_EQ(closeFileChannel(f.console(), f.channel()), IoOutcome::Done) << "closing twice";
}

// Each opening starts afresh: the end of the file that one opening's read
// met is not the next opening's, which reads the line written in between.
TEST(SeedChannel, ReopenedFileIsReadFromItsNewContent) {
    ChannelFixture f;
    // With no line end, the read has to run into the end of the file to finish the number, which
    // sets up the state that must not carry over.
    f.directory.write(NAME, "0.5");
    float value = 0.0F;
    ASSERT_EQ(openFileChannel(f.console(), f.channel(), NAME, OpenMode::Existing), IoOutcome::Done);
    ASSERT_EQ(readReal(f.console(), f.channel(), value), IoOutcome::Done);
    ASSERT_EQ(value, 0.5F);
    ASSERT_EQ(closeFileChannel(f.console(), f.channel()), IoOutcome::Done);
    ASSERT_EQ(openFileChannel(f.console(), f.channel(), NAME, OpenMode::Existing), IoOutcome::Done);
    ASSERT_EQ(writeReal(f.console(), f.channel(), 0.25F), IoOutcome::Done);
    ASSERT_EQ(closeFileChannel(f.console(), f.channel()), IoOutcome::Done);
    ASSERT_EQ(openFileChannel(f.console(), f.channel(), NAME, OpenMode::Existing), IoOutcome::Done);
    EXPECT_EQ(readReal(f.console(), f.channel(), value), IoOutcome::Done) << f.fixture.output();
    EXPECT_EQ(value, 0.25F);
    EXPECT_EQ(closeFileChannel(f.console(), f.channel()), IoOutcome::Done);
}

// One content and what reading it gives: value is compared when category is 0, category and number
// otherwise.
struct ReadCase {
    const char* name;
    std::string content;
    float value;   // -1 is the value before the read
    int category;  // 0: read
    int number;
};

class ReadRealFromFile : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadRealFromFile, ScansLikeAnIntegerLine) {
    const ReadCase& c = GetParam();
    ChannelFixture f;
    f.directory.write(NAME, c.content);
    // A marker that the read must leave alone both when it fails and when the field is null, as in
    // " ,0.5", where the comma comes before any value.
    float value = -1.0F;
    ASSERT_EQ(openFileChannel(f.console(), f.channel(), NAME, OpenMode::Existing), IoOutcome::Done);
    const IoOutcome outcome = readReal(f.console(), f.channel(), value);
    if (c.category == 0) {
        EXPECT_EQ(outcome, IoOutcome::Done);
        // Exact equality on purpose: the scanned text must round to the same float as the literal,
        // also for 0.3, which has no exact binary form.
        EXPECT_EQ(value, c.value);
    } else {
        // No resume point is armed here, so a failed read stops the run instead of resuming.
        EXPECT_EQ(outcome, IoOutcome::Stopped);
        EXPECT_EQ(value, -1.0F);
        const auto shown = f.failure();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->category, c.category);
        EXPECT_EQ(shown->number, c.number);
        // The words before this part differ from case to case and are not in the table, so the
        // message is searched rather than compared whole.
        EXPECT_NE(shown->message.find(" error in file " + NAME), std::string::npos);
    }
}

// The last two cases stand on either side of the length limit: 129 spaces and "0.5" make 132
// characters before the CR LF and are read, while 130 spaces make 133 and fail with 1273. Blank
// lines before a value are skipped, but a file with nothing else fails like an empty one.
INSTANTIATE_TEST_SUITE_P(
    Contents, ReadRealFromFile,
    ::testing::Values(
        ReadCase{"WrittenLine", "   3.000000E-001\r\n", 0.3F, 0, 0},
        ReadCase{"LfOnly", "0.25\n", 0.25F, 0, 0},
        ReadCase{"NoLineEnd", "0.25", 0.25F, 0, 0},
        ReadCase{"BlankLinesFirst", "\n  \t\r\n  0.75\n", 0.75F, 0, 0},
        ReadCase{"NullValue", " ,0.5\n", -1.0F, 0, 0},
        ReadCase{"SlashNull", "/\n", -1.0F, 0, 0},
        ReadCase{"OnlyTheFirstLineMatters", "0.125\nhola\n", 0.125F, 0, 0},
        ReadCase{"Empty", "", 0, 3, 1298},
        ReadCase{"OnlyBlankLines", "\n\n  \n", 0, 3, 1298},
        ReadCase{"Word", "hola\n", 0, 14, 1236},
        ReadCase{"Apostrophes", "'0.3'\n", 0, 17, 1283},
        ReadCase{"LineOfTheLimit", std::string(129, ' ') + "0.5\r\n", 0.5F, 0, 0},
        ReadCase{"LineOverTheLimit", std::string(130, ' ') + "0.5\r\n", 0, 14, 1273}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Opens that fail: the report, or a silent resume when a resume point is armed.
struct OpenFailureCase {
    const char* name;
    const char* folder;     // "" or a folder of the scratch directory, before the file's name
    OpenMode mode;
    bool directoryInPlace;  // a directory where the file would be
    // Whether a resume point is set before the open, which turns the same failure from Stopped
    // with a report into Resumed without one.
    bool armed;
    IoOutcome outcome;
    const char* failure;    // the report's failure, before " error in file"; "" when none is written
    int category;
    int number;
};

class OpenFailures : public ::testing::TestWithParam<OpenFailureCase> {};

TEST_P(OpenFailures, ReportOrResume) {
    const OpenFailureCase& c = GetParam();
    ChannelFixture f;
    const std::string path = c.folder + NAME;
    if (c.directoryInPlace) {
        // Made relative to the scratch directory's descriptor, so the test does not depend on the
        // process's current directory.
        ASSERT_EQ(::mkdirat(f.directory.fd(), path.c_str(), 0755), 0);
    }
    if (c.armed) armResumePoint(f.console());
    EXPECT_EQ(openFileChannel(f.console(), f.channel(), path, c.mode), c.outcome);
    // A silent case must print nothing at all, and returns here because there is no report to hold
    // against its zero category and number.
    if (*c.failure == '\0') {
        EXPECT_EQ(f.fixture.output(), "");
        return;
    }
    const auto shown = f.failure();
    ASSERT_TRUE(shown);
    // The parentheses matter: they make a std::string first, since two plain character pointers
    // cannot be added.
    EXPECT_EQ(shown->message, c.failure + (" error in file " + path));
    EXPECT_EQ(shown->category, c.category);
    EXPECT_EQ(shown->number, c.number);
}

// A missing name gives 1032 when an existing file is wanted and 1033 when one is to be created. A
// directory in the file's place must fail in both modes, although POSIX lets a directory be opened
// read-only, so the fallback to read-only must not accept it.
INSTANTIATE_TEST_SUITE_P(
    Opens, OpenFailures,
    ::testing::Values(
        OpenFailureCase{"MissingFile", "", OpenMode::Existing, false, false, IoOutcome::Stopped,
                        "File not found", 10, 1032},
        OpenFailureCase{"MissingDirectory", "missing/", OpenMode::Create, false, false, IoOutcome::Stopped,
                        "File not found", 10, 1033},
        OpenFailureCase{"ArmedMissingFileResumesSilently", "", OpenMode::Existing, false, true,
                        IoOutcome::Resumed, "", 0, 0},
        OpenFailureCase{"DirectoryInPlaceExisting", "", OpenMode::Existing, true, false, IoOutcome::Stopped,
                        "Protected file", 11, 1035},
        OpenFailureCase{"DirectoryInPlaceCreate", "", OpenMode::Create, true, false, IoOutcome::Stopped,
                        "Protected file", 11, 1035}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Reads of /dev/full yield zero bytes without end and writes to it fail with ENOSPC, so one device
// serves both halves of the test.
TEST(SeedChannel, DeviceFullIsBoundedOnReadAndFailsOnWrite) {
    ChannelFixture f;
    if (::access("/dev/full", R_OK | W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    // The link gives the device the usual file name inside the scratch directory, so the channel
    // opens it like a seed file.
    ASSERT_EQ(::symlinkat("/dev/full", f.directory.fd(), NAME.c_str()), 0);
    float value = -1.0F;
    // Covers one failure: the read below resumes, and the later write, with no new arming in
    // between, is Stopped and reported.
    armResumePoint(f.console());
    ASSERT_EQ(openFileChannel(f.console(), f.channel(), NAME, OpenMode::Existing), IoOutcome::Done);
    // An endless line of zero bytes: the read stops at the limit.
    EXPECT_EQ(readReal(f.console(), f.channel(), value), IoOutcome::Resumed);
    ASSERT_EQ(openFileChannel(f.console(), f.channel(), NAME, OpenMode::Create), IoOutcome::Done);
    EXPECT_EQ(writeReal(f.console(), f.channel(), 0.3F), IoOutcome::Stopped);
    ASSERT_TRUE(f.failure());
    EXPECT_EQ(f.failure()->message, "Device full error in file " + NAME);
    EXPECT_EQ(f.failure()->number, 1028);
}

// A seed file held in memory: missing until created, read and rewritten like
// the file, and past its room a write fails as on a full device, keeping
// the old content.
TEST(SeedChannel, MemoryFileIsOpenedReadWrittenAndBoundedLikeTheFile) {
    ChannelFixture f;
    MemoryFile memory;
    // With this pointer set the channel works on the memory file; the empty scratch directory at
    // the end of the test proves that nothing reached the disk.
    f.channel().memory = &memory;
    armResumePoint(f.console());
    EXPECT_EQ(openFileChannel(f.console(), f.channel(), NAME, OpenMode::Existing), IoOutcome::Resumed);
    // An open for an existing file that fails must not bring the file into being.
    EXPECT_FALSE(memory.exists);
    ASSERT_EQ(openFileChannel(f.console(), f.channel(), NAME, OpenMode::Create), IoOutcome::Done);
    ASSERT_EQ(writeReal(f.console(), f.channel(), 0.3F), IoOutcome::Done);
    ASSERT_EQ(closeFileChannel(f.console(), f.channel()), IoOutcome::Done);
    EXPECT_TRUE(memory.exists);
    EXPECT_EQ(std::string_view(memory.bytes.data(), memory.length), "   3.000000E-001\r\n");

    // Blank lines up to near the end of the room, then a value: the write
    // after the read starts where the read stopped.
    const std::string content = std::string(MEMORY_FILE_SIZE - 8, '\n') + "0.5\n";
    // copy returns the number of bytes copied, here MEMORY_FILE_SIZE - 4, so four bytes of room
    // remain after the value.
    memory.length = content.copy(memory.bytes.data(), memory.bytes.size());
    float value = 0.0F;
    ASSERT_EQ(openFileChannel(f.console(), f.channel(), NAME, OpenMode::Existing), IoOutcome::Done);
    ASSERT_EQ(readReal(f.console(), f.channel(), value), IoOutcome::Done);
    EXPECT_EQ(value, 0.5F);
    // The 18 bytes do not fit in the four left after the read. Started at the beginning they would
    // fit, as the same line did above, so this also pins the write's position. The resume point
    // went to the first open, hence Stopped.
    EXPECT_EQ(writeReal(f.console(), f.channel(), 0.3F), IoOutcome::Stopped);
    ASSERT_TRUE(f.failure());
    EXPECT_EQ(f.failure()->number, DEVICE_FULL.number);
    // The close of the program's ending, which must not cut the content after a failed write.
    closeAtEnd(f.channel());
    EXPECT_EQ(std::string_view(memory.bytes.data(), memory.length), content);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.directory.path()),
                            std::filesystem::directory_iterator{}),
              0);
}

// Files that only allow one direction: the channel falls back to opening
// them write-only or read-only. Permission bits bind only an unprivileged
// process, so the checks run in one.
TEST(SeedChannel, ReadOnlyFileOpensAndItsFirstWriteFails) {
    ChannelFixture f;
    f.directory.write(NAME, "   7.980000E-001\r\n");
    ASSERT_EQ(::fchmodat(f.directory.fd(), NAME.c_str(), 0444, 0), 0);
    // Lets other users search the directory; without that the unprivileged process could not reach
    // the file, whatever the file's own mode.
    ASSERT_EQ(::fchmod(f.directory.fd(), 0755), 0);
    // The body answers with a string, empty for success and otherwise the step that went wrong, in
    // place of gtest assertions. No result at all means that no such process could be had, and the
    // test is skipped.
    const auto result = inUnprivilegedChild([&]() -> std::string {
        float value = 0.0F;
        if (openFileChannel(f.console(), f.channel(), NAME, OpenMode::Existing) != IoOutcome::Done) return "not opened";
        if (readReal(f.console(), f.channel(), value) != IoOutcome::Done || value != 0.798F) return "not read";
        // The missing permission shows at the first write, not at the open, so a program that just
        // reads the file never meets it.
        if (writeReal(f.console(), f.channel(), 0.5F) != IoOutcome::Stopped) return "written";
        const auto shown = f.failure();
        if (!shown || shown->message != "Protected file error in file " + NAME) return "no protected-file report";
        return "";
    });
    if (!result) GTEST_SKIP() << "no unprivileged process to try a read-only file with";
    EXPECT_EQ(*result, "");
    EXPECT_EQ(f.directory.read(NAME), "   7.980000E-001\r\n");
}

TEST(SeedChannel, WriteOnlyFileOpensForWriting) {
    ChannelFixture f;
    f.directory.write(NAME, "   7.980000E-001\r\n");
    ASSERT_EQ(::fchmodat(f.directory.fd(), NAME.c_str(), 0222, 0), 0);
    ASSERT_EQ(::fchmod(f.directory.fd(), 0755), 0);
    const auto result = inUnprivilegedChild([&]() -> std::string {
        if (openFileChannel(f.console(), f.channel(), NAME, OpenMode::Existing) != IoOutcome::Done) return "not opened";
        if (writeReal(f.console(), f.channel(), 0.5F) != IoOutcome::Done) return "not written";
        if (closeFileChannel(f.console(), f.channel()) != IoOutcome::Done) return "not closed";
        return "";
    });
    if (!result) GTEST_SKIP() << "no unprivileged process to try a write-only file with";
    EXPECT_EQ(*result, "");
    // The file must be readable again before the check below, which fails on mode 0222 when the
    // tests themselves run unprivileged.
    ASSERT_EQ(::fchmodat(f.directory.fd(), NAME.c_str(), 0644, 0), 0);
    EXPECT_EQ(f.directory.read(NAME), "   5.000000E-001\r\n");
}

// The same errno can map differently by mode: ENOENT is 1032 for an existing file and 1033 for a
// creation. ENOTDIR is 1033 even for an existing file, since the fault lies in the path.
TEST(FileSystemFailures, MapToTheirCategories) {
    EXPECT_EQ(fileSystemFailure(ENOENT, OpenMode::Existing).number, 1032);
    EXPECT_EQ(fileSystemFailure(ENOENT, OpenMode::Create).number, 1033);
    EXPECT_EQ(fileSystemFailure(ENOTDIR, OpenMode::Existing).number, 1033);
    for (int error : {EACCES, EPERM, EROFS, EISDIR}) {
        EXPECT_EQ(fileSystemFailure(error, OpenMode::Create).category, 11);
        EXPECT_EQ(fileSystemFailure(error, OpenMode::Create).number, 1035);
    }
    EXPECT_EQ(fileSystemFailure(ENOSPC, OpenMode::Create).number, 1028);
    EXPECT_EQ(fileSystemFailure(EMFILE, OpenMode::Create).number, 1034);
    EXPECT_EQ(fileSystemFailure(EMFILE, OpenMode::Create).category, 4);
    EXPECT_EQ(fileSystemFailure(EIO, OpenMode::Create).category, 4);
    // An errno without a number of its own becomes 1030 plus its value. On Linux EIO is 5, which
    // gives 1035, the protected-file number too, so the category, 4 against 11, tells them apart.
    EXPECT_EQ(fileSystemFailure(EIO, OpenMode::Create).number, 1030 + EIO);
}

// Each moment of a rewrite or a recreation, as a kill could find it: the
// file holds the old content until the new line is written over its start,
// and the close cuts what is left. The file stays the same file, with its
// permissions.
struct RewriteCase {
    const char* name;
    OpenMode mode;
    const char* before;
};

class RewriteMoments : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(RewriteMoments, NeverLeaveTheFileWithoutAWholeFirstLine) {
    const RewriteCase& c = GetParam();
    ChannelFixture f;
    const std::string before = c.before;
    f.directory.write(NAME, before);
    // A mode unlike the usual 0644, so that a file made anew in place of this one would be
    // noticed.
    ASSERT_EQ(::fchmodat(f.directory.fd(), NAME.c_str(), 0640, 0), 0);
    struct stat original {};
    ASSERT_EQ(::fstatat(f.directory.fd(), NAME.c_str(), &original, 0), 0);
    const std::string line = "   6.125448E-001\r\n";

    ASSERT_EQ(openFileChannel(f.console(), f.channel(), NAME, c.mode), IoOutcome::Done);
    // Holds for Create as well: the open must not empty the file, or a kill at this point would
    // lose the old line.
    EXPECT_EQ(f.directory.read(NAME), before) << "after the open";
    ASSERT_EQ(writeReal(f.console(), f.channel(), 0.6125448F), IoOutcome::Done);
    // What the 18 new bytes do not cover. For "   1.111111E-001\r\nsecond line\r\n", 31 bytes, the
    // 13 of the second line remain until the close; for "hola\r\n", 6 bytes, nothing does.
    const std::string tail = before.size() > line.size() ? before.substr(line.size()) : "";
    EXPECT_EQ(f.directory.read(NAME), line + tail) << "after the write";
    ASSERT_EQ(closeFileChannel(f.console(), f.channel()), IoOutcome::Done);
    EXPECT_EQ(f.directory.read(NAME), line) << "after the close";

    struct stat after {};
    ASSERT_EQ(::fstatat(f.directory.fd(), NAME.c_str(), &after, 0), 0);
    // An equal inode rules out writing a new file and renaming it over the old one.
    EXPECT_EQ(after.st_ino, original.st_ino);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(after.st_mode & 07777, 0640U);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, RewriteMoments,
    ::testing::Values(
        RewriteCase{"RewriteOfAWrittenLine", OpenMode::Existing, "   7.980000E-001\r\n"},
        RewriteCase{"RewriteOfLongerContent", OpenMode::Existing, "   1.111111E-001\r\nsecond line\r\n"},
        RewriteCase{"RewriteOfShorterContent", OpenMode::Existing, "0.5\n"},
        RewriteCase{"RecreationOverAWord", OpenMode::Create, "hola\r\n"},
        RewriteCase{"RecreationOverALongLine", OpenMode::Create, "                              x\r\nmore\r\n"},
        RewriteCase{"RecreationOfAnEmptyFile", OpenMode::Create, ""}),
    [](const auto& tested) { return std::string(tested.param.name); });

// A write the file system refuses (here: over the file size limit) leaves
// the old content, also at the program's ending, where an empty file would
// lose the player's random sequence.
TEST(SeedChannel, FailedWriteKeepsTheOldContent) {
    for (OpenMode mode : {OpenMode::Existing, OpenMode::Create}) {
        ChannelFixture f;
        const std::string before = "   7.980000E-001\r\n";
        f.directory.write(NAME, before);
        ASSERT_EQ(openFileChannel(f.console(), f.channel(), NAME, mode), IoOutcome::Done);

        struct rlimit limit {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        // The default action of SIGXFSZ ends the process; once it is ignored, the write returns
        // EFBIG instead.
        const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit none = limit;
        // Lowers the soft limit alone, because a process without privileges may raise it back up
        // to the hard one.
        none.rlim_cur = 0;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
        // The outcome is kept and checked after the limit and the signal are restored: an
        // assertion that returned early here would leave both changed for the tests that follow.
        const IoOutcome outcome = writeReal(f.console(), f.channel(), 0.5F);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, previousSignal);

        EXPECT_EQ(outcome, IoOutcome::Stopped);
        ASSERT_TRUE(f.failure());
        EXPECT_EQ(f.failure()->number, 1030 + EFBIG);
        // The channel still has a failed write behind it, and this close must not treat that as a
        // rewrite to be cut to length.
        closeAtEnd(f.channel());
        EXPECT_EQ(f.directory.read(NAME), before) << (mode == OpenMode::Create ? "recreation" : "rewrite");
    }
}

}  // namespace
