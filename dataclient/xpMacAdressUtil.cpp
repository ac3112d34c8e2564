#include "xpMacAdressUtil.h"
