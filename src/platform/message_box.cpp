/*
 * Formats a message and passes it to the sink tests set, or, when there is none, to Allegro's box.
 */
#include "platform/message_box.h"

#include <allegro.h>

#include <cstdarg>
#include <cstdio>

namespace tumblast {

namespace {
MessageSink messageSink = nullptr;
}

void showMessage(const char* format, ...) {
    // Text past 1,023 characters is cut off.
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (messageSink)
        messageSink(text);
    else
        allegro_message("%s", text);
}

void setMessageSink(MessageSink sink) { messageSink = sink; }

}  // namespace tumblast
