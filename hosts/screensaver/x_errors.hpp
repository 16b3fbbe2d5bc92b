// Xlib ends the process on a protocol error unless told otherwise. Here a
// window that its owner destroys mid-frame, or a server that cannot reach
// our shared memory, is an ordinary case: errors are noted instead, and
// asked for after a round trip to the server.
#pragma once

#include <string>

struct _XDisplay;

namespace hosts {

// Has X errors noted rather than fatal; returns the handler it replaces,
// for restore_x_errors.
void* note_x_errors();
void restore_x_errors(void* previous);

// The code of the last X error noted since forget_x_error (0: none).
int noted_x_error();
void forget_x_error();

// The code of the last X error noted for a request numbered serial or
// later (NextRequest before it was sent), whatever forget_x_error did
// since; 0: none.
int x_error_since(unsigned long serial);
// The name of an X error code, as "BadMatch".
std::string x_error_name(_XDisplay* x, int code);

// Waits for the server to have handled every request sent, and says whether
// any of them failed since forget_x_error.
bool x_requests_failed(_XDisplay* x);

}  // namespace hosts
