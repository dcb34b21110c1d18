#include "lib/run_app.hpp"

int main() { return orvanta::app_main(); }
