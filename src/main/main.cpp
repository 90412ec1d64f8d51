// vantor: a file manager for the X Window System.
//
// Where to start reading: startup.cpp runs the start-up sequence, and
// wiring.cpp shows how the layers are put together (every hook between
// them, and who fills it).
#include "main/startup.h"

int main(int argc, char** argv) {
    vantor::vantorMain(argc, argv);
}
