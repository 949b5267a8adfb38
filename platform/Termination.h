#pragma once

// Ending the program when the system asks it to (logging off, shutting
// down, `kill`, Ctrl+C in a terminal): the event loop is left as by the
// program's own ending, so every window and every private folder of an
// opened deck file goes as it should. Without this the process would end on
// the spot and leave those behind.
namespace mapovnik {

// Call once, with the application object built: from then on SIGTERM,
// SIGINT and SIGHUP make QCoreApplication::exec() return 0. Elsewhere (a
// system without these signals) it does nothing.
void quitOnTerminationRequest();

} // namespace mapovnik
