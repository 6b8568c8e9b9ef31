#include "ncreport.h"
