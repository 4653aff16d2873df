// The scripted player: plays the game headless and checks scripts against it.
#include "app/script/Cli.h"

int main(int argc, char** argv) {
    return app::script::runCommandLine(argc, argv);
}
