#include "xpadressutil.h"
