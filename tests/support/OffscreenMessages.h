#pragma once

// The offscreen platform warns on every window that asks it to pass size
// hints on, which it cannot do; the warning says nothing about the test.
// Drops that one message and hands every other message to the handler that
// was installed before.
void DropOffscreenSizeHintWarning();
