#include "DisplayServer.h"

// On Windows the desktop is always there (under Wine, on the X display that
// Wine was started on): nothing to start.
DisplayServer::DisplayServer() = default;

DisplayServer::~DisplayServer() = default;
