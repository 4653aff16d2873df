#pragma once

namespace app::script {

// escape-script's command line: options, the scene checker, then each script file in turn.
// Exit status 0 when everything holds, 1 when a check or a script fails, 2 for a bad command line.
int runCommandLine(int argc, char** argv);

}  // namespace app::script
