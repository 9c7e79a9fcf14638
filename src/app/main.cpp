// Trayek's entry point: everything it does is in App.
#include "app/host/App.h"

int main(int argc, char** argv) { return trayek::App::Main(std::vector<std::string>(argv + 1, argv + argc)); }
