// The one file channel: the seed file, opened by its plain name, or held in
// memory.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/platform.h"

namespace vintorla {

enum class OpenMode {
    Existing,  // the file must exist; positioned at the start for reading
    Create,    // created if missing; positioned for writing, the old content cut at the close
};

// A seed file held in memory: a replayed game's, which must not touch the
// real one. The channel works on it through the same code as on a file,
// down to the descriptor calls, which are the only ones that differ.
inline constexpr std::size_t MEMORY_FILE_SIZE = 4096;
struct MemoryFile {
    bool exists = false;
    std::array<char, MEMORY_FILE_SIZE> bytes{};
    std::size_t length = 0;
    std::size_t readOffset = 0;  // where the open channel's next read starts
};

// The seed file as this game alone would have left it, for a game whose
// record must replay: every read of the real file is checked against it,
// and the game's own writes and cuts are made on it too, so that a file
// another game changed in between shows as `changed`.
struct SeedWatch {
    MemoryFile expected;
    bool changed = false;
};

/*
 * The channel. `directory` is where plain names are opened: the current
 * directory for the game, a scratch directory for tests.
 *
 *   closed --open--> reading --first write--> writing
 *      ^                |                          |
 *      +--- close ------+-- close: cut after ------+
 *                              the last line
 *
 * A write goes over the old content and the close cuts what is left after
 * it, never the other way round: a kill at any moment leaves the old line
 * or the new one first in the file. After a write that fails nothing is
 * cut, so a full device keeps the old line. The file is opened read-write
 * when allowed, else write-only, else read-only; a channel that cannot
 * write fails at its first write.
 */
struct FileChannel {
    DirectoryHandle directory = CURRENT_DIRECTORY;
    MemoryFile* memory = nullptr;  // set: the seed file is this, and `directory` is never used
    SeedWatch* watch = nullptr;    // set: the real file's reads are checked against it
    int fd = -1;
    bool writing = false;
    bool cutAtClose = false;  // what follows `position` goes at the close
    bool canWrite = false;
    bool canRead = false;
    bool regularFile = false;
    std::array<char, 64> name{};
    std::size_t nameLength = 0;
    std::int64_t position = 0;  // bytes consumed by reads, or written
    // Read buffer: bytes [bufferStart, bufferEnd) have been read, not consumed.
    std::array<char, 512> buffer{};
    std::size_t bufferStart = 0;
    std::size_t bufferEnd = 0;
    bool atEnd = false;
    std::array<char, INPUT_LINE_LIMIT + 2> line{};
    std::size_t lineLength = 0;
};

inline constexpr IoFailure FILE_NOT_FOUND{10, 1032};
inline constexpr IoFailure PATH_NOT_FOUND{10, 1033};
inline constexpr IoFailure TOO_MANY_FILES{4, 1034};
inline constexpr IoFailure PROTECTED_FILE{11, 1035};
inline constexpr IoFailure DEVICE_FULL{8, 1028};

// The failure for a file-system error number at an open (or later statement).
IoFailure fileSystemFailure(int error, OpenMode mode);

// Opening an open channel first closes it, keeping its file.
IoOutcome openFileChannel(Console& console, FileChannel& channel, std::string_view name,
                          OpenMode mode);

// One REAL from the next line(s): blank lines passed over, a null value
// leaves the variable, a line over the limit fails.
IoOutcome readReal(Console& console, FileChannel& channel, float& variable);

// One line: a blank, a blank, the REAL field, CR LF.
IoOutcome writeReal(Console& console, FileChannel& channel, float value);

// Cuts the file after the last line written (a channel only read, or one
// whose write failed, is not cut) and closes it. Closing a closed channel does nothing.
IoOutcome closeFileChannel(Console& console, FileChannel& channel);

// The program's ending: an open channel is closed as closeFileChannel does,
// with nobody left to report a failure to.
void closeAtEnd(FileChannel& channel);

}  // namespace vintorla
