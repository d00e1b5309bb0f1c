#pragma once

#include "obj/objlines.h"

#include <functional>
#include <istream>

// Reads in from its position to its end in pieces and parses the lines of each (the text
// between line feeds, and after the last one only when something follows it, as std::getline
// gives them) with the token reader over memory. Hands the pieces in file order to use, which
// returns false to stop; false then. The parsing runs a few pieces ahead on a second thread
// when one can be started. A large file is never held whole, and the stream is left read to
// its end, as getline leaves it.
bool forEachParsedObjPiece(std::istream& in, const std::function<bool(const ObjParsedText&)>& use);
