#include "FiscaliFixture.h"
