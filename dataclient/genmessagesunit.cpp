#include "genmessagesunit.h"
