// The game's code page 437 output shown on a UTF-8 terminal.
#pragma once

#include <array>
#include <cstddef>
#include <streambuf>

namespace vintorla {

// The longest UTF-8 form of a code page 437 character (the box drawings).
inline constexpr std::size_t UTF8_MAX_BYTES = 3;

// Writes the UTF-8 form of one code page 437 byte to `out` (room for
// UTF8_MAX_BYTES) and returns its length. Bytes below 0x80 stand for
// themselves, control characters included.
std::size_t cp437ToUtf8(unsigned char byte, char* out);

/*
 * A stream buffer that converts everything written to it from code page 437
 * to UTF-8 and hands it on to `target`. Nothing reaches the target before a
 * flush or a full buffer, and a flush goes on to the target: the game's flush
 * before every read still puts the prompt on the screen before it waits.
 * Fixed buffers: no allocation while playing.
 */
class Utf8FromCp437 : public std::streambuf {
public:
    explicit Utf8FromCp437(std::streambuf& target);
    ~Utf8FromCp437() override;
    Utf8FromCp437(const Utf8FromCp437&) = delete;
    Utf8FromCp437& operator=(const Utf8FromCp437&) = delete;

protected:
    int_type overflow(int_type ch) override;
    int sync() override;

private:
    // Converts and hands on what is buffered; false when the target refuses.
    bool drain();

    std::streambuf* target_;
    std::array<char, 1024> pending_{};
    std::array<char, 1024 * UTF8_MAX_BYTES> converted_{};
};

}  // namespace vintorla
