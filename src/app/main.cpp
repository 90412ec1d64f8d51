// vantor: a file manager for the X Window System.
#include "app/startup.h"

int main(int argc, char** argv) {
    vantor::vantorMain(argc, argv);
}
