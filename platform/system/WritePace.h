#pragma once

#include <functional>

// How a long write to a file the user chose goes on: told how far it got
// after each row (or page), and handed the file's last step, which a caller
// may run beside the window.  Stopped, the write leaves nothing under the
// chosen name but what was there before.  A write given none runs straight
// through.
class WritePace
{
public:
    virtual ~WritePace() = default;
    // `done` of the whole written so far; false: stop now.
    virtual bool written(int done) = 0;
    // Runs `finishing` (it touches nothing but the file being written, so it
    // may run on another thread) and gives its result; false as well when
    // the write was stopped meanwhile.
    virtual bool finish(const std::function<bool()>& finishing) = 0;
};
