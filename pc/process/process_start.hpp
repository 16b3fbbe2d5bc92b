// What every binary does first, before anything can open a file.
#pragma once

namespace mode13 {

// Opens /dev/null on each of the standard descriptors 0, 1 and 2 that is
// closed: otherwise the next file or connection opened would take its
// number, and text meant for the stream would be written into it. Ignores
// SIGPIPE and SIGXFSZ, so that a write to a closed pipe or past a file-size
// limit fails with a reason, and the writer's own rule applies (ringdemo's
// credit line: status 255; the tool: a message and no file).
void prepare_process();

// Whether standard descriptor fd (0, 1 or 2) was closed when
// prepare_process found it, so that what went to it would be lost.
bool standard_stream_was_closed(int fd);

}  // namespace mode13
