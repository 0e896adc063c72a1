#include "game/recorder.h"

#include <cerrno>
#include <cstring>

#include "console/platform.h"
#include "game/random_column.h"

namespace vintorla {

SeedTaken takeSeedContent(const FileChannel& channel, GameRecord& record) {
    record.seedFileExists = false;
    record.seedLength = 0;
    if (const MemoryFile* memory = channel.memory) {
        record.seedFileExists = memory->exists;
        record.seedLength = memory->length;  // never more than the record holds: the same size
        std::memcpy(record.seed.data(), memory->bytes.data(), memory->length);
        return SeedTaken::Taken;
    }
    // The name's view is of a string literal, so it ends in a NUL. A pipe
    // opens without waiting for a writer, and is then refused by its kind.
    const int fd = openFileNoWait(channel.directory, SEED_FILE_NAME.data(), FileAccess::ReadOnly, false);
    if (fd < 0) {
        if (errno == ENOENT) return SeedTaken::Taken;
        return errno == EISDIR ? SeedTaken::NotAFile : SeedTaken::Unreadable;
    }
    SeedTaken taken = SeedTaken::Taken;
    if (fileKind(fd) != FileKind::Regular) {
        // A device or a pipe gives other bytes each time it is read.
        taken = SeedTaken::NotAFile;
    } else {
        for (;;) {
            char* into = record.seed.data() + record.seedLength;
            const std::size_t room = record.seed.size() - record.seedLength;
            char spare = 0;  // one byte past the room tells a longer file
            const std::int64_t got = room > 0 ? readFile(fd, into, room) : readFile(fd, &spare, 1);
            if (got < 0) {
                taken = SeedTaken::Unreadable;
                break;
            }
            if (got == 0) break;
            if (room == 0) {
                taken = SeedTaken::TooLong;
                break;
            }
            record.seedLength += static_cast<std::size_t>(got);
        }
    }
    closeFile(fd);
    record.seedFileExists = taken == SeedTaken::Taken;
    if (!record.seedFileExists) record.seedLength = 0;
    return taken;
}

void GameRecorder::begin(const GameState& game) {
    game_ = &game;
    record_.moveCount = 0;
    finished_ = false;
}

void GameRecorder::dropped(Side side, Column column, int row) {
    if (record_.moveCount == MOVE_LIMIT) return;  // a board holds no more
    if (record_.moveCount == 0) record_.first = side;
    cells_[record_.moveCount] = {column, row};
    record_.moves[record_.moveCount++] = column;
}

void GameRecorder::ended(Ending ending, std::span<const CellPlace>) {
    switch (ending) {
    case Ending::HumanWon:
        record_.result = Result::HumanWon;
        break;
    case Ending::ComputerWon:
        record_.result = Result::ComputerWon;
        break;
    case Ending::Draw:
        record_.result = Result::Draw;
        break;
    case Ending::EndedByZero:
    case Ending::EndOfInput:
        return;
    }
    if (game_ != nullptr) record_.level = game_->difficultyLevel;
    finished_ = true;
}

namespace {

// Whether the open record file is the seed file, by whatever name or link.
bool isTheSeedFile(const FileStatus& record, const FileChannel& seedChannel) {
    if (record.kind != FileKind::Regular || seedChannel.memory != nullptr) return false;
    const int fd = openFileNoWait(seedChannel.directory, SEED_FILE_NAME.data(), FileAccess::ReadOnly, false);
    if (fd < 0) return false;
    FileStatus seed;
    const bool same = fileStatus(fd, seed) && seed.kind == FileKind::Regular && sameFile(seed, record);
    closeFile(fd);
    return same;
}

}  // namespace

RecordOpened openRecordFile(const char* path, const FileChannel& seedChannel, RecordFile& file) {
    closeRecordFile(file);
    bool created = false;
    file.fd = openFileNoWait(CURRENT_DIRECTORY, path, FileAccess::Append, false);
    if (file.fd < 0 && errno == ENOENT) {
        file.fd = openFileNoWait(CURRENT_DIRECTORY, path, FileAccess::Append, true);
        created = file.fd >= 0;
    }
    if (file.fd < 0) return errno == ENXIO ? RecordOpened::NoReader : RecordOpened::Failed;
    FileStatus status;
    if (!fileStatus(file.fd, status)) {
        const int error = errno;
        closeRecordFile(file);
        errno = error;
        return RecordOpened::Failed;
    }
    if (isTheSeedFile(status, seedChannel)) {
        closeRecordFile(file);
        if (created) removeFile(CURRENT_DIRECTORY, path);
        return RecordOpened::IsTheSeedFile;
    }
    if (status.kind == FileKind::Regular) {
        // Read only to see how the file ends; one that cannot be read is
        // taken as ending its line.
        file.readFd = openFileNoWait(CURRENT_DIRECTORY, path, FileAccess::ReadOnly, false);
        FileStatus reading;
        if (file.readFd >= 0 && !(fileStatus(file.readFd, reading) && sameFile(reading, status))) {
            closeFile(file.readFd);
            file.readFd = -1;
        }
    }
    return RecordOpened::Opened;
}

namespace {

// Whether what the file holds ends with a line end (or is empty): a record
// after anything else would join its last line.
bool endsItsLine(const RecordFile& file) {
    FileStatus status;
    if (file.readFd < 0 || !fileStatus(file.readFd, status) || status.size == 0) return true;
    char last = '\n';
    return readFileAt(file.readFd, &last, 1, status.size - 1) != 1 || last == '\n';
}

}  // namespace

bool appendRecord(RecordFile& file, const GameRecord& record) {
    const std::string_view text = writeRecordLine(record, file.line);
    std::size_t size = text.size();
    if (!endsItsLine(file)) {
        std::memmove(file.line.data() + 1, file.line.data(), size);
        file.line[0] = '\n';
        ++size;
    }
    file.line[size++] = '\n';
    const std::int64_t wrote = writeFile(file.fd, file.line.data(), size);
    if (wrote >= 0 && static_cast<std::size_t>(wrote) < size) errno = ENOSPC;
    return wrote >= 0 && static_cast<std::size_t>(wrote) == size;
}

void closeRecordFile(RecordFile& file) {
    if (file.fd >= 0) closeFile(file.fd);
    if (file.readFd >= 0) closeFile(file.readFd);
    file.fd = -1;
    file.readFd = -1;
}

}  // namespace vintorla
