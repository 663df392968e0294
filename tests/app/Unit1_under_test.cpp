// The demo's main form, compiled into the test program.
#include "app/Unit1.cpp"
