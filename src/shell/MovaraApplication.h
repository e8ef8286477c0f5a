#pragma once

namespace movara {

// Creates the application object, performs the launch sequence, runs the
// event loop and answers the process exit status.
int runMovara(int argc, char **argv);

} // namespace movara
