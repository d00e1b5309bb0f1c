#pragma once

#include "loadreport.h"

#include <istream>
#include <string>

// Where and why a text reader stopped. The readers note only an offset and a phrase when they
// fail, so reading pays nothing for it; the message that names the line and the text found
// there is made afterwards from the text itself (describeReadFailure).
struct TextReadFailure {
    // The offset, from where the read began, of the place reading stopped: at or inside the
    // word found instead of what was expected, or before the white space ahead of it. -1
    // when the input cannot tell positions.
    std::streamoff at = -1;
    // What was expected there: "three numbers for point 2".
    std::string expected;
    // A whole reason in place of expected, for a word that reads but is refused: "polygon 3
    // has 4 corners, more than 3".
    std::string reason;

    // Both return false, for "return failure.expect(...)" at the place of failure.
    bool expect(std::streamoff offset, std::string what)
    {
        at = offset;
        expected = std::move(what);
        reason.clear();
        return false;
    }
    bool refuse(std::streamoff offset, std::string why)
    {
        at = offset;
        reason = std::move(why);
        expected.clear();
        return false;
    }
};

// The failure as a message: "expected three numbers for point 2, found 'x'" on line 8, or
// "polygon 3 has 4 corners, more than 3" on line 8. The found word is the whole word at the failure's
// place ("the end of the file" when only white space follows). Without a position, or on a
// stream that cannot go back to start, the line and the found word are left out. The text is
// read again from start, where in is left afterwards with its error state cleared.
ReportMessage describeReadFailure(std::istream& in, std::streampos start, const TextReadFailure& failure);

// The line of the word at offset at (from start) as describeReadFailure finds it; 0 where the
// stream cannot tell. in is left at start with its error state cleared.
long long lineOfPlace(std::istream& in, std::streampos start, std::streamoff at);
