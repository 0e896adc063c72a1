#include "game/recorder.h"

#include <cerrno>
#include <cstring>

#include "console/platform.h"
#include "game/random_column.h"

SeedTaken takeSeedContent(const FileChannel& channel, GameRecord& record) {
    record.seedFileExists = false;
    record.seedLength = 0;
    if (const MemoryFile* memory = channel.memory) {
        record.seedFileExists = memory->exists;
        record.seedLength = memory->length;  // never more than the record holds: the same size
        std::memcpy(record.seed.data(), memory->bytes.data(), memory->length);
        return SeedTaken::Taken;
    }
    // The name's view is of a string literal, so it ends in a NUL.
    const int fd = openFile(channel.directory, SEED_FILE_NAME.data(), FileAccess::ReadOnly, false);
    if (fd < 0) return errno == ENOENT ? SeedTaken::Taken : SeedTaken::Unreadable;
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

bool openRecordFile(const char* path, RecordFile& file) {
    file.fd = openFile(CURRENT_DIRECTORY, path, FileAccess::Append, true);
    if (file.fd < 0) return false;
    if (fileKind(file.fd) == FileKind::Directory) {
        closeRecordFile(file);
        errno = EISDIR;
        return false;
    }
    return true;
}

bool appendRecord(RecordFile& file, const GameRecord& record) {
    const std::string_view text = writeRecordLine(record, file.line);
    file.line[text.size()] = '\n';
    const std::size_t size = text.size() + 1;
    const std::int64_t wrote = writeFile(file.fd, file.line.data(), size);
    if (wrote >= 0 && static_cast<std::size_t>(wrote) < size) errno = ENOSPC;
    return wrote >= 0 && static_cast<std::size_t>(wrote) == size;
}

void closeRecordFile(RecordFile& file) {
    if (file.fd >= 0) closeFile(file.fd);
    file.fd = -1;
}
