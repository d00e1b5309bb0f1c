#pragma once

#include "kxm.h"
#include "loadreport.h"

#include <istream>

// The 3DS import behind KXM::importFrom3ds: all of in, its chunk tree checked before lib3ds
// sees it; a damaged file is the report's error ("Loading 3DS file failed. " and the reason)
// and leaves model untouched.
bool readThreeDs(std::istream& in, KXM& model, LoadReport& report);
