// The numbers of the program's resources, for miravolt.rc and for the code
// that loads them.
#pragma once

#define MIRAVOLT_ICON 1
