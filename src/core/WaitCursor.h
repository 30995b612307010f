#pragma once

#include <functional>

// A nested hour-glass: the first WaitCursor shows it, the matching last one
// restores the normal cursor. Windows install the show/restore functions;
// without them nothing is shown.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    static void SetHandlers(std::function<void()> show, std::function<void()> restore);
    static int Depth();
};
