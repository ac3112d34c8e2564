#include "xpMacAdressUtil.h"

// Everything is forwarded to the shared implementation in xpadressutil.cpp.
