#pragma once

#include <ostream>
#include <sstream>
#include <string>

// Redirects a standard stream into a buffer for as long as it lives, so that the messages
// the readers write can be shown somewhere else (a status bar, a command's error line).
class StreamCapture {
public:
    explicit StreamCapture(std::ostream& stream) : m_stream(stream), m_previous(stream.rdbuf(m_buffer.rdbuf())) {}
    ~StreamCapture() { m_stream.rdbuf(m_previous); }
    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;

    std::string text() const { return m_buffer.str(); }

private:
    std::ostream& m_stream;
    std::ostringstream m_buffer;
    std::streambuf* m_previous;
};
