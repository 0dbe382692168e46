// FdInput: an input stream buffer on a file descriptor that remembers why a
// read failed, in the system's own words. The standard streams take a failed
// read (a folder or a closed descriptor as standard input) for the end of
// the input, and the headless driver must not report that as success.
//
// Implements: buffered reads from the descriptor, retried when a signal
//   interrupts them; after a failure the stream ends and stays ended. Before
//   each read it flushes the output it was given, so whatever the driver
//   answered is out before it waits for more input: a program that feeds it
//   line by line gets each answer, and a script read in one go still writes
//   in large blocks.
// Does not: own or close the descriptor, or seek.
#pragma once

#include <unistd.h>

#include <array>
#include <cerrno>
#include <ostream>
#include <streambuf>

class FdInput final : public std::streambuf {
public:
    FdInput(int fd, std::ostream& flushFirst) : fd_(fd), flushFirst_(flushFirst) {}
    FdInput(const FdInput&) = delete;
    FdInput& operator=(const FdInput&) = delete;

    // 0 while every read went through; else the errno of the failure.
    int error() const { return error_; }

protected:
    int_type underflow() override {
        flushFirst_.flush();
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
    std::ostream& flushFirst_;
    int error_ = 0;
    std::array<char, 1 << 16> buffer_{};
};
