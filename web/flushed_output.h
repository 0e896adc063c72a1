// A stream buffer that hands what was written to the page at each flush:
// the game's output and the solver's review reach the page's script so.
#pragma once
#include <array>
#include <cstddef>
#include <streambuf>

namespace vintorla {

template <void (*Deliver)(const char* bytes, int count), std::size_t Size>
class FlushedOutput final : public std::streambuf {
public:
    FlushedOutput() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

protected:
    int_type overflow(int_type ch) override {
        sync();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }

    int sync() override {
        if (pptr() > pbase()) Deliver(pbase(), static_cast<int>(pptr() - pbase()));
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return 0;
    }

private:
    std::array<char, Size> buffer_{};
};

}  // namespace vintorla
