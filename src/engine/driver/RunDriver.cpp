/*
 * Runs the driver's read, handle and reply loop over a pair of streams, and sets up stdio for it.
 * RunDriverOnStdio moves the real stdout to a private descriptor and hands RunDriver a stream over
 * it, while descriptor 1 is pointed at stderr. A screen size parser stands beside them.
 */
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <streambuf>

#include "engine/app/App.h"
#include "engine/driver/Driver.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

// Writes straight to a file descriptor, unbuffered: each reply leaves at once.
class FdStreamBuf final : public std::streambuf {
  public:
    // The descriptor is borrowed: closing it stays with the caller, after the last write.
    explicit FdStreamBuf(int fd) : fd_(fd) {}

  protected:
    // No buffer area is ever set, so single characters arrive here one by one. An eof argument
    // carries no character to write, and not_eof reports success for it.
    int_type overflow(int_type ch) override {
        if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
        const char c = traits_type::to_char_type(ch);
        return WriteAll(&c, 1) ? ch : traits_type::eof();
    }
    std::streamsize xsputn(const char* data, std::streamsize count) override {
        return WriteAll(data, static_cast<size_t>(count)) ? count : 0;
    }

  private:
    // write may take only part of the data, so the loop goes on from where it stopped.
    bool WriteAll(const char* data, size_t count) {
        while (count > 0) {
            const ssize_t written = ::write(fd_, data, count);
            if (written < 0) return false;
            data += written;
            count -= static_cast<size_t>(written);
        }
        return true;
    }
    int fd_;
};

bool Blank(const std::string& line) {
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

}  // namespace

int RunDriver(App& app, std::istream& in, std::ostream& out) {
    Driver driver(app);
    std::string line;
    // finished() is tested first, so that after a quit command the loop does not block waiting for
    // another line.
    while (!driver.finished() && std::getline(in, line)) {
        // getline strips only '\n'; input with CRLF line ends leaves the '\r'.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (Blank(line)) continue;
        out << driver.Handle(line) << '\n';
        out.flush();
    }
    // The end of input quits the way the quit command does.
    if (!app.quitRequested()) app.RequestQuit();
    return 0;
}

int RunDriverOnStdio(App& app) {
    // Flushed before the descriptors change, or text already buffered for stdout would come out on
    // stderr.
    std::cout.flush();
    std::fflush(stdout);
    // The duplicate keeps the real stdout open when dup2 replaces descriptor 1. Descriptor 1 still
    // points at stderr after this function returns.
    const int replies = ::dup(STDOUT_FILENO);
    if (replies < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        Log::Error("[Driver] cannot set stdout aside for the replies; using it as it is");
        if (replies >= 0) ::close(replies);
        return RunDriver(app, std::cin, std::cout);
    }
    FdStreamBuf buffer(replies);
    std::ostream out(&buffer);
    const int code = RunDriver(app, std::cin, out);
    ::close(replies);
    return code;
}

std::optional<Vector2> ParseScreenSize(std::string_view text) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto number = [](std::string_view part) -> std::optional<int> {
        int value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The whole part must be digits: in "10x20x30" the second part is "20x30", where parsing
        // stops at the 'x' before the end, so the size is refused. An empty part fails with an
        // error code.
        if (error != std::errc() || end != part.data() + part.size() || value < 1 || value > 16384)
            return std::nullopt;
        return value;
    };
    const auto width = number(text.substr(0, x));
    const auto height = number(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    return Vector2(static_cast<float>(*width), static_cast<float>(*height));
}

}  // namespace engine
