#include "cxlogger.h"
