#include "Serializers.h"
