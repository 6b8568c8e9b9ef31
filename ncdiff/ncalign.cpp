#include "ncalign.h"
