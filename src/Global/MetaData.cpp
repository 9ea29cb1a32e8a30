#include "Global/MetaData.h"
