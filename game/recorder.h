// The record of the game being played: the seed file's content taken when
// the run starts, then the moves and the end as the game tells them. It
// listens only; the game plays the same with it as without it.
#pragma once

#include <array>
#include <span>

#include "console/seed_channel.h"
#include "game/events.h"
#include "game/game_state.h"
#include "game/record.h"

namespace vintorla {

// Why a seed file's content cannot go into a record. Only a missing file
// is recorded as none: a game that cannot read an existing file does not
// play as with a missing one.
enum class SeedTaken { Taken, TooLong, NotAFile, Unreadable };

// The seed file's content as the run's first draw will find it: the one in
// memory when the channel has one, else the file in the channel's
// directory, opened read-only and left as it was.
SeedTaken takeSeedContent(const FileChannel& channel, GameRecord& record);

struct CellOfMove {
    Column column = 0;
    int row = 0;
};

class GameRecorder final : public GameListener {
public:
    // A new game of `game`, whose level the record takes at the end; the
    // seed taken before is kept.
    void begin(const GameState& game);

    void dropped(Side side, Column column, int row) override;
    void ended(Ending ending, std::span<const CellPlace> cells) override;

    // True once the game ended in a win or a draw: the record is whole.
    bool finished() const { return finished_; }
    GameRecord& record() { return record_; }
    const GameRecord& record() const { return record_; }
    // Where each move's piece came to rest, in play order.
    std::span<const CellOfMove> cells() const { return {cells_.data(), record_.moveCount}; }

private:
    GameRecord record_;
    std::array<CellOfMove, MOVE_LIMIT> cells_{};
    const GameState* game_ = nullptr;
    bool finished_ = false;
};

// The file the records go to, opened for appending (created when missing)
// before the game, written after it. `readFd` reads it, when it is a
// regular file that can be read, to see how it ends.
struct RecordFile {
    int fd = -1;
    int readFd = -1;
    RecordLine line{};
};

enum class RecordOpened {
    Opened,
    Failed,         // errno says why
    NoReader,       // a pipe that nobody reads
    IsTheSeedFile,  // the seed file itself, by some name or link: nothing created
};

// Opens the record file without waiting; the seed file is the one
// `seedChannel` opens.
RecordOpened openRecordFile(const char* path, const FileChannel& seedChannel, RecordFile& file);
// The record's line and its line end in one write, a line end before it
// when the file's last line has none. False with errno set when it is not
// all written.
bool appendRecord(RecordFile& file, const GameRecord& record);
void closeRecordFile(RecordFile& file);

}  // namespace vintorla
