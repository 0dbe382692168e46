// FdOutput: an output stream buffer on a file descriptor that remembers why
// a write failed, in the system's own words. The standard streams lose that
// reason (errno) on the way up, and the headless driver must say it.
//
// Implements: buffered writes to the descriptor, retried when a signal
//   interrupts them; after a failure every later write fails too.
// Does not: own or close the descriptor.
#pragma once

#include <unistd.h>

#include <array>
#include <cerrno>
#include <streambuf>

class FdOutput final : public std::streambuf {
public:
    explicit FdOutput(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
    ~FdOutput() override { drain(); }
    FdOutput(const FdOutput&) = delete;
    FdOutput& operator=(const FdOutput&) = delete;

    // 0 while every write went through; else the errno of the first failure.
    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    bool drain() {
        const char* p = pbase();
        while (error_ == 0 && p < pptr()) {
            const ssize_t n = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
            if (n > 0) p += n;
            else if (n < 0 && errno == EINTR) continue;
            else error_ = n < 0 ? errno : EIO;
        }
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return error_ == 0;
    }

    int fd_;
    int error_ = 0;
    std::array<char, 1 << 16> buffer_{};
};
