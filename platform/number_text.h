// Number text as the status line writes it: a blank before a number that is
// not negative, a minus sign before one that is, never padded.
#pragma once

#include <string>

std::string numberText(long long n);
