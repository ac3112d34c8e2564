#include "BSON.h"
