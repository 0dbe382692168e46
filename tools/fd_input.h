// FdInput: an input stream buffer on a file descriptor that remembers why a
// read failed, in the system's own words. The standard streams take a failed
// read (a folder or a closed descriptor as standard input) for the end of
// the input, and the headless driver must not report that as success.
//
// Implements: buffered reads from the descriptor, retried when a signal
//   interrupts them; after a failure the stream ends and stays ended.
// Does not: own or close the descriptor, or seek.
#pragma once

#include <unistd.h>

#include <array>
#include <cerrno>
#include <streambuf>

class FdInput final : public std::streambuf {
public:
    explicit FdInput(int fd) : fd_(fd) {}
    FdInput(const FdInput&) = delete;
    FdInput& operator=(const FdInput&) = delete;

    // 0 while every read went through; else the errno of the failure.
    int error() const { return error_; }

protected:
    int_type underflow() override {
        while (error_ == 0) {
            const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
            if (n > 0) {
                setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
                return traits_type::to_int_type(buffer_[0]);
            }
            if (n == 0) break;
            if (errno != EINTR) error_ = errno;
        }
        return traits_type::eof();
    }

private:
    int fd_;
    int error_ = 0;
    std::array<char, 1 << 16> buffer_{};
};
