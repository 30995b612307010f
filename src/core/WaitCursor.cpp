/*
 * Counts nested WaitCursor objects in one process-wide depth and calls the installed handlers only
 * when the outermost one is built and destroyed.
 */
#include "core/WaitCursor.h"

namespace {
int depth = 0;
std::function<void()> showHandler;
std::function<void()> restoreHandler;
} // namespace

WaitCursor::WaitCursor() {
    // Post-increment: only the object that raises depth from 0 to 1 calls show.
    if (depth++ == 0 && showHandler)
        showHandler();
}

WaitCursor::~WaitCursor() {
    if (--depth == 0 && restoreHandler)
        restoreHandler();
}

void WaitCursor::SetHandlers(std::function<void()> show, std::function<void()> restore) {
    showHandler = std::move(show);
    restoreHandler = std::move(restore);
}

int WaitCursor::Depth() { return depth; }
