#include "generation_pass.h"
