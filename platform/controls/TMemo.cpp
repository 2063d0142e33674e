#include "TMemo.h"
