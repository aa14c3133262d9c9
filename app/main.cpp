// flagline: the game's executable.
#include "app/App.h"

int main(int argc, char** argv) { return fl::app::Main(argc, argv); }
