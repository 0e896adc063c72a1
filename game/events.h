// What the game tells whoever listens: what it asks, each piece dropped, a
// full column refused, and how the game ended. The text screen needs none of
// it (the game writes its own words); the page's board, its announcements
// and a game's record listen. The game never knows who does.
#pragma once

#include <span>

#include "board/board.h"
#include "board/four_in_row.h"

enum class Question { Pause, Level, FirstMove, ColumnNumber };
enum class Side { Human, Computer };
enum class Ending {
    HumanWon,
    ComputerWon,
    Draw,
    EndedByZero,  // the human typed 0
    EndOfInput,   // the input ended, or a failure report stopped the run
};

struct GameListener {
    // Just before each read of an answer, a read made again included.
    virtual void asked(Question question) = 0;
    virtual void dropped(Side side, Column column, int row) = 0;
    virtual void refusedFullColumn(Column column) = 0;
    // `cells`: the four winning cells for a win, none otherwise.
    virtual void ended(Ending ending, std::span<const CellPlace> cells) = 0;

protected:
    ~GameListener() = default;
};
