// Standard input, output and error that are closed when the program starts
// would go to the next files it opens: its display connection, a socket, a
// help file. Called first thing in main, this opens /dev/null in their place.
#pragma once

namespace platform {

void OpenClosedStandardStreams();

}  // namespace platform
