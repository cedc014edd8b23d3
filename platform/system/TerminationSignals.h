#pragma once

// Ends the application's event loops cleanly when the desktop or a user asks
// the process to stop (SIGTERM, SIGINT, SIGHUP), so that main() returns and
// what it holds is released as on a normal exit (the private server's lease
// among it).  Call once, after the application object exists.
void QuitOnTerminationSignals();
