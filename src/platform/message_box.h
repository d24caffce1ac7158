#pragma once

namespace tumblast {

// Shows a printf-style message in a blocking message box.
void showMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests catch messages instead of showing them; nullptr restores the box.
using MessageSink = void (*)(const char* text);
void setMessageSink(MessageSink sink);

}  // namespace tumblast
