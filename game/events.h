// What the game tells whoever listens: what it asks, each piece dropped, a
// full column refused, how the game ended, and with --hint and --why the
// column suggested to the human and why the computer played where it did.
// The text screen needs none of it (the game writes its own words); the
// page's board, its announcements and a game's record listen. The game
// never knows who does.
#pragma once

#include <span>

#include "board/board.h"
#include "board/four_in_row.h"

enum class Question { Pause, Level, FirstMove, ColumnNumber };
enum class Ending {
    HumanWon,
    ComputerWon,
    Draw,
    EndedByZero,  // the human typed 0
    EndOfInput,   // the input ended, or a failure report stopped the run
};

// Why the computer played its column: what the step of its move that
// chose it was after. The stacked threat, the forcing move and the line
// are each a step for either side (its own or the human's), one reason.
enum class Reason {
    Wins,                // its own four
    BlocksFour,          // the human's four
    BlocksDoubleThreat,  // the human's double threat
    SetsUpDoubleThreat,  // its own double threat
    Opening,             // on top of the human's move, once, early in the game
    StackedThreat,       // makes its own or blocks the human's
    Forces,              // a move that forces the reply, its own or the human's
    FillsStack,          // toward its own stacked threat
    BuildsLine,          // on an open line, its own or the human's
    Random,              // nothing stood out: the seed file's draw
};
inline constexpr int REASON_COUNT = static_cast<int>(Reason::Random) + 1;

struct GameListener {
    // Just before each read of an answer, a read made again included.
    virtual void asked(Question question) = 0;
    virtual void dropped(Side side, Column column, int row) = 0;
    virtual void refusedFullColumn(Column column) = 0;
    // `cells`: the four winning cells for a win, none otherwise.
    virtual void ended(Ending ending, std::span<const CellPlace> cells) = 0;
    // With --hint: the column the computer would play in the human's place
    // (0: none stands out), where the hint line is written, before the
    // column question.
    virtual void hinted(Column column) = 0;
    // With --why: the reason of the computer's move, just after its drop.
    virtual void explained(Reason reason) = 0;

protected:
    ~GameListener() = default;
};
