#include "BufDataset.h"
