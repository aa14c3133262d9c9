#pragma once
// Command line and main loop of the flagline executable.
namespace fl::app {
int Main(int argc, char** argv);
}
