// The computer chooses its move without touching the heap: every global
// operator new in this test binary is counted, and the count must not move
// while chooseComputerMove runs, at any level, the random fallback included.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <sstream>

#include "opponent/pipeline.h"
#include "tests/support.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

TEST(NoAllocation, ChoosingAMoveAllocatesNothing) {
    for (const char* moves : {"", "4", "4534", "45342312", "3344556612", "1234567712345", "4444445"}) {
        for (int level = 1; level <= 4; ++level) {
            ScratchDirectory directory;  // the random fallback writes its seed file here
            RunFixture fixture("", directory.fd());
            GameState& game = fixture.run->game;
            const Position position = positionFromMoves(moves);
            game.position = position;
            game.difficultyLevel = level;
            game.computerTurns = 3;
            game.lastHumanColumn = 4;
            const long before = allocations.load();
            const bool ok = chooseComputerMove(game, fixture.run->searches, randomColumnOf(*fixture.run));
            const long during = allocations.load() - before;
            EXPECT_TRUE(ok);
            EXPECT_EQ(during, 0) << "moves " << moves << ", level " << level;
            EXPECT_GE(game.chosenColumn, 1);
            EXPECT_LE(game.chosenColumn, 7);
        }
    }
}

TEST(NoAllocation, TheCounterSeesAllocations) {
    const long before = allocations.load();
    auto* probe = new std::ostringstream;
    delete probe;
    EXPECT_GT(allocations.load(), before);
}

}  // namespace
